/*
 * Boots a Linux guest in QEMU and drives it over two line-based channels: the first serial port
 * for commands and their tagged answers, the QMP monitor for keys. Both are read through readLine,
 * which keeps each channel's unfinished text in the Guest, so bytes that arrive beyond one line
 * serve the next call. The usual order is findGuestParts, bootGuest, then questions and keys, and
 * finally stopGuest. Logs have to be fetched with guestLogs before stopGuest, which deletes the
 * folder they are in.
 */
#include "e2e/qemu_guest.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The folder scripts/install-deps unpacks Debian's kernel into.
fs::path kernelCache() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  // An empty XDG_CACHE_HOME counts as unset. With HOME unset too, the base becomes "/.cache".
  const fs::path base = cache != nullptr && *cache != '\0' ? fs::path(cache) : fs::path(home != nullptr ? home : "/") / ".cache";
  return base / "vorlane-util" / "guest-kernel";
}

// Gives the first match in PATH order, as a shell would, or "" when no folder has an executable of
// that name.
std::string onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const fs::path candidate = fs::path(folder) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

// KVM runs the guest where the processor's own virtualisation serves it (the kvm_intel or
// kvm_amd module); a /dev/kvm of another kind (a paravirtual one, inside a virtual
// machine) cannot run an ordinary kernel, so QEMU emulates the processor instead.
bool kvmRunsOrdinaryGuests() {
  if (::access("/dev/kvm", R_OK | W_OK) != 0) return false;
  return fs::exists("/sys/module/kvm_intel") || fs::exists("/sys/module/kvm_amd");
}

std::string tail(const fs::path& file, size_t bytes) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  // A file that cannot be opened reads as empty, so callers need not check for it. With `bytes`
  // 2000, a file of 5000 bytes gives those from offset 3000 on.
  return all.size() > bytes ? all.substr(all.size() - bytes) : all;
}

bool qemuRunning(Guest& guest) {
  if (guest.pid <= 0) return false;
  int status = 0;
  // Zero means the child has not changed state. Otherwise it has been reaped here, and clearing
  // `pid` keeps stopGuest from signalling a number the system may have given to another process.
  if (::waitpid(guest.pid, &status, WNOHANG) == 0) return true;
  guest.pid = -1;
  return false;
}

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  // A pipe may take only part of the bytes in one write, so the rest is offered again from `done`.
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

// The next whole line from `fd` (into `pending` first), waiting until `deadline`; false
// when none came by then or QEMU has ended.
bool readLine(Guest& guest, int fd, std::string& pending, Clock::time_point deadline, std::string& line) {
  for (;;) {
    // Buffered text is looked at before the clock, so lines already received are returned even
    // after the deadline. If "a\nb\nc" arrives in one read, this call gives "a", the next "b", and
    // "c" stays in `pending` until its newline comes.
    const size_t end = pending.find('\n');
    if (end != std::string::npos) {
      line = pending.substr(0, end);
      pending.erase(0, end + 1);
      // A serial terminal commonly ends lines with "\r\n"; without this the carriage return would
      // end up in the answer.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || !qemuRunning(guest)) return false;
    // A bounded step, so that QEMU's end is noticed while the port stays silent.
    struct pollfd in {fd, POLLIN, 0};
    // A step that brings nothing returns to the top, where the deadline and QEMU's state are
    // checked again.
    if (::poll(&in, 1, static_cast<int>(std::min<int64_t>(left, 200))) <= 0) continue;
    char buffer[16384];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    pending.append(buffer, static_cast<size_t>(got));
  }
}

// One QMP command; true when QEMU answered it with a return (events on the way skipped).
bool monitorCommand(Guest& guest, const std::string& json) {
  if (!writeAll(guest.monitorIn, json + "\n")) return false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(guestPatientMs);
  for (std::string line; readLine(guest, guest.monitorOut, guest.monitorRead, deadline, line);) {
    // The reply is recognised by its quoted key, not by parsing the JSON. Commands carry no id, so
    // the match relies on each one being answered before the next is sent.
    if (line.find("\"return\"") != std::string::npos) return true;
    if (line.find("\"error\"") != std::string::npos) return false;
  }
  return false;
}

std::vector<uint8_t> fromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  // Two digits make one byte: "4107" gives 0x41 and 0x07. A single digit left at the end is
  // dropped, and a pair that does not start with a hex digit makes stoi throw.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

}  // namespace

GuestParts findGuestParts() {
  GuestParts parts;
  parts.qemu = onPath("qemu-system-x86_64");
  parts.kernelRoot = kernelCache().string();
  std::error_code ignored;
  if (fs::is_directory(kernelCache() / "boot", ignored)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(kernelCache() / "boot", ignored)) {
      // With several kernels in the folder, the last one listed wins, and the listing has no
      // defined order.
      if (entry.path().filename().string().rfind("vmlinuz-", 0) == 0) parts.kernel = entry.path().string();
    }
  }
  // Only the first absent part is reported, so installing it may bring up the next message.
  if (parts.qemu.empty()) {
    parts.missing = "qemu-system-x86_64 is not installed (Debian's qemu-system-x86; scripts/install-deps test)";
  } else if (parts.kernel.empty()) {
    parts.missing = "no kernel unpacked in " + kernelCache().string() + " (scripts/install-deps test)";
  } else if (onPath("busybox").empty()) {
    parts.missing = "busybox is not installed (Debian's busybox-static; scripts/install-deps test)";
  }
  return parts;
}

// Every failure returns at once and leaves what was made so far in `guest`, so the caller has to
// call stopGuest after a failed boot as well.
std::string bootGuest(Guest& guest, const GuestParts& parts, const std::string& gameDir) {
  std::string pattern = (fs::temp_directory_path() / "vorlane-guest-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return "no scratch folder";
  // mkdtemp has replaced the X's in `pattern` with the real name. Storing it before anything else
  // can fail lets stopGuest remove the folder.
  guest.dir = pattern;
  const fs::path dir = guest.dir;
  const std::string initramfs = (dir / "initramfs.cpio").string();
  // The command goes through a shell, so each path is in single quotes to keep its spaces. The
  // script's error output goes to build.log, whose end becomes part of the failure message.
  const std::string build = "'" VORLANE_SOURCE_DIR "/tests/e2e/guest/build-initramfs' '" + initramfs + "' '" VORLANE_BINARY "' '" +
                            gameDir + "' '" + parts.kernelRoot + "' 2>'" + (dir / "build.log").string() + "'";
  if (std::system(build.c_str()) != 0) return "the initramfs was not built: " + tail(dir / "build.log", 2000);

  // QMP on a pair of FIFOs made before QEMU starts: nothing to wait for before the first
  // command, and no socket to find.
  const std::string monitor = (dir / "qmp").string();
  // QEMU's pipe device adds ".in" and ".out" to the path it is given, reading commands from the
  // first and writing replies to the second.
  if (::mkfifo((monitor + ".in").c_str(), 0600) != 0 || ::mkfifo((monitor + ".out").c_str(), 0600) != 0) return "no FIFOs";
  guest.accelerator = kvmRunsOrdinaryGuests() ? "kvm" : "tcg";
  std::vector<std::string> arguments{parts.qemu, "-accel", guest.accelerator};
  if (guest.accelerator == "kvm") arguments.insert(arguments.end(), {"-accel", "tcg"});  // should KVM refuse after all
  arguments.insert(arguments.end(), {
      "-m", "512", "-kernel", parts.kernel, "-initrd", initramfs,
      // The kernel's messages on the second port, into a file; the console drivers'
      // blanking off; the framebuffer, once there, as large as the 80 x 25 text screen.
      "-append", "console=ttyS1 loglevel=4 consoleblank=0 video=640x400 panic=-1",
      "-display", "none", "-vga", "std", "-no-reboot",
      "-serial", "stdio", "-serial", "file:" + (dir / "kernel.log").string(),
      "-chardev", "pipe,id=monitor,path=" + monitor, "-mon", "chardev=monitor,mode=control"});

  ::signal(SIGPIPE, SIG_IGN);  // a QEMU that has ended shows as a failed write
  int toGuest[2], fromGuest[2];
  if (::pipe(toGuest) != 0 || ::pipe(fromGuest) != 0) return "no pipes";
  const std::string qemuLog = (dir / "qemu.log").string();
  // Taken before the fork, so that the child has its original parent to compare with.
  const pid_t parent = ::getpid();
  guest.pid = ::fork();
  if (guest.pid == 0) {
    // QEMU goes with the test, however the test ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the test ended before prctl took effect, no death signal would follow; a changed parent
    // shows that this has happened.
    if (::getppid() != parent) _exit(127);
    ::dup2(toGuest[0], 0);
    ::dup2(fromGuest[1], 1);
    // The standard streams are copies by now. If QEMU kept the write end of its own input pipe, it
    // would never see that input end.
    for (const int fd : {toGuest[0], toGuest[1], fromGuest[0], fromGuest[1]}) ::close(fd);
    const int log = ::open(qemuLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (log >= 0) ::dup2(log, 2);
    ::setsid();
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  ::close(toGuest[0]);
  ::close(fromGuest[1]);
  // Stored before the fork's result is checked, so stopGuest closes them even when no process was
  // started.
  guest.serialIn = toGuest[1];
  guest.serialOut = fromGuest[0];
  if (guest.pid < 0) return "QEMU was not started";
  // Our ends of the FIFOs, opened read-write so that neither open waits for QEMU's.
  guest.monitorIn = ::open((monitor + ".in").c_str(), O_RDWR | O_CLOEXEC);
  // Because our side holds both directions of each FIFO, a read here never reports an end of file
  // when QEMU goes; readLine learns of that from qemuRunning instead.
  guest.monitorOut = ::open((monitor + ".out").c_str(), O_RDWR | O_CLOEXEC);
  if (guest.monitorIn < 0 || guest.monitorOut < 0) return "the monitor's FIFOs could not be opened";

  // The greeting and the ready line share this one deadline, while the command between them has
  // its own from monitorCommand.
  const auto deadline = Clock::now() + std::chrono::milliseconds(guestBootMs);
  std::string line;
  bool greeted = false;
  while (!greeted && readLine(guest, guest.monitorOut, guest.monitorRead, deadline, line)) {
    greeted = line.find("\"QMP\"") != std::string::npos;
  }
  // QMP starts in a negotiation mode and accepts other commands only after qmp_capabilities, so
  // this must succeed before any key can be sent.
  if (!greeted || !monitorCommand(guest, R"({"execute": "qmp_capabilities"})")) return "QEMU's monitor did not answer";
  // Serial lines that come before the ready line are dropped.
  while (readLine(guest, guest.serialOut, guest.serialRead, deadline, line)) {
    if (line.rfind("@ready", 0) == 0) return "";
  }
  return "the guest did not become ready";
}

bool askGuest(Guest& guest, const std::string& command, std::string& answer, int timeoutMs) {
  if (!writeAll(guest.serialIn, command + "\n")) return false;
  const std::string tag = "@" + command;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (std::string line; readLine(guest, guest.serialOut, guest.serialRead, deadline, line);) {
    // Lines with another tag are skipped, which also discards a late answer to a different command
    // that had timed out.
    if (line.rfind(tag, 0) != 0) continue;
    // For "screen" the tag "@screen" has 7 characters, so the answer starts at offset 8, past the
    // space. A line that is only the tag gives "".
    answer = line.size() > tag.size() ? line.substr(tag.size() + 1) : "";
    return true;
  }
  return false;
}

bool readConsole(Guest& guest, ConsoleCells& console) {
  std::string answer;
  if (!askGuest(guest, "screen", answer)) return false;
  const size_t space = answer.find(' ');
  if (space == std::string::npos) return false;
  // The guest's clock comes in hundredths of a second: an answer starting with "1234 " means 12340
  // ms.
  console.uptimeMs = std::stoll(answer.substr(0, space)) * 10;
  const std::vector<uint8_t> bytes = fromHex(answer.substr(space + 1));
  // The data of /dev/vcsa1 starts with four bytes: rows, columns and the cursor's column and row.
  // The cursor is not kept.
  if (bytes.size() < 4) return false;
  console.rows = bytes[0];
  console.columns = bytes[1];
  console.cells.assign(bytes.begin() + 4, bytes.end());
  // A cut-off answer fails here: 25 rows of 80 columns need 2 * 25 * 80 = 4000 bytes after the
  // header. `console` has been overwritten by then, so its contents count only when this returns
  // true.
  return console.cells.size() == static_cast<size_t>(2 * console.rows * console.columns);
}

bool programSleeps(Guest& guest, int64_t& uptimeMs, long long& sleeps) {
  std::string answer;
  if (!askGuest(guest, "sleeps", answer)) return false;
  std::istringstream fields(answer);
  int64_t centiseconds = 0;
  // An answer of "123456 78" gives 1234560 ms and 78 sleeps. `uptimeMs` is left alone unless both
  // numbers were read.
  if (!(fields >> centiseconds >> sleeps)) return false;
  uptimeMs = centiseconds * 10;
  return true;
}

bool typeOnGuest(Guest& guest, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    // The name is pasted into the JSON as it is, so it must be a plain QEMU key name. Waiting for
    // each return keeps the keys in order, but it shows only that QEMU took the key, not that the
    // program has handled it. After a failure, the keys before it stay typed.
    if (!monitorCommand(guest, R"({"execute": "send-key", "arguments": {"keys": [{"type": "qcode", "data": ")" + key +
                                   R"("}]}})")) {
      return false;
    }
  }
  return true;
}

// A key pressed here stays down until a second call with `down` false. To type with Shift held,
// press "shift" here, call typeOnGuest, then release "shift".
bool keyOnGuest(Guest& guest, const std::string& key, bool down) {
  return monitorCommand(guest, std::string(R"({"execute": "input-send-event", "arguments": {"events": [{"type": "key", )") +
                                   R"("data": {"down": )" + (down ? "true" : "false") +
                                   R"(, "key": {"type": "qcode", "data": ")" + key + R"("}}}]}})");
}

std::string guestLogs(const Guest& guest) {
  // The folder's name is empty before a boot and after stopGuest, when there are no logs to show.
  if (guest.dir.empty()) return "";
  const fs::path dir = guest.dir;
  return "the kernel's log ends:\n" + tail(dir / "kernel.log", 3000) + "\nQEMU said:\n" + tail(dir / "qemu.log", 1000);
}

void stopGuest(Guest& guest) {
  // QEMU is killed and reaped before the folder goes, because its logs and FIFOs are in there.
  if (guest.pid > 0) {
    ::kill(guest.pid, SIGKILL);
    ::waitpid(guest.pid, nullptr, 0);
    guest.pid = -1;
  }
  // Looping over pointers lets each field be set back to -1, so a repeated call closes nothing
  // twice.
  for (int* fd : {&guest.serialIn, &guest.serialOut, &guest.monitorIn, &guest.monitorOut}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  std::error_code ignored;
  // With the error code given, a file that cannot be removed does not throw out of a test's
  // clean-up.
  if (!guest.dir.empty()) fs::remove_all(guest.dir, ignored);
  guest.dir.clear();
}

}  // namespace e2e
