/*
 * Starts the chain that console and the tools extend, one above the codec's depth.
 */
#include "terminal/terminal.h"

#include "codec/codec.h"

namespace terminal {
int depth() { return codec::depth() + 1; }
}  // namespace terminal
