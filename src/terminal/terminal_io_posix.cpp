// Raw mode, tty writes, the window size and the signal handlers of the terminal end.
#include "terminal/terminal_io_posix.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#ifdef __linux__
#include <linux/sockios.h>
#endif
#include <unistd.h>

#include "terminal/terminal.h"  // monotonicMs, the one clock

namespace terminal::tty {

namespace {

struct termios savedMode;     // the terminal's mode before raw mode
bool modeSaved = false;

int wakePipe[2] = {-1, -1};   // the handlers write a byte here to wake a poll
int savedOutputFlags = -1;    // the output's file flags before holdOutputNonBlocking, -1 none

volatile sig_atomic_t endingSignal = 0;
volatile sig_atomic_t suspendNoted = 0;
volatile sig_atomic_t resizeNoted = 0;

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void noteSignal(int signal) {
  const int savedErrno = errno;
  if (signal == SIGTSTP) {
    suspendNoted = 1;
  } else if (signal == SIGWINCH || signal == SIGCONT) {
    resizeNoted = 1;
  } else if (endingSignal == 0) {
    endingSignal = signal;
  }
  if (wakePipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wakePipe[1], &byte, 1);
  }
  errno = savedErrno;
}

void drainWakePipe() {
  char drain[64];
  while (wakePipe[0] >= 0 && ::read(wakePipe[0], drain, sizeof drain) > 0) {
  }
}

void setHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // file operations elsewhere never see EINTR
  sigaction(signal, &action, nullptr);
}

void makeWakePipe() {
  if (wakePipe[0] >= 0) return;
  if (::pipe(wakePipe) != 0) return;
  for (const int fd : wakePipe) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

}  // namespace

int openReader(int fd) {
  if (::isatty(fd) == 0) return -1;
  char name[256];
  if (::ttyname_r(fd, name, sizeof name) != 0) return -1;
  return ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool enterRawMode(int fd, bool door) {
  struct termios mode;
  if (::tcgetattr(fd, &mode) != 0) return false;
  if (!modeSaved) {
    savedMode = mode;
    modeSaved = true;
  }
  // Input: bytes as typed; CR stays CR (Enter is told from Ctrl-J by the decoder anyway),
  // no XON/XOFF so Ctrl-S and Ctrl-Q are keys, no stripping of the eighth bit (UTF-8).
  mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  // Output: no processing, so a line feed is only a line feed in the renderer's moves.
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // No echo, no line editing, no Ctrl-V; ISIG stays for Ctrl-C and Ctrl-Z.
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  mode.c_lflag |= ISIG;
  mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  mode.c_cflag |= CS8;
  mode.c_cc[VQUIT] = _POSIX_VDISABLE;  // Ctrl-\ is a key, not a core dump with the terminal raw
  if (door) mode.c_cc[VSUSP] = _POSIX_VDISABLE;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return ::tcsetattr(fd, TCSADRAIN, &mode) == 0;
}

void leaveRawMode(int fd) {
  if (modeSaved) ::tcsetattr(fd, TCSADRAIN, &savedMode);
}

Written writeAll(int fd, const std::string& bytes, int64_t stallLimitMs) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote > 0) {
      done += static_cast<size_t>(wrote);
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The limit counts from the last byte taken: a slow reader is no stalled one.
      if (!awaitDrain(fd, stallLimitMs)) return endingSignalNoted() ? Written::Ending : Written::Stalled;
    } else {
      return Written::Gone;  // EIO, EPIPE: the terminal has gone
    }
  }
  return Written::All;
}

bool awaitDrain(int fd, int64_t limitMs) {
  const int64_t deadline = limitMs < 0 ? -1 : monotonicMs() + limitMs;
  for (;;) {
    if (endingSignalNoted()) return false;
    struct pollfd fds[2] = {{fd, POLLOUT, 0}, {wakePipe[0], POLLIN, 0}};
    const int64_t left = deadline < 0 ? -1 : std::max<int64_t>(0, deadline - monotonicMs());
    const int ready = ::poll(fds, wakePipe[0] >= 0 ? 2 : 1, static_cast<int>(std::min<int64_t>(left, INT_MAX)));
    if (ready > 0 && fds[0].revents != 0) return true;  // room, or an error the write will tell
    if (ready == 0 && left == 0) return false;
    // A signal woke the wait: only a terminating one ends it (a resize waits for the frame).
    if (ready > 0 && (fds[1].revents & POLLIN) != 0 && !endingSignalNoted()) drainWakePipe();
  }
}

void holdOutputNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_NONBLOCK) != 0) return;
  savedOutputFlags = flags;
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

void releaseOutputNonBlocking(int fd) {
  if (savedOutputFlags < 0) return;
  ::fcntl(fd, F_SETFL, savedOutputFlags);
  savedOutputFlags = -1;
}

namespace {

// SIOCOUTQ: the bytes in a socket's send queue (for a local socket, those the other end has
// not read yet).
bool askQueue(int fd, int& bytes) {
#ifdef SIOCOUTQ
  return ::ioctl(fd, SIOCOUTQ, &bytes) == 0;
#else
  (void)fd;
  (void)bytes;
  return false;
#endif
}

}  // namespace

LinkGauge linkGauge(int fd) {
  struct stat about {};
  if (::fstat(fd, &about) != 0) return LinkGauge::None;
  int bytes = 0;
  if (S_ISSOCK(about.st_mode)) return askQueue(fd, bytes) ? LinkGauge::Queue : LinkGauge::None;
  return ::isatty(fd) != 0 ? LinkGauge::Answers : LinkGauge::None;
}

int64_t queuedBytes(int fd) {
  int bytes = 0;
  return askQueue(fd, bytes) ? bytes : 0;
}

bool windowSize(int fd, int& rows, int& columns) {
  struct winsize size {};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

bool linuxShiftDown(int fd, bool& known) {
  known = false;
#ifdef TIOCLINUX
  // TIOCLINUX 6 (TIOCL_GETSHIFTSTATE): the console's shift state, a bit per modifier;
  // bit 0 is either Shift, bits 4 and 5 the left and the right one.
  char state = 6;
  if (::ioctl(fd, TIOCLINUX, &state) != 0) return false;
  known = true;
  return (static_cast<unsigned char>(state) & 0x31) != 0;
#else
  (void)fd;
  return false;
#endif
}

void installSignalHandlers() {
  makeWakePipe();
  for (const int signal : endingSignals) setHandler(signal, noteSignal);
  setHandler(SIGTSTP, noteSignal);
  setHandler(SIGWINCH, noteSignal);
  setHandler(SIGCONT, noteSignal);
  // A terminal that goes away shows as EPIPE or EIO on the write, not as a killing signal.
  ::signal(SIGPIPE, SIG_IGN);
}

void installEndingSignalHandlers() {
  for (const int signal : endingSignals) setHandler(signal, noteSignal);
}

void removeSignalHandlers() {
  for (const int signal : endingSignals) ::signal(signal, SIG_DFL);
  ::signal(SIGTSTP, SIG_DFL);
  ::signal(SIGWINCH, SIG_DFL);
  ::signal(SIGCONT, SIG_DFL);
}

int wakeFd() { return wakePipe[0]; }

Signals takeSignals() {
  drainWakePipe();
  Signals noted;
  noted.ending = endingSignal;
  noted.suspend = suspendNoted != 0;
  noted.resize = resizeNoted != 0;
  suspendNoted = 0;
  resizeNoted = 0;
  return noted;
}

bool signalsNoted() { return endingSignal != 0 || suspendNoted != 0 || resizeNoted != 0; }

bool endingSignalNoted() { return endingSignal != 0; }

int endingSignalNumber() { return endingSignal; }

void suspendSelf() {
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  ::raise(SIGTSTP);  // stops here until continued
  setHandler(SIGTSTP, noteSignal);
}

}  // namespace terminal::tty
