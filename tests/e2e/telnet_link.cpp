/*
 * Both readers come down to one loop: wait for output within the time left, pass each piece
 * through the client into the model, and write the client's answers back before the condition is
 * tested again. Typed keys go through the client too, out on the same descriptor.
 */
#include "e2e/telnet_link.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace e2e {

bool readThroughClient(const PtyProgram& p, testing_support::TelnetClient& client,
                       testing_support::TerminalModel& model,
                       const std::function<bool(const testing_support::TerminalModel&)>& done, int timeoutMs,
                       std::string* bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Tested before the first read, so text already on the model returns true without taking any
  // bytes.
  while (!done(model)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    struct pollfd in {p.master, POLLIN, 0};
    // One deadline covers all the pieces, so steady output cannot stretch the wait; a poll error
    // ends it early.
    if (left.count() <= 0 || ::poll(&in, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[8192];
    const ssize_t got = ::read(p.master, buffer, sizeof buffer);
    if (got <= 0) return false;
    const std::string piece(buffer, static_cast<size_t>(got));
    if (bytes != nullptr) *bytes += piece;
    // Fresh for each piece, so no answer is sent twice.
    std::string replies;
    testing_support::feed(model, testing_support::clientReceive(client, piece, replies));
    if (!replies.empty() && !type(p, replies)) return false;
  }
  return true;
}

bool readThroughClient(const PtyProgram& p, testing_support::TelnetClient& client,
                       testing_support::TerminalModel& model, const std::string& text, int timeoutMs,
                       std::string* bytes) {
  return readThroughClient(
      p, client, model, [&text](const testing_support::TerminalModel& m) { return testing_support::shows(m, text); },
      timeoutMs, bytes);
}

bool typeAtClient(const PtyProgram& p, const testing_support::TelnetClient& client, const std::string& keys) {
  return type(p, testing_support::clientKeys(client, keys));
}

}  // namespace e2e
