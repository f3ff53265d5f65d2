/*
 * Passes a script's bytes and pause questions to the shared key decoder, and builds the terminal
 * state that a model link starts from.
 */
#include "terminal/script_terminal.h"

namespace terminal {

void decodeScriptBytes(ScriptDecoder& d, const std::string& bytes, int64_t nowMs, screen::KeyQueue& keys) {
  codec::decodeBytes(d.decoder, codec::KeyInput{}, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nowMs,
                     keys);
}

int shiftReportsSeen(const ScriptDecoder& d) { return d.decoder.shiftReports; }

bool shiftEndsScriptPause(ScriptDecoder& d, int reportsAtStart) { return codec::shiftEndsPause(d.decoder, reportsAtStart); }

std::unique_ptr<TerminalState> modelLinkTerminal(bool queueVisible) {
  auto t = std::make_unique<TerminalState>();
  t->profile = codec::TerminalProfile{};
  // The renderer works from its own copy, while takeFrame reads the blink form from the other, so
  // both must agree.
  t->render.profile = t->profile;
  codec::invalidateShadow(t->render);
  t->pacing.gauge = queueVisible ? LinkGauge::Queue : LinkGauge::Answers;
  return t;
}

}  // namespace terminal
