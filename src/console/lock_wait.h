// The record locks' bounded wait as a tool takes it on a screen: in steps of serviceWait
// (console/console.h) between tries that do not wait, so the screen stays serviced (the
// message said before the wait reaches the terminal, keys and answers are read) for as long
// as the file layer's own wait would last.
#pragma once

#include "common/records/record_file.h"
#include "console/console.h"

namespace console {

inline StepWait lockWaitSteps(const common::LockWait& wait = common::LockWait{}) {
  return StepWait{wait.limitMs, wait.retryMs};
}

}  // namespace console
