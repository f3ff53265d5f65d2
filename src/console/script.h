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
#include <string>
#include <vector>

namespace console {

struct ScriptKey {
  std::string key;            // as pollKey returns it
  bool duringPause = false;   // typed while the next pause runs
  int64_t afterMs = 0;        // when, from the start of that pause
};

struct ScriptBytes {
  int64_t atMs = 0;   // when they arrive, on the virtual clock
  std::string bytes;  // as a terminal sends them
};

struct Script {
  std::vector<ScriptKey> keys;  // the whole script, in typing order
  size_t next = 0;              // the next key to be typed
  int64_t clockMs = 0;          // the virtual clock, advanced only by pauses and tones
  std::vector<ScriptBytes> terminalBytes;  // in time order
  size_t nextBytes = 0;         // the next of them to arrive
};

// Thrown when the program waits for a key and the script has none left.
struct ScriptExhausted {
  std::string where;  // which wait asked for it
};

}  // namespace console
