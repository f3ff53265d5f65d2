#include "console/key_decoder.h"

namespace console {

void decodeBytes(KeyDecoder&, const uint8_t*, size_t, int64_t, int, KeyQueue&) {}
void decodeTimeout(KeyDecoder&, int64_t, int, KeyQueue&) {}
int decoderWaitMs(const KeyDecoder&, int64_t, int) { return -1; }

}  // namespace console
