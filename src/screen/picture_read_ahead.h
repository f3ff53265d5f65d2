// The room pictures of a run over the rooms, read on a thread of their own a few files
// ahead of the one being drawn: the time the system takes to open and read each file
// overlaps the drawing and scanning of the one before, instead of adding to it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "screen/picture_file.h"

namespace screen {

// Where each file stands. Whoever claims a file first reads it: the taker reads a file
// itself rather than wait for a reader that has not got to it yet (at the start, while
// the thread is still being set going).
enum class AheadState : int { Unclaimed, Reading, Read, TakenUnread };

struct PictureReadAhead {
  std::vector<std::string> names;  // the game files to read, in the order they are taken
  std::vector<ReadPicture> read;   // read[i]: names[i] as read, once state[i] is Read
  std::vector<std::atomic<AheadState>> state;
  size_t taken = 0;                // pictures taken so far (the taker's own count)

  std::atomic<size_t> takenCount{0};  // `taken`, for the reader
  std::atomic<size_t> bytesHeld{0};   // bytes read and not taken yet
  std::mutex lock;                    // for the waits on `changed`
  std::condition_variable changed;
  bool stopping = false;              // under `lock`: the reader is to stop at its next file
  bool readerDone = false;            // under `lock`: the reader is through, or gave up
  std::thread reader;

  PictureReadAhead() = default;
  PictureReadAhead(const PictureReadAhead&) = delete;
  PictureReadAhead& operator=(const PictureReadAhead&) = delete;
  ~PictureReadAhead();  // stops and waits for the reader, however the run ends
};

// Starts reading the game files `names` (as readGamePicture reads them) in order. Where no
// thread can be started, every picture is read when it is taken.
void startPictureReadAhead(PictureReadAhead& ahead, std::vector<std::string> names);

// The game file `name` as read: from the read-ahead when it is the next of its names (it
// waits for the reader if that is reading it), else read now.
ReadPicture takePicture(PictureReadAhead& ahead, const std::string& name);

// True while takePicture(ahead, name) would wait for the reader: `name` is the next of its
// names and the reader, still going, has not read it yet (looked at again for a moment
// first, as a read under way is usually that close to done). False when the take would not
// wait: the picture is read, or the take reads the file itself. A taker on a screen waits
// in its own steps while this holds (console/picture_drawing.h, takeAheadPicture), so the
// file is read by the reader alone, never on the taker's thread while the reader goes.
bool pictureWaiting(PictureReadAhead& ahead, const std::string& name);

// Stops the reader and waits for it; what it read and nobody took is dropped, and later
// takes read the file then.
void stopPictureReadAhead(PictureReadAhead& ahead);

}  // namespace screen
