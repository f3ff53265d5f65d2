#include "scrolls/clue_access.h"

#include <string>

#include "common/records/record_count.h"
#include "console/frame.h"
#include "console/lock_wait.h"

namespace scrolls {

namespace {

std::string recordName(int n) { return "record " + std::to_string(n); }

// What stands in the way while a node holds the bytes: the record, or for an append the
// end of the file.
std::string heldPart(bool append, int n) { return append ? std::string("the end of ") + clueFileName : recordName(n); }

// Shown before a wait that may last seconds, so the screen does not seem to hang.
void showWaiting(console::Console& c, const std::string& held) {
  console::showMessage(c, {held + " is in use; waiting", false});
  console::refresh(c);
}

// One try, the node's lock not waited for; the write itself as the console's file work.
ClueWrite write(console::Console& c, ClueFile& file, int n, const ClueRecord* original, const ClueRecord& clue) {
  return original != nullptr ? writeClueChanges(file, n, *original, clue, common::noLockWait, &c)
                             : writeClue(file, n, clue, common::noLockWait, &c);
}

// Clue n read into `clue`, a node's lock waited for in steps of serviceWait; the message
// line says so first where `sayWaiting`.
bool readWaiting(console::Console& c, ClueFile& file, int n, ClueRecord& clue, bool sayWaiting) {
  if (readClue(file, n, clue, common::noLockWait) == common::LockResult::Held) return true;
  if (sayWaiting) showWaiting(c, recordName(n));
  console::StepWait wait = console::lockWaitSteps();
  while (console::waitStep(c, wait)) {
    if (readClue(file, n, clue, common::noLockWait) == common::LockResult::Held) return true;
  }
  return false;
}

}  // namespace

bool readListedClue(console::Console& c, ClueFile& file, int n, ClueRecord& clue) {
  return readWaiting(c, file, n, clue, false);
}

bool readCurrentClue(const ScrollEditor& ed, ClueFile& file, int n) {
  if (readWaiting(ed.console, file, n, ed.clue, true)) return true;
  console::showMessage(ed.console, {recordName(n) + " is in use; try again", true});
  console::ErrorBeep(ed.console);
  console::pause(ed.console, 2);
  return false;
}

common::WriteOutcome writeCurrentClue(const ScrollEditor& ed, ClueFile& file, int n, const ClueRecord* original,
                                      console::Message& message) {
  const bool append = original == nullptr && n > file.count;
  ClueWrite result = write(ed.console, file, n, original, ed.clue);
  if (result.outcome == common::WriteOutcome::Busy) {
    showWaiting(ed.console, heldPart(append, n));
    console::StepWait wait = console::lockWaitSteps();
    while (result.outcome == common::WriteOutcome::Busy && console::waitStep(ed.console, wait)) {
      result = write(ed.console, file, n, original, ed.clue);
    }
  }
  message = {};
  if (result.withoutLocks && !ed.toldWithoutLocks) {
    ed.toldWithoutLocks = true;
    message = {std::string(clueFileName) + " takes no locks on this file system: read and written without them", false};
  }
  switch (result.outcome) {
    case common::WriteOutcome::Written:
      ed.clue = result.clue;
      if (append && result.number != n) message = {"clues were added meanwhile: this is " + recordName(result.number), false};
      break;
    case common::WriteOutcome::Busy:
      message = {heldPart(append, n) + " is in use; try again", true};
      break;
    case common::WriteOutcome::Deleted:   // a clue has no deleted mark; never met
    case common::WriteOutcome::CutShort:  // the commands' refusal; the editor completes such a clue
    case common::WriteOutcome::Full:
      message = {common::fullFileText(clueFileName, "records"), true};
      break;
  }
  if (result.outcome != common::WriteOutcome::Written) console::ErrorBeep(ed.console);
  return result.outcome;
}

}  // namespace scrolls
