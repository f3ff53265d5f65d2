// Slow links: the Scroll Compiler of the sample game run in the real program, through a
// pseudo-terminal (TERM=xterm-256color) and through --door on a socket pair, with a reader at
// the other end that takes the output at 9,600 or 115,200 bit/s (8N1, as a modem line does)
// or as fast as it can, and shows it in a model terminal that answers cursor position
// requests (tests/support/terminal_model.h). Figures, each as the terminal sees it:
//   first frame               start to the main screen whole
//   Y to the last tally       the answer Y to the last room's tally whole on the screen
//   tally shown               how long that tally stays before the main menu's first bytes
//                             replace it (the closing pause of 2 s, as the operator sees it)
//   Down at the return        Down typed as the program is back at the main menu (its
//                             closing pause over, as its system calls show), to the bar
//                             moved: the figure measured before the pacing
//   Down to the bar           Down typed once the main menu is whole at the terminal, to
//                             the bar moved
// Also on a lossy link: the pty at 9,600 bit/s whose terminal loses one answer to a cursor
// position request (the second after the answer Y), as SSH or telnet over a lossy network.
// Each beside the same with VORLANE_PACING=off (every frame sent at once, as before the
// pacing), the figures measured before it (the anchors quoted from the change's notes) and
// the goals. Then the unpaced pty: the compile no slower than without the pacing, and the
// rooms still seen passing. The runs without the pacing at 9,600 bit/s take minutes;
// --quick leaves them out (their anchors stand alone then).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "compiler/scroll_compiler.h"
#include "console/console.h"
#include "shell/context.h"
#include "shell/main_menu.h"
#include "codec/renderer.h"
#include "support/program_screen.h"
#include "support/terminal_model.h"
#include "codec/terminal_profile.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::TerminalModel;

constexpr double stageTimeoutMs = 240000;  // the unpaced compile at 9,600 bit/s takes minutes
constexpr size_t pieceBytes = 1;           // how often the reader looks at the model
constexpr int unthrottledRuns = 5;
const std::string down = "\x1b[B", enter = "\r";

struct Figures {
  double firstFrame = -1, compile = -1, tallyShown = -1, keyAtReturn = -1, keyToBar = -1;  // ms, -1: never seen
  int roomsSeen = 0;
};

// What the terminal must show at each step, from the same flows on the script end.
struct Screens {
  screen::Screen menu, compiled, menuDown, menuDownDown;
};

screen::Screen afterKeys(const std::vector<std::string>& keys) { return testing_support::screenAfterKeys(keys); }

Screens expectedScreens(const fs::path& game) {
  const fs::path before = fs::current_path();
  fs::current_path(game);
  Screens s;
  const std::string d = screen::extendedKey(screen::scan::down);
  s.menu = afterKeys({});
  console::Console c = console::scriptConsole();
  compiler::compileRooms(c);
  s.compiled = c.screen;
  s.menuDown = afterKeys({d, d, "\r", "Y", "\r", d});
  s.menuDownDown = afterKeys({d, d, "\r", "Y", "\r", d, d});
  fs::current_path(before);
  return s;
}

// The program at the other end of a pty or a socket pair, and the reader that drains it.
struct Link {
  pid_t pid = -1;
  int fd = -1;
  double bytesPerMs = 0;  // 0: as fast as it reads
  TerminalModel model;
  codec::TerminalProfile profile;
  Clock::time_point start = Clock::now();
  Clock::time_point refilled = Clock::now();
  double allowance = 0;
  std::string unread;  // read from the link, not yet shown in the model
};

double msSince(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

void childEnvironment(bool paced) {
  ::unsetenv("COLORTERM");
  ::unsetenv("VORLANE_REP");
  if (paced) {
    ::unsetenv("VORLANE_PACING");
  } else {
    ::setenv("VORLANE_PACING", "off", 1);
  }
}

Link startOnPty(const fs::path& game, bool paced) {
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  Link link;
  link.pid = ::forkpty(&link.fd, nullptr, nullptr, &size);
  if (link.pid == 0) {
    if (::chdir(game.c_str()) != 0) _exit(127);
    ::setenv("TERM", "xterm-256color", 1);
    childEnvironment(paced);
    ::execl(VORLANE_BINARY, VORLANE_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  codec::ProfileInputs in;
  in.term = "xterm-256color";
  link.profile = codec::chooseProfile(in).profile;
  link.model.repeatAllowed = true;
  link.model.answersCursorRequests = true;
  return link;
}

Link startOnSocket(const fs::path& game, bool paced) {
  int ends[2];
  Link link;
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return link;
  link.pid = ::fork();
  if (link.pid == 0) {
    ::setsid();
    ::close(ends[0]);
    if (::chdir(game.c_str()) != 0) _exit(127);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(ends[1], 0);
    ::dup2(ends[1], 1);
    ::dup2(null, 2);
    ::unsetenv("TERM");
    childEnvironment(paced);
    ::execl(VORLANE_BINARY, VORLANE_BINARY, "--door", static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(ends[1]);
  link.fd = ends[0];
  codec::ProfileInputs in;
  in.door = true;
  link.profile = codec::chooseProfile(in).profile;
  link.model.charset = codec::Charset::Cp437;
  link.model.boldAllowed = true;
  return link;
}

void type(const Link& link, const std::string& keys) {
  if (::write(link.fd, keys.data(), keys.size()) < 0) std::perror("write");
}

// Takes what the link carries, at its rate, into the model (answering its requests) until
// `done` holds for the model; the time it held, in ms since the start, or -1 after the
// timeout or at the end of the connection. `watch` sees the model after every read.
double drainUntil(Link& link, const std::function<bool(const TerminalModel&)>& done,
                  const std::function<void(const TerminalModel&)>& watch = nullptr,
                  const std::function<void()>& tick = nullptr) {
  const double until = msSince(link.start) + stageTimeoutMs;
  // A line moves a few bytes at a time and stores up nothing while it is idle.
  const double chunk = std::max(1.0, link.bytesPerMs * 16);
  link.refilled = Clock::now();
  link.allowance = 0;
  for (;;) {
    // On a slow line looked at after every byte: a screen that stands whole only between
    // two bytes of one read counts too (and stands for no time at all). As fast as it
    // reads, a whole read at a time, as a local terminal takes it.
    while (!link.unread.empty()) {
      const size_t piece = link.bytesPerMs > 0 ? std::min(pieceBytes, link.unread.size()) : link.unread.size();
      testing_support::feed(link.model, link.unread.substr(0, piece));
      link.unread.erase(0, piece);
      if (!link.model.answers.empty()) {
        type(link, link.model.answers);
        link.model.answers.clear();
      }
      if (watch) watch(link.model);
      if (done(link.model)) return msSince(link.start);
    }
    if (done(link.model)) return msSince(link.start);
    if (msSince(link.start) >= until) return -1;
    if (tick) tick();
    size_t want = 65536;
    if (link.bytesPerMs > 0) {
      link.allowance = std::min(chunk, link.allowance + msSince(link.refilled) * link.bytesPerMs);
      link.refilled = Clock::now();
      if (link.allowance < chunk) {
        ::poll(nullptr, 0, std::max(1, static_cast<int>((chunk - link.allowance) / link.bytesPerMs)));
        continue;
      }
      want = static_cast<size_t>(link.allowance);
    }
    struct pollfd in {link.fd, POLLIN, 0};
    if (::poll(&in, 1, 50) <= 0) continue;
    char buffer[65536];
    const ssize_t got = ::read(link.fd, buffer, std::min(want, sizeof buffer));
    if (got <= 0) return -1;
    link.allowance -= static_cast<double>(got);
    link.unread.append(buffer, static_cast<size_t>(got));
  }
}

// Whether the model shows the screen, as a terminal of the link's profile shows it: the
// screen drawn once by the renderer into a model of its own, then compared cell by cell
// (a blank by its background alone), cheap enough to be asked after every byte.
std::function<bool(const TerminalModel&)> shows(const Link& link, const screen::Screen& screen) {
  codec::RenderState state;
  state.profile = link.profile;
  TerminalModel target = link.model;
  target.faults.clear();
  testing_support::feed(target, codec::renderFrame(state, screen, false));
  return [cells = target.cells](const TerminalModel& m) {
    for (size_t row = 0; row < cells.size(); ++row) {
      for (size_t column = 0; column < cells[row].size(); ++column) {
        const testing_support::ModelCell& want = cells[row][column];
        const testing_support::ModelCell& got = m.cells[row][column];
        if (got.code != want.code || got.bg != want.bg) return false;
        if (want.code != ' ' && (got.fg != want.fg || got.blink != want.blink)) return false;
      }
    }
    return true;
  };
}

// The timeout of the poll the program waits in now, in ms (-1: none); -2 when it waits in no
// poll (it runs, or writes).
int pollTimeoutOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, fds, count, timeout;
  if (!(in >> number >> fds >> count >> timeout) || number != std::to_string(SYS_poll)) return -2;
  return static_cast<int>(static_cast<int32_t>(std::stoull(timeout, nullptr, 16)));
}

// When the program is back at the main menu after the compile: its closing pause of 2 s
// waits in poll with what is left of it as the limit, so the first such wait tells when the
// pause ends. Down is typed then.
struct ReturnWatch {
  pid_t pid;
  Link* link;
  Clock::time_point sampled = Clock::now();
  double returnsAtMs = -1;  // when the pause ends, -1 while not seen
  double typedAtMs = -1;    // when Down was typed

  void operator()() {
    if (typedAtMs >= 0 || msSince(sampled) < 5) return;
    sampled = Clock::now();
    if (returnsAtMs < 0) {
      const int timeout = pollTimeoutOf(pid);
      if (timeout >= 1000 && timeout <= 2000) returnsAtMs = msSince(link->start) + timeout + 20;
    } else if (msSince(link->start) >= returnsAtMs) {
      type(*link, down);
      typedAtMs = msSince(link->start);
    }
  }
};

// One run: the compile from the main menu, Down as the program is back at the menu, and
// Down once the menu is whole at the terminal.
Figures run(Link link, const Screens& screens, double bitsPerSecond, bool lossy = false) {
  link.bytesPerMs = bitsPerSecond / 10000.0;
  Figures f;
  f.firstFrame = drainUntil(link, shows(link, screens.menu));
  type(link, down + down + enter);  // Scroll Compiler
  drainUntil(link, [](const TerminalModel& m) { return testing_support::shows(m, "Do you wish to Continue"); });
  // A lossy link loses one answer: the second request's after the answer Y.
  if (lossy) link.model.losesAnswer = link.model.cursorRequests + 2;
  type(link, "Y" + enter);
  const double answered = msSince(link.start);
  std::set<std::string> rooms;
  const auto noteRoom = [&rooms](const TerminalModel& m) {
    const std::string name = testing_support::rowCodes(m, 1).substr(49, 7);
    if (name.size() == 7 && name.compare(3, 4, ".ans") == 0) rooms.insert(name);
  };
  ReturnWatch atReturn{link.pid, &link};
  const std::function<void()> tick = [&atReturn] { atReturn(); };
  const double tally = drainUntil(link, shows(link, screens.compiled), noteRoom, tick);
  f.roomsSeen = static_cast<int>(rooms.size());
  if (tally >= 0) {
    f.compile = tally - answered;
    const auto isTally = shows(link, screens.compiled);
    const double replaced = drainUntil(link, [&isTally](const TerminalModel& m) { return !isTally(m); }, nullptr, tick);
    if (replaced >= 0) f.tallyShown = replaced - tally;
    const double moved = drainUntil(link, shows(link, screens.menuDown), nullptr, tick);
    if (moved >= 0 && atReturn.typedAtMs >= 0) {
      f.keyAtReturn = moved - atReturn.typedAtMs;
      type(link, down);
      const double typed = msSince(link.start);
      const double movedAgain = drainUntil(link, shows(link, screens.menuDownDown));
      if (movedAgain >= 0) f.keyToBar = movedAgain - typed;
    }
  }
  ::kill(link.pid, SIGKILL);
  ::waitpid(link.pid, nullptr, 0);
  ::close(link.fd);
  return f;
}

std::string seconds(double ms) {
  if (ms < 0) return "not seen";
  char text[32];
  std::snprintf(text, sizeof text, ms < 1000 ? "%.0f ms" : "%.1f s", ms < 1000 ? ms : ms / 1000);
  return text;
}

void line(const char* what, double paced, double unpaced, bool unpacedRun, const char* before, const char* goal,
          bool met) {
  std::printf("  %-26s %10s %12s %14s   %-10s %s\n", what, seconds(paced).c_str(),
              unpacedRun ? seconds(unpaced).c_str() : "-", before, goal, goal[0] != '\0' ? (met ? "met" : "MISSED") : "");
}

struct Anchors {
  const char* firstFrame;
  const char* compile;
  const char* tallyShown;
  const char* keyAtReturn;
  const char* keyToBar = "";
};

void report(const char* name, const Figures& paced, const Figures& unpaced, bool unpacedRun, const Anchors& before,
            bool goals) {
  std::printf("%s\n", name);
  line("first frame", paced.firstFrame, unpaced.firstFrame, unpacedRun, before.firstFrame, "", true);
  line("Y to the last tally", paced.compile, unpaced.compile, unpacedRun, before.compile, goals ? "<= 6 s" : "",
       paced.compile >= 0 && paced.compile <= 6000);
  line("tally shown", paced.tallyShown, unpaced.tallyShown, unpacedRun, before.tallyShown, goals ? ">= 1.8 s" : "",
       paced.tallyShown >= 1800);
  line("Down at the return", paced.keyAtReturn, unpaced.keyAtReturn, unpacedRun, before.keyAtReturn, "", true);
  line("Down to the bar", paced.keyToBar, unpaced.keyToBar, unpacedRun, before.keyToBar, goals ? "<= 1.5 s" : "",
       paced.keyToBar >= 0 && paced.keyToBar <= 1500);
}

// The median compile time and rooms seen of some runs.
Figures median(std::vector<Figures> runs) {
  const size_t middle = runs.size() / 2;
  std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.compile < b.compile; });
  Figures f = runs[middle];
  std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.roomsSeen < b.roomsSeen; });
  f.roomsSeen = runs[middle].roomsSeen;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  char scratch[] = "/tmp/vorlane-bench-slow-XXXXXX";
  if (::mkdtemp(scratch) == nullptr) return 1;
  const fs::path game = scratch;
  fs::copy(fs::path(VORLANE_SOURCE_DIR) / "examples" / "game", game, fs::copy_options::recursive);
  const Screens screens = expectedScreens(game);

  std::printf("slow links: the sample game's compile, the reader a model terminal draining at the rate\n");
  std::printf("  %-26s %10s %12s %14s   %-10s\n", "", "paced", "unpaced", "before", "goal");
  struct Case {
    const char* name;
    bool door;
    double bits;
    Anchors before;
    bool goals;
    bool lossy = false;  // one answer lost on the way back
  };
  const Case cases[] = {
      {"pty at 9,600 bit/s", false, 9600, {"1.8 s", "83.9 s", "lost", "11.8 s"}, true},
      // Before the answers named their requests, every frame after the lost answer waited
      // its full release.
      {"pty at 9,600 bit/s, one answer lost", false, 9600, {"", "1.3 s", "5.2 s", "7.2 s", "1.3 s"}, true, true},
      {"--door at 9,600 bit/s", true, 9600, {"2.2 s", "58.8 s", "lost", "59.1 s"}, true},
      {"pty at 115,200 bit/s", false, 115200, {"", "7.2 s", "", ""}, false},
      {"--door at 115,200 bit/s", true, 115200, {"", "4.9 s", "", ""}, false},
  };
  for (const Case& c : cases) {
    const auto start = [&](bool paced) { return c.door ? startOnSocket(game, paced) : startOnPty(game, paced); };
    const Figures paced = run(start(true), screens, c.bits, c.lossy);
    const bool unpacedRun = (!quick || c.bits > 9600) && !c.lossy;
    const Figures unpaced = unpacedRun ? run(start(false), screens, c.bits) : Figures{};
    report(c.name, paced, unpaced, unpacedRun, c.before, c.goals);
  }

  // As fast as the reader takes it: a local terminal. Milliseconds, so the medians of a few
  // runs each, alternating.
  std::vector<Figures> pacedRuns, unpacedRuns;
  for (int i = 0; i < unthrottledRuns; ++i) {
    pacedRuns.push_back(run(startOnPty(game, true), screens, 0));
    unpacedRuns.push_back(run(startOnPty(game, false), screens, 0));
  }
  const Figures paced = median(pacedRuns), unpaced = median(unpacedRuns);
  std::printf("pty, unthrottled (medians of %d runs)\n", unthrottledRuns);
  std::printf("  %-26s %10s %12s   goal: no slower than unpaced  %s\n", "Y to the last tally", seconds(paced.compile).c_str(),
              seconds(unpaced.compile).c_str(),
              paced.compile >= 0 && paced.compile <= std::max(unpaced.compile, 1.0) * 1.1 ? "met" : "MISSED");
  std::printf("  %-26s %10d %12d   of 101: the rooms still pass\n", "rooms seen on the way", paced.roomsSeen,
              unpaced.roomsSeen);
  fs::remove_all(game);
  return 0;
}
