/*
 * Builds the codec's depth on the screen's, so it calls downward only.
 */
#include "codec/codec.h"

#include "screen/screen.h"

namespace codec {
int depth() { return screen::depth() + 1; }
}  // namespace codec
