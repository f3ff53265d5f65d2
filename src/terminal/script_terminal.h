// The terminal as the console's test end models it (console/script.h, console/script_link.h):
// the bytes a script has a terminal send, decoded as the POSIX end decodes a tty's, and the
// terminal state behind a model link. The test end owns both; no terminal end has them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "screen/keys.h"
#include "terminal/terminal_state.h"

namespace terminal {

// The script end's own key decoder, made when the script's first terminal bytes arrive.
struct ScriptDecoder {
  codec::KeyDecoder decoder;  // state of a key sequence not yet complete
};

// Bytes a script's terminal sends, arriving at `nowMs` on the virtual clock, into keys.
void decodeScriptBytes(ScriptDecoder& d, const std::string& bytes, int64_t nowMs, screen::KeyQueue& keys);
// The reports of Shift alone decoded so far, and whether one after `reportsAtStart` ends a
// pause, by the terminal ends' rule (codec/key_decoder.h, shiftEndsPause).
int shiftReportsSeen(const ScriptDecoder& d);
bool shiftEndsScriptPause(ScriptDecoder& d, int reportsAtStart);

// The terminal state behind a model link: the default profile, a shadow that knows nothing
// of the terminal yet, and the pacing measured by the socket's queue or by the answers.
std::unique_ptr<TerminalState> modelLinkTerminal(bool queueVisible);

}  // namespace terminal
