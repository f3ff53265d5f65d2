// The flushes of a replacement on a helper thread, the terminal serviced on this one.
#include "console/file_work.h"

#include <exception>
#include <system_error>
#include <thread>

#include "common/files/signal_hold.h"

namespace console {

namespace {

enum class Step { Prepare, Settle };

struct StepRun {
  std::span<common::FileReplacement* const> files;
  Step step = Step::Prepare;
  std::atomic<bool> done{false};
  std::exception_ptr failure;  // what the step threw, for this thread to throw
};

void runStep(StepRun* run) {
  try {
    if (run->step == Step::Prepare) {
      common::prepareReplacements(run->files);
    } else {
      common::settleReplacements(run->files);
    }
  } catch (...) {
    run->failure = std::current_exception();
  }
  run->done.store(true);
}

// One step on a helper thread, awaited with the terminal serviced; on this thread where no
// thread can be started.
void takeStep(Console& c, std::span<common::FileReplacement* const> files, Step step) {
  StepRun run;
  run.files = files;
  run.step = step;
  std::thread helper;
  // Started with every signal blocked: they reach this thread, which acts on them.
  common::beginHelperThreadStart();
  try {
    helper = std::thread(runStep, &run);
  } catch (const std::system_error&) {
  }
  common::endHelperThreadStart();
  if (!helper.joinable()) {
    runStep(&run);
  } else {
    try {
      awaitDone(c, run.done);
    } catch (...) {
      helper.join();  // the files stay the step's until it is over
      throw;
    }
    helper.join();
  }
  if (run.failure) std::rethrow_exception(run.failure);
}

}  // namespace

void finishReplacements(Console& c, std::span<common::FileReplacement* const> files) {
  takeStep(c, files, Step::Prepare);
  common::placeReplacements(files);
  takeStep(c, files, Step::Settle);
}

void finishReplacements(Console& c, std::initializer_list<common::FileReplacement*> files) {
  finishReplacements(c, std::span<common::FileReplacement* const>(files.begin(), files.size()));
}

}  // namespace console
