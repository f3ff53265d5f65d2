// The codec calling up into the terminal through a declaration of its own, with no header
// to refuse: the program's link would find the function, the codec's own link must not.
namespace terminal {
int depth();
}  // namespace terminal

namespace codec {
int terminalDepth() { return terminal::depth(); }
}  // namespace codec
