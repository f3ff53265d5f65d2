// The program's door connection read through a model telnet client
// (support/telnet_client.h): what the program sends passes the client's IAC handling
// before the terminal model sees it, and the client's answers go back at once, as a real
// client's do.
#pragma once

#include <functional>
#include <string>

#include "e2e/pty_program.h"
#include "support/patience.h"
#include "support/telnet_client.h"
#include "support/terminal_model.h"

namespace e2e {

// Reads until `done` holds for the model; false after `timeoutMs`. The bytes as the
// program sent them are added to `bytes` when given.
bool readThroughClient(const PtyProgram& p, testing_support::TelnetClient& client,
                       testing_support::TerminalModel& model,
                       const std::function<bool(const testing_support::TerminalModel&)>& done, int timeoutMs = testing_support::patientMs,
                       std::string* bytes = nullptr);
// The same until some row of the model holds `text`.
bool readThroughClient(const PtyProgram& p, testing_support::TelnetClient& client,
                       testing_support::TerminalModel& model, const std::string& text, int timeoutMs = testing_support::patientMs,
                       std::string* bytes = nullptr);

// Keys typed at the client, sent as it sends them.
bool typeAtClient(const PtyProgram& p, const testing_support::TelnetClient& client, const std::string& keys);

}  // namespace e2e
