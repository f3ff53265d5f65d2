// libFuzzer target for the key decoder: any bytes, arriving in any pieces at any times,
// must give only well-formed keys (one ordinary character other than NUL, or NUL and a
// scan code), never keep more than its sequence limit, and always settle once the escape
// delay has passed.
#include <cstdint>
#include <cstdlib>

#include "console/key_decoder.h"

namespace {

void checkKeys(const console::KeyQueue& keys) {
  for (const std::string& key : keys) {
    const bool ordinary = key.size() == 1 && key[0] != '\0';
    const bool extended = key.size() == 2 && key[0] == '\0';
    if (!ordinary && !extended) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  console::KeyDecoder decoder;
  console::KeyQueue keys;
  int64_t now = 0;
  const int delay = 50;
  size_t at = 0;
  // Each piece: a length byte, a time step byte, then that many bytes of input.
  while (at < size) {
    const size_t length = data[at] % 16;
    const int64_t step = at + 1 < size ? data[at + 1] : 0;
    at += 2;
    now += step;
    decodeTimeout(decoder, now, delay, keys);
    const size_t count = at < size ? std::min(length, size - at) : 0;
    if (count > 0) console::decodeBytes(decoder, data + at, count, now, delay, keys);
    at += count;
    if (decoder.length > console::keySequenceLimit) std::abort();
    const int wait = console::decoderWaitMs(decoder, now, delay);
    if (wait > delay) std::abort();
  }
  console::decodeTimeout(decoder, now + delay + 1, delay, keys);
  if (decoder.length != 0) std::abort();
  checkKeys(keys);
  return 0;
}
