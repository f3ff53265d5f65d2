// Terminal bytes to PC keys. The decoder keeps the bytes of a sequence that is not yet
// complete; the time is given to it, never read, so a lone Esc is told from the start of
// an escape sequence by the time passed, and the decision can be tested without waiting.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/keys.h"

namespace console {

constexpr size_t keySequenceLimit = 32;  // longest sequence kept; a longer one is dropped whole

struct KeyDecoder {
  std::array<uint8_t, keySequenceLimit> pending{};  // bytes of an incomplete key
  size_t length = 0;                                // how many of them
  int64_t startedMs = 0;                            // when the first of them arrived
};

// Queues the keys that the bytes complete; keeps an incomplete tail.
void decodeBytes(KeyDecoder& decoder, const uint8_t* bytes, size_t count, int64_t nowMs, int escapeDelayMs,
                 KeyQueue& out);
// With no new bytes: a pending lone Esc older than the delay becomes the Esc key, and any
// other incomplete sequence that old is dropped.
void decodeTimeout(KeyDecoder& decoder, int64_t nowMs, int escapeDelayMs, KeyQueue& out);
// Milliseconds until decodeTimeout would resolve the pending bytes; -1 when none wait.
int decoderWaitMs(const KeyDecoder& decoder, int64_t nowMs, int escapeDelayMs);

}  // namespace console
