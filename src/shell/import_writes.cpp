/*
 * Tries an import's locks without waiting, names the busy ones, then waits for those alone; the
 * two signal checks belong on either side of the caller's commit.
 */
#include "shell/import_writes.h"

#include <cstdio>

#include "common/command_output.h"

namespace shell {

void lockImportRecords(common::RecordTransaction& t, const std::vector<int>& numbers, bool adds, const std::string& noun) {
  std::vector<int> busy = common::lockTransactionRecords(t, numbers, common::noLockWait);
  // Tried even when records are busy, so that one message names everything the run will wait for.
  const bool endBusy = adds && common::lockTransactionEnd(t, common::noLockWait) == common::LockResult::Busy;
  if (busy.empty() && !endBusy) return;
  std::string told;
  for (const int n : busy) told += "vorlane-util: " + noun + " " + std::to_string(n) + " is in use; waiting\n";
  if (endBusy) told += "vorlane-util: the end of " + t.file.name + " is in use; waiting\n";
  // Printed before the calls below, which can block, so the operator knows why the run stands
  // still.
  common::printError(told);
  // One wait for all of them: the records a node holds are let go together or not at all.
  if (!busy.empty()) common::lockTransactionRecords(t, busy);
  if (endBusy) common::lockTransactionEnd(t);
}

bool interruptedBeforeWriting(const std::string& what) {
  if (!common::transactionInterrupted()) return false;
  common::printError("vorlane-util: interrupted; the " + what + " wrote nothing\n");
  return true;
}

void sayIfInterrupted(const std::string& what) {
  if (!common::transactionInterrupted()) return;
  common::printError("vorlane-util: interrupted; the " + what + " was written whole first\n");
  // A signal's default action ends a process without flushing stdio, so buffered output goes out
  // now.
  std::fflush(stdout);
}

}  // namespace shell
