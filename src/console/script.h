// The test end of the console: keys typed from a list instead of a keyboard, a virtual
// clock for pause, a log of the tones, a fixed date. The program runs through exactly the
// same operations as on a terminal; only where keys and time come from differs.
//
// Keys of the script are typed one at a time, each when the program waits for a key and
// finds none. A key marked as pressed during a pause is typed while the next pause runs,
// after the given time, and so cuts that pause short. Bytes a terminal sends (kitty's key
// reports) arrive at their time on the virtual clock, as a pause runs past it, and go
// through the terminal end's own decoder and its rule for Shift alone. A script that runs
// out of keys while the program waits ends the run with ScriptExhausted, so no test can
// hang.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace terminal {
struct ScriptDecoder;  // terminal/script_terminal.h
}  // namespace terminal

namespace console {

struct ScriptKey {
  std::string key;            // as pollKey returns it
  bool duringPause = false;   // typed while the next pause runs
  int64_t afterMs = 0;        // when, from the start of that pause (or of the wait for a key)
};

// A frame that the script end's model link carried.
struct LinkFrame {
  int64_t sentMs = 0;     // on the virtual clock
  int64_t drainedMs = 0;  // when its last byte has left the link
  std::string bytes;
};

// A model of the link between the program and a terminal, for tests of the frame pacing:
// once attached (console/script_link.h), the script end sends the screen through the same
// pacing as a terminal end, at every refresh and wait, and the link drains the bytes at a
// set rate on the virtual clock; it answers each cursor position request once the request
// has drained, or never. Waits then let the virtual clock run until the key comes or the
// screen has reached the terminal, as a terminal end's waits let real time run.
struct ScriptLink {
  bool attached = false;               // the screen goes through the link
  double bytesPerMs = 0.96;            // how fast it drains (0.96: 9,600 bit/s)
  bool queueVisible = false;           // its queue can be asked, as a socket's; else requests measure it
  bool answers = true;                 // answers cursor position requests
  int64_t drainedAtMs = 0;             // when the bytes sent so far have all left
  std::vector<int64_t> answersDueMs;   // answers on their way back, by when they arrive
  int64_t answered = 0;                // answers arrived
  std::vector<LinkFrame> frames;       // every frame sent, in order
};

struct ScriptBytes {
  int64_t atMs = 0;   // when they arrive, on the virtual clock
  std::string bytes;  // as a terminal sends them
};

struct Script {
  std::vector<ScriptKey> keys;  // the whole script, in typing order
  size_t next = 0;              // the next key to be typed
  int64_t clockMs = 0;          // the virtual clock, advanced only by pauses, tones and the
                                // waits for keys typed later (ScriptKey::afterMs)
  std::vector<ScriptBytes> terminalBytes;  // in time order
  size_t nextBytes = 0;         // the next of them to arrive
  std::unique_ptr<terminal::ScriptDecoder> decoder;  // decodes them, from the first to arrive
  ScriptLink link;              // the model link, where a test attaches one
};

// Thrown when the program waits for a key and the script has none left.
struct ScriptExhausted {
  std::string where;  // which wait asked for it
};

}  // namespace console
