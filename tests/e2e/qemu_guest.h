// A Linux machine in QEMU for the tests of the program on the Linux console: Debian's
// kernel booted with an initramfs built for the test (tests/e2e/guest/build-initramfs),
// the program on tty1 with TERM=linux. The guest's first serial port answers the test's
// commands one line each (tests/e2e/guest/init: the console's cells from /dev/vcsa1, how
// often the program has slept, the console drivers, the framebuffer driver loaded); the
// QEMU monitor (QMP, on a pair of FIFOs) types on the machine's keyboard, so the program
// gets its keys and its Shift from the console's own keyboard driver.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/patience.h"

namespace e2e {

// Everything in the guest runs several times slower where QEMU emulates the processor
// (no KVM), the program with its sanitizers too: the waits for it are longer than the
// host's, and its boot longer again.
constexpr int guestPatientMs = 3 * testing_support::patientMs;
constexpr int guestBootMs = 5 * testing_support::patientMs;

// What a guest is made of on this machine; `missing` says what is not there ("" when all
// is), for the test to skip with.
struct GuestParts {
  std::string qemu;        // qemu-system-x86_64
  std::string kernelRoot;  // Debian's kernel package unpacked (scripts/install-deps test)
  std::string kernel;      // its boot/vmlinuz-*
  std::string missing;
};
GuestParts findGuestParts();

struct Guest {
  pid_t pid = -1;           // QEMU
  int serialIn = -1;        // to the guest's first serial port (QEMU's standard input)
  int serialOut = -1;       // from it (QEMU's standard output)
  int monitorIn = -1;       // QMP's commands
  int monitorOut = -1;      // its answers and events
  std::string serialRead;   // what came from the serial port and is not a whole line yet
  std::string monitorRead;  // the same for the monitor
  std::string dir;          // scratch: the initramfs, the FIFOs, the logs
  std::string accelerator;  // "kvm" or "tcg", as chosen
};

// Builds the initramfs with `gameDir` as the game folder, boots it and waits for the
// guest's ready line; "" or what went wrong.
std::string bootGuest(Guest& guest, const GuestParts& parts, const std::string& gameDir);

// Sends one command to the guest's server and returns its answer (the line without its
// "@name "); false after `timeoutMs` or when QEMU has ended.
bool askGuest(Guest& guest, const std::string& command, std::string& answer, int timeoutMs = guestPatientMs);

// The console as /dev/vcsa1 held it at `uptimeMs` of the guest's clock: `cells` has a
// character and an attribute byte per cell, row by row.
struct ConsoleCells {
  int64_t uptimeMs = 0;
  int rows = 0;
  int columns = 0;
  std::vector<uint8_t> cells;
};
bool readConsole(Guest& guest, ConsoleCells& console);

// How often the program has gone to sleep (its voluntary context switches), at `uptimeMs`.
bool programSleeps(Guest& guest, int64_t& uptimeMs, long long& sleeps);

// Keys typed on the guest's keyboard, one after the other, each pressed and released as a
// typist does (QMP send-key); QEMU's key names ("down", "ret", "1").
bool typeOnGuest(Guest& guest, const std::vector<std::string>& keys);
// One key pressed or released (QMP input-send-event), for a hold of the test's own length.
bool keyOnGuest(Guest& guest, const std::string& key, bool down);

// The end of the kernel's log and of QEMU's messages, for a failure's message.
std::string guestLogs(const Guest& guest);

// Ends QEMU and removes the scratch folder.
void stopGuest(Guest& guest);

}  // namespace e2e
