// linkscrl.dat and report.lst: the links from each scroll symbol (room and screen
// position) to its clue number, shared byte for byte with the door game, and the
// operator's plain-text report of the same links.
//
// A run replaces both files safely (common/files/file_replacement.h): the new files take the old
// ones' places only when the run is complete, so a run cut off by a hang-up, a kill or a
// power loss leaves the previous files whole and the door game never reads half a table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/file_replacement.h"
#include "console/console.h"

namespace compiler {

// The mark of a scroll in a room picture (code page 437's "approximately equal").
constexpr uint8_t scrollSymbol = 247;

struct ScrollLink {
  int room = 0;            // 0-100
  int row = 0;             // 1-13
  int column = 0;          // 1-40
  int clueNumber = 0;      // 1 and up: the place in the order of finding (past 32767 too)
};

// The five lines that open every linkscrl.dat. Lines 2-5 are a column legend read
// downwards: "Room", "row-", "col-" and "###" over the fields of a link line.
constexpr std::array<std::string_view, 5> LinkFileHeader = {
    "Link Scrolls/room data file", "RRRrrcc###", "ooooooo", "ooowwll", "mmm----"};

constexpr const char* linkFileName = "linkscrl.dat";
constexpr const char* reportFileName = "report.lst";

// "0" repeated `width` times followed by the digits of n, of which the last `width`
// characters: zeroPadded(7, 3) is "007", zeroPadded(1234, 3) is "234".
std::string zeroPadded(long long n, int width);

// The room's picture file: zeroPadded(room, 3) followed by ".ans".
std::string roomFileName(int room);

// The 10 digits of a link line, without line end.
std::string linkLine(const ScrollLink& link);
// The 39 characters of a report line, without line end.
std::string reportLine(const ScrollLink& link);

// The first line of linkscrl.dat whose last three characters equal `key`, each line read
// by the item rule of a prompted line; nothing when no line matches or the file is
// missing.
std::optional<std::string> findLink(const std::string& key);

// The lines of a link file as its readers take them, a byte at a time. The file may come
// from a text editor: CR, LF and CR LF each end a line, a last line needs no line end, and
// a Ctrl-Z ends the file as it does for DOS programs. Each line is read as one item of a
// prompted line (leading and trailing blanks dropped, up to a comma).
struct LinkLineReading {
  std::string line;      // the line so far
  bool afterCr = false;  // a LF right after a CR ends no second line
  bool ended = false;    // a Ctrl-Z was met: the rest is not read
};
// Takes one byte; true when it ended a line, whose item is then in `item`.
bool readLinkByte(LinkLineReading& reading, char ch, std::string& item);
// At the end of the bytes: true when a last line without a line end is left, in `item`.
bool endLinkLines(LinkLineReading& reading, std::string& item);

// The bytes a run that finds `links` leaves in linkscrl.dat: the header lines, then one
// link line each, every line ended by CR LF.
std::string linkFileText(const std::vector<ScrollLink>& links);
// The bytes it leaves in report.lst: one report line each, ended by CR LF.
std::string reportText(const std::vector<ScrollLink>& links);

// The two output files of one compile run, open from createLinkFiles to closeLinkFiles,
// each replaced safely (common/files/file_replacement.h).
struct LinkFiles {
  common::FileReplacement links;   // becomes linkscrl.dat
  common::FileReplacement report;  // becomes report.lst
};

// Opens both temporary files and writes the header lines to the link file, the terminal
// serviced while the files are made (console/file_work.h).
LinkFiles createLinkFiles(console::Console& c);
// Appends reportLine(link) to the report, then linkLine(link) to the link file.
void writeLink(LinkFiles& files, const ScrollLink& link);
// Writes what is left of both files, flushes them to the disk and puts them in place of
// linkscrl.dat and report.lst, the terminal serviced meanwhile (console/file_work.h). A run
// ended during the flushes (ProgramEnd) throws before the files are in place, and the
// caller's abandonLinkFiles leaves both old files whole.
void closeLinkFiles(console::Console& c, LinkFiles& files);
// A run that cannot finish: the temporary files are removed and the old files stay whole.
void abandonLinkFiles(LinkFiles& files);

}  // namespace compiler
