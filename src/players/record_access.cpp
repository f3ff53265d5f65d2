#include "players/record_access.h"

#include "common/records/record_count.h"
#include "console/frame.h"
#include "console/lock_wait.h"
#include "players/player_file.h"

namespace players {

namespace {

using console::Message;

std::string recordName(int n) { return "record " + std::to_string(n); }

// What stands in the way while a node holds the bytes: the record, or for an append the
// end of the file.
std::string heldPart(const PlayerEditor& ed, bool append, int n) {
  return append ? "the end of " + ed.fileName : recordName(n);
}

// Said once in a run: the operator should know that nothing keeps the game's nodes out.
Message lockNotice(const PlayerEditor& ed) {
  if (!ed.state.withoutLocks || ed.state.toldWithoutLocks) return {};
  ed.state.toldWithoutLocks = true;
  return {ed.fileName + " takes no locks on this file system: read and written without them", false};
}

// Shown before a wait that may last seconds, so the screen does not seem to hang.
void showWaiting(const PlayerEditor& ed, const std::string& held) {
  console::showMessage(ed.console, {held + " is in use; waiting", false});
  console::refresh(ed.console);
}

}  // namespace

bool readCurrentRecord(const PlayerEditor& ed) {
  const int n = ed.state.playerNumber;
  const auto tryRead = [&ed, n] { return readPlayerRecord(ed.state, ed.fileName, n, common::noLockWait); };
  if (tryRead() == common::LockResult::Busy) {
    showWaiting(ed, recordName(n));
    console::StepWait wait = console::lockWaitSteps();
    common::LockResult result = common::LockResult::Busy;
    while (result == common::LockResult::Busy && console::waitStep(ed.console, wait)) result = tryRead();
    if (result == common::LockResult::Busy) {
      console::showMessage(ed.console, {recordName(n) + " is in use; try again", true});
      console::ErrorBeep(ed.console);
      console::pause(ed.console, 2);
      return false;
    }
  }
  return true;
}

common::WriteOutcome writeCurrentRecord(const PlayerEditor& ed, Message& message) {
  PlayerState& state = ed.state;
  const int asked = state.playerNumber;
  const bool append = asked > state.playerCount && !(state.original && state.originalNumber == asked);
  const std::string today = console::todayDate(ed.console);
  const auto tryWrite = [&] { return writePlayerRecord(state, ed.fileName, asked, today, common::noLockWait, &ed.console); };
  PlayerWrite write = tryWrite();
  if (write.outcome == common::WriteOutcome::Busy) {
    showWaiting(ed, heldPart(ed, append, asked));
    console::StepWait wait = console::lockWaitSteps();
    while (write.outcome == common::WriteOutcome::Busy && console::waitStep(ed.console, wait)) write = tryWrite();
  }
  message = lockNotice(ed);
  switch (write.outcome) {
    case common::WriteOutcome::Written:
      if (append && write.number != asked) {
        message = {"records were added meanwhile: this is " + recordName(write.number), false};
      }
      break;
    case common::WriteOutcome::Busy:
      message = {heldPart(ed, append, asked) + " is in use; try again", true};
      break;
    case common::WriteOutcome::Deleted:
      message = {recordName(asked) + " was deleted meanwhile; nothing written", true};
      break;
    case common::WriteOutcome::CutShort:  // the commands' refusal; the editor completes such a record
      message = {recordName(asked) + " is cut short; nothing written", true};
      break;
    case common::WriteOutcome::Full:
      message = {common::fullFileText(ed.fileName, "records"), true};
      break;
  }
  if (write.outcome != common::WriteOutcome::Written) console::ErrorBeep(ed.console);
  return write.outcome;
}

}  // namespace players
