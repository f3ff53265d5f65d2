#include "screen/picture_read_ahead.h"

#include <cerrno>
#include <chrono>
#include <new>
#include <system_error>
#include <utility>

#include "common/files/signal_hold.h"

namespace screen {

namespace {

// How far the reader may get ahead: a few files, and no more memory than a picture's cap
// while it is ahead by more than one (so at most about two pictures of the largest size
// are held).
constexpr size_t filesAhead = 8;
constexpr auto bytesAhead = static_cast<size_t>(pictureSizeLimit);

// A file being read is usually a few microseconds from done: the taker looks again for
// this long before it sleeps, since waking a sleeping thread can take longer than that.
constexpr auto spinLimit = std::chrono::microseconds(200);

bool claim(std::atomic<AheadState>& state, AheadState as) {
  AheadState expected = AheadState::Unclaimed;
  return state.compare_exchange_strong(expected, as);
}

bool mayReadAhead(const PictureReadAhead& ahead, size_t index) {
  const size_t taken = ahead.takenCount.load();
  return index <= taken || (index - taken < filesAhead && ahead.bytesHeld.load() < bytesAhead);
}

void readAll(PictureReadAhead& ahead) {
  common::GameFolder folder;
  for (size_t index = 0; index < ahead.names.size(); ++index) {
    if (!mayReadAhead(ahead, index)) {
      std::unique_lock<std::mutex> held(ahead.lock);
      ahead.changed.wait(held, [&] { return ahead.stopping || mayReadAhead(ahead, index); });
    }
    {
      const std::lock_guard<std::mutex> held(ahead.lock);
      if (ahead.stopping) return;
    }
    if (!claim(ahead.state[index], AheadState::Reading)) continue;  // the taker was first
    ReadPicture& picture = ahead.read[index];
    try {
      picture = readGamePicture(ahead.names[index], folder);
    } catch (const std::bad_alloc&) {
      picture = ReadPicture{ENOMEM, {}, false};
    }
    ahead.bytesHeld += picture.bytes.size();
    {
      const std::lock_guard<std::mutex> held(ahead.lock);
      ahead.state[index].store(AheadState::Read);
    }
    ahead.changed.notify_all();
  }
}

void readerMain(PictureReadAhead* ahead) {
  try {
    readAll(*ahead);
  } catch (...) {
    // Nothing is left claimed: a file is claimed only once nothing can fail before its read.
  }
  {
    const std::lock_guard<std::mutex> held(ahead->lock);
    ahead->readerDone = true;
  }
  ahead->changed.notify_all();
}

// Waits for the reader to finish the file it is reading.
void awaitRead(PictureReadAhead& ahead, size_t index) {
  if (ahead.state[index].load() == AheadState::Read) return;
  const auto until = std::chrono::steady_clock::now() + spinLimit;
  while (std::chrono::steady_clock::now() < until) {
    if (ahead.state[index].load() == AheadState::Read) return;
    std::this_thread::yield();
  }
  std::unique_lock<std::mutex> held(ahead.lock);
  ahead.changed.wait(held, [&] { return ahead.state[index].load() == AheadState::Read; });
}

}  // namespace

PictureReadAhead::~PictureReadAhead() { stopPictureReadAhead(*this); }

void startPictureReadAhead(PictureReadAhead& ahead, std::vector<std::string> names) {
  stopPictureReadAhead(ahead);
  ahead.names = std::move(names);
  ahead.read.assign(ahead.names.size(), ReadPicture{});
  ahead.state = std::vector<std::atomic<AheadState>>(ahead.names.size());
  ahead.taken = 0;
  ahead.takenCount = 0;
  ahead.bytesHeld = 0;
  ahead.stopping = false;
  ahead.readerDone = false;
  // The reader starts with every signal blocked, so that Ctrl-C and the like always reach
  // the main thread, where the holds around writes apply.
  common::beginHelperThreadStart();
  try {
    ahead.reader = std::thread(readerMain, &ahead);
  } catch (const std::system_error&) {
    ahead.readerDone = true;  // every file is then claimed by the taker
  }
  common::endHelperThreadStart();
}

ReadPicture takePicture(PictureReadAhead& ahead, const std::string& name) {
  if (ahead.taken >= ahead.names.size() || ahead.names[ahead.taken] != name) return readGamePicture(name);
  const size_t index = ahead.taken++;
  ReadPicture picture;
  if (claim(ahead.state[index], AheadState::TakenUnread)) {
    picture = readGamePicture(name);
  } else {
    awaitRead(ahead, index);
    picture = std::move(ahead.read[index]);
    ahead.read[index] = ReadPicture{};
    ahead.bytesHeld -= picture.bytes.size();
  }
  ahead.takenCount.store(ahead.taken);
  // Costs nothing while the reader is not waiting.
  ahead.changed.notify_all();
  return picture;
}

bool pictureWaiting(PictureReadAhead& ahead, const std::string& name) {
  if (ahead.taken >= ahead.names.size() || ahead.names[ahead.taken] != name) return false;
  const std::atomic<AheadState>& state = ahead.state[ahead.taken];
  const auto until = std::chrono::steady_clock::now() + spinLimit;
  while (state.load() != AheadState::Read && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  if (state.load() == AheadState::Read) return false;
  // Being read, or not claimed yet: the reader gets to it, unless it is through or never
  // started (then the take reads the file itself).
  const std::lock_guard<std::mutex> held(ahead.lock);
  return !ahead.readerDone;
}

void stopPictureReadAhead(PictureReadAhead& ahead) {
  if (!ahead.reader.joinable()) return;
  {
    const std::lock_guard<std::mutex> held(ahead.lock);
    ahead.stopping = true;
  }
  ahead.changed.notify_all();
  ahead.reader.join();
  // What the reader read is dropped with its list: every later take reads the file.
  ahead.names.clear();
  ahead.read.clear();
  ahead.state.clear();
  ahead.taken = 0;
  ahead.bytesHeld = 0;
}

}  // namespace screen
