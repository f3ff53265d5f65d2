// The signal hold as Windows' console control handler meets it: the handler, on a thread
// of its own, gets past awaitSignalRelease only once the outermost hold is released, so
// Ctrl-C or a closing window is noted after the write under way, never inside it; while
// it waits, the writer sees it pending, to say that it finished first.
#include "common/files/signal_hold.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/patience.h"

#ifndef _WIN32
#include <csignal>
#include <pthread.h>
#endif

namespace {

TEST(SignalHold, TheControlHandlerWaitsForTheOutermostRelease) {
#ifndef _WIN32
  GTEST_SKIP() << "on POSIX the signal mask holds the signals themselves; awaitSignalRelease returns at once";
#else
  std::atomic<bool> noted{false};
  common::holdSignals();
  common::holdSignals();  // nested, as a write inside a run's hold
  EXPECT_FALSE(common::signalsPending()) << "no event has come";
  std::thread handler([&noted] {
    common::awaitSignalRelease();
    noted = true;
  });
  const auto patience = std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::patientMs);
  while (!common::signalsPending() && std::chrono::steady_clock::now() < patience) std::this_thread::yield();
  EXPECT_TRUE(common::signalsPending()) << "the waiting event is pending for the writer";
  EXPECT_FALSE(noted) << "noted while both holds are on";
  common::releaseSignals();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(noted) << "noted while the outer hold is on";
  common::releaseSignals();
  handler.join();
  EXPECT_TRUE(noted);
  EXPECT_FALSE(common::signalsPending()) << "nothing is held";
  common::holdSignals();
  EXPECT_FALSE(common::signalsPending()) << "a new hold starts with nothing pending";
  common::releaseSignals();

  common::holdSignals();
  common::releaseAllSignals();  // a failure path lets go of every hold at once
  common::awaitSignalRelease();  // returns: nothing is held
#endif
}

#ifndef _WIN32
bool interruptBlockedHere() {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, SIGINT) == 1;
}
#endif

// A record written on a helper thread holds there, while this thread, which takes the
// signals, holds or not by its own calls: its mask is blocked by its own hold alone and
// set back at its own release.
TEST(SignalHold, AHoldOnAnotherThreadLeavesThisThreadsOwn) {
#ifdef _WIN32
  GTEST_SKIP() << "on Windows the hold is one lock, which a second thread's hold waits for";
#else
  ASSERT_FALSE(interruptBlockedHere());
  std::atomic<bool> held{false}, letGo{false};
  std::thread writer([&] {
    common::holdSignals();
    held = true;
    while (!letGo) std::this_thread::yield();
    common::releaseSignals();
  });
  const auto patience = std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::patientMs);
  while (!held && std::chrono::steady_clock::now() < patience) std::this_thread::yield();
  ASSERT_TRUE(held);
  EXPECT_FALSE(interruptBlockedHere()) << "the other thread's hold blocked this one";
  common::holdSignals();
  EXPECT_TRUE(interruptBlockedHere()) << "this thread's hold did not block its signals";
  letGo = true;
  writer.join();
  EXPECT_TRUE(interruptBlockedHere()) << "the other thread's release let go of this one's hold";
  common::releaseSignals();
  EXPECT_FALSE(interruptBlockedHere());
#endif
}

}  // namespace
