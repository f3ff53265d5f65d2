// The file layer's slow calls on a helper thread, the terminal serviced on this one.
#include "console/file_work.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/files/signal_hold.h"
#include "common/records/record_file.h"
#include "common/files/whole_file.h"

namespace console {

namespace {

enum class Step { Begin, Prepare, Settle, Read, WriteRecord };

// One call for the helper: what it is given, what it gives back.
struct StepRun {
  Step step = Step::Prepare;
  std::span<common::FileReplacement* const> files;  // Prepare, Settle
  std::vector<std::string> names;                   // Begin: the files; Read: the one file
  std::vector<common::FileReplacement> begun;       // Begin
  std::optional<std::string> bytes;                 // Read; WriteRecord: the record
  common::RecordFile* records = nullptr;             // WriteRecord: the file, its lock held
  int number = 0;                                    // WriteRecord: the record's number
  const std::string* gapTemplate = nullptr;          // WriteRecord
  std::atomic<bool> done{false};
  std::exception_ptr failure;  // what the call threw, for this thread to throw
};

void abandonBegun(StepRun& run) {
  for (common::FileReplacement& file : run.begun) common::abandonReplacement(file);
  run.begun.clear();
}

void runStep(StepRun* run) {
  try {
    switch (run->step) {
      case Step::Begin:
        for (const std::string& name : run->names) run->begun.push_back(common::beginReplacement(name));
        break;
      case Step::Prepare:
        common::prepareReplacements(run->files);
        break;
      case Step::Settle:
        common::settleReplacements(run->files);
        break;
      case Step::Read:
        run->bytes = common::readWholeFile(run->names.front());
        break;
      case Step::WriteRecord:
        common::writeRecord(*run->records, run->number, *run->bytes, *run->gapTemplate);
        break;
    }
  } catch (...) {
    if (run->step == Step::Begin) abandonBegun(*run);
    run->failure = std::current_exception();
  }
  run->done.store(true);
}

// The one helper thread that takes the calls, started at the first and kept, idle, until
// the program ends: a compile makes four calls, and a thread's start costs as much as a
// small file's read. The calls come one at a time: each is awaited before the next.
struct Helper {
  std::thread thread;
  std::mutex lock;
  std::condition_variable changed;
  StepRun* next = nullptr;  // under `lock`: the call for the thread to take
  bool stopping = false;    // under `lock`
  bool unavailable = false; // no thread could be started: the calls are taken here
  ~Helper() {
    if (!thread.joinable()) return;
    {
      const std::lock_guard<std::mutex> held(lock);
      stopping = true;
    }
    changed.notify_all();
    thread.join();
  }
};

Helper helper;

void helperMain() {
  for (;;) {
    StepRun* run = nullptr;
    {
      std::unique_lock<std::mutex> held(helper.lock);
      helper.changed.wait(held, [] { return helper.next != nullptr || helper.stopping; });
      if (helper.next == nullptr) return;
      run = helper.next;
      helper.next = nullptr;
    }
    runStep(run);
    {
      const std::lock_guard<std::mutex> held(helper.lock);  // for the wait on `changed` below
    }
    helper.changed.notify_all();
  }
}

// The call on the helper thread, awaited with the terminal serviced; on this thread where
// no thread can be started.
void takeStep(Console& c, StepRun& run) {
  if (!helper.thread.joinable() && !helper.unavailable) {
    // Started with every signal blocked: they reach this thread, which acts on them.
    common::beginHelperThreadStart();
    try {
      helper.thread = std::thread(helperMain);
    } catch (const std::system_error&) {
      helper.unavailable = true;
    }
    common::endHelperThreadStart();
  }
  if (helper.unavailable) {
    runStep(&run);
  } else {
    {
      const std::lock_guard<std::mutex> held(helper.lock);
      helper.next = &run;
    }
    helper.changed.notify_all();
    try {
      awaitDone(c, run.done);
    } catch (...) {
      // The files stay the call's until it is over.
      std::unique_lock<std::mutex> held(helper.lock);
      helper.changed.wait(held, [&run] { return run.done.load(); });
      held.unlock();
      if (run.step == Step::Begin) abandonBegun(run);
      throw;
    }
  }
  if (run.failure) std::rethrow_exception(run.failure);
}

void takeStep(Console& c, std::span<common::FileReplacement* const> files, Step step) {
  StepRun run;
  run.step = step;
  run.files = files;
  takeStep(c, run);
}

}  // namespace

std::vector<common::FileReplacement> beginReplacements(Console& c, const std::vector<std::string>& names) {
  StepRun run;
  run.step = Step::Begin;
  run.names = names;
  takeStep(c, run);
  return std::move(run.begun);
}

void finishReplacements(Console& c, std::span<common::FileReplacement* const> files) {
  takeStep(c, files, Step::Prepare);
  common::placeReplacements(files);
  takeStep(c, files, Step::Settle);
}

void finishReplacements(Console& c, std::initializer_list<common::FileReplacement*> files) {
  finishReplacements(c, std::span<common::FileReplacement* const>(files.begin(), files.size()));
}

std::optional<std::string> readWholeFile(Console& c, const std::string& path) {
  StepRun run;
  run.step = Step::Read;
  run.names = {path};
  takeStep(c, run);
  return std::move(run.bytes);
}

void writeRecord(Console& c, common::RecordFile& file, int n, const std::string& bytes, const std::string& gapTemplate) {
  StepRun run;
  run.step = Step::WriteRecord;
  run.records = &file;
  run.number = n;
  run.bytes = bytes;
  run.gapTemplate = &gapTemplate;
  takeStep(c, run);
}

}  // namespace console
