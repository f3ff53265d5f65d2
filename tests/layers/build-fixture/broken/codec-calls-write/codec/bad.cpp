// The codec writing to a file descriptor itself: the build must refuse it, as the codec
// works on bytes alone and the terminal layer makes the system calls.
#ifdef _WIN32
#include <io.h>
#define write _write
#else
#include <unistd.h>
#endif

namespace codec {
int say() { return static_cast<int>(write(1, "x", 1)); }
}  // namespace codec
