// The screen reaching up into the codec: the build must refuse it.
#include "codec/codec.h"

namespace screen {
int codecDepth() { return codec::depth(); }
}  // namespace screen
