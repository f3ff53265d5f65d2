// One player of player.dat in memory, and the program-wide state of the player file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace players {

struct PlayerRecord {
  std::string playerName = std::string(30, ' ');  // A: 30 characters
  std::string alias = std::string(30, ' ');       // B: 30 characters
  std::string lastCalled = std::string(10, ' ');  // C: "mm-dd-yyyy"
  int32_t gold = 0;                               // D: stored as a single
  int16_t lastRoom = 0;                           // E
  int16_t level = 0;                              // F
  std::string coordinates = std::string(4, ' ');  // G: 4 characters
  int16_t handWeapon = 0;                         // H
  int16_t rangeWeapon = 0;                        // I
  int16_t armor = 0;                              // J
  int16_t keys = 0;                               // K
  int32_t experience = 0;                         // L: stored as a single
  int16_t health = 0;                             // M
  int16_t projectiles = 0;                        // N
  int16_t speed = 0;                              // O
};

struct PlayerState {
  PlayerRecord record;            // the editor's one current record
  int16_t playerCount = 0;        // records at the most recent opening of the file, 0-32767
  int16_t playerNumber = 0;       // record number of the current record
  bool newPlayerPending = false;  // the next write gives the record the new-player values
  bool keepLastCalled = false;    // writes store lastCalled as held, not today's date: set
                                  // while an edit session has changed field C, so the
                                  // date the screen shows is the date the file holds
  std::optional<PlayerRecord> original;  // the current record as the file held it at its
                                         // last read or write: what an edit of it is
                                         // measured against; none before either
  int16_t originalNumber = 0;     // the record number `original` belongs to
  bool withoutLocks = false;      // the file system refused a lock: the file is read and
                                  // written without them
  bool toldWithoutLocks = false;  // the operator has been told so (once a run)
};

}  // namespace players
