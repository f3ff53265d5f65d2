// libFuzzer target for the key decoder: any bytes, arriving in any pieces at any times,
// read as any of the input forms (UTF-8 or code page 437, a door connection or not), must
// give only well-formed keys (one ordinary character other than NUL, or NUL and a scan
// code), never keep more than its sequence limit, and always settle once the escape delay
// has passed. A cursor position request may be outstanding (the first byte's third bit):
// its answers never outnumber the requests.
#include <cstdint>
#include <cstdlib>

#include "codec/key_decoder.h"

namespace {

void checkKeys(const screen::KeyQueue& keys) {
  for (const std::string& key : keys) {
    const bool ordinary = key.size() == 1 && key[0] != '\0';
    const bool extended = key.size() == 2 && key[0] == '\0';
    if (!ordinary && !extended) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  codec::KeyDecoder decoder;
  screen::KeyQueue keys;
  int64_t now = 0;
  const int delay = 50;
  // The first byte chooses the input form.
  const codec::KeyInput input{(data[0] & 1) != 0 ? codec::Charset::Cp437 : codec::Charset::Utf8,
                                (data[0] & 2) != 0, delay};
  const int requests = (data[0] & 4) != 0 ? 1 + (data[0] >> 4) : 0;
  for (int i = 0; i < requests; ++i) codec::expectCursorReport(decoder);
  size_t at = 1;
  // Each piece: a length byte, a time step byte, then that many bytes of input.
  while (at < size) {
    const size_t length = data[at] % 16;
    const int64_t step = at + 1 < size ? data[at + 1] : 0;
    at += 2;
    now += step;
    codec::decodeTimeout(decoder, input, now, keys);
    const size_t count = at < size ? std::min(length, size - at) : 0;
    if (count > 0) codec::decodeBytes(decoder, input, data + at, count, now, keys);
    at += count;
    if (decoder.length > codec::keySequenceLimit) std::abort();
    const int wait = codec::decoderWaitMs(decoder, input, now);
    if (wait > delay) std::abort();
  }
  codec::decodeTimeout(decoder, input, now + delay + 1, keys);
  if (decoder.length != 0) std::abort();
  if (decoder.reportsAwaited < 0 || decoder.cursorReports + decoder.reportsAwaited != requests) std::abort();
  checkKeys(keys);
  return 0;
}
