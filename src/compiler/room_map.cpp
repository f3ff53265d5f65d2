/*
 * Draws and scans the rooms into a GameMap, then turns that map into HTML text for an index page
 * and for single room pages. drawMapRooms fills in the rooms, the tally and the scroll count; the
 * file links, clue texts and differences are the caller's to set, with cellDifferences giving the
 * last in the form the pages need. mapIndexPage and mapRoomPage only read the map, so it has to be
 * complete before they run. On a room page the marks on the picture link to sections of the panel
 * beside it, and both sides build the fragment names from the same lists.
 */
#include "compiler/room_map.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include "common/files/file_failure.h"
#include "console/picture_drawing.h"
#include "screen/cp437_text.h"
#include "screen/sauce.h"
#include "screen/screen_html.h"

namespace compiler {

namespace {

// File text (code page 437) as safe HTML text: every code through the code page's table,
// so no byte of a file ever reaches the page as markup or as a control character.
std::string shownText(const std::string& codes) { return screen::htmlEscaped(screen::utf8FromCp437(codes)); }

// Only trailing spaces go; leading ones stay, since they place the text inside the pre block.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string plural(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Clue numbers start at 1 and map.clues at 0. With 3 clues loaded, clue 3 reads index 2, while
// clues 0 and 4 give the note. The test for less than 1 comes first, so a negative number is never
// cast to a huge size_t.
std::string clueLinesHtml(const GameMap& map, int clue) {
  if (clue < 1 || static_cast<size_t>(clue) > map.clues.size()) {
    return "<p class=\"note\">clue.dat holds no clue " + std::to_string(clue) + ": the game shows nothing here.</p>";
  }
  std::string html = "<pre class=\"clue\">";
  for (const std::string& line : map.clues[static_cast<size_t>(clue - 1)]) html += shownText(trimmed(line)) + "\n";
  return html + "</pre>";
}

// The kind of change is part of the match, so a caller asks for each kind it handles. The pointer
// leads into map.differences and holds only while that vector is unchanged; nullptr means no such
// change in the cell.
const CellDifference* differenceAt(const GameMap& map, int room, int row, int column, LinkChange change) {
  for (const CellDifference& d : map.differences) {
    if (d.change == change && d.room == room && d.row == row && d.column == column) return &d;
  }
  return nullptr;
}

std::string place(int row, int column) { return "row " + std::to_string(row) + ", column " + std::to_string(column); }

// The vl-changed and vl-added rules match the class names that roomMarks gives its cells, so a
// rename has to be made in both places.
const char* pageStyle =
    "body{background:#111;color:#DDD;font-family:sans-serif;margin:1em}\n"
    "a{color:#5FF}\nh1{font-size:1.3em;margin:.2em 0}\n"
    "nav{margin:.5em 0}\nnav a,nav span{margin-right:1.2em}\n"
    ".room{display:flex;flex-wrap:wrap;gap:1.5em;align-items:flex-start}\n"
    ".scrolls{max-width:34em}\n.scrolls section{margin-bottom:1em}\n.scrolls h2{font-size:1em;margin:0}\n"
    "pre.clue{font-family:\"DejaVu Sans Mono\",monospace;background:#000;color:#FF5;padding:.3em;margin:.2em 0}\n"
    ".note{color:#FA5}\n.vl-changed{outline:2px dashed #F5F}\n.vl-added{outline:2px dotted #5F5}\n"
    ".grid{display:flex;flex-wrap:wrap;gap:.8em}\n"
    ".grid .tile{display:block;width:150px;text-decoration:none;color:#DDD;font-size:.8em}\n"
    ".grid .vl-cells{font-size:3px;line-height:3px}\n"
    ".grid .missing{width:144px;height:75px;border:1px dashed #555;display:flex;align-items:center;"
    "justify-content:center;color:#888}\n"
    "table.tally td,table.tally th{padding:0 .6em;text-align:right}\n";

// Escapes the title itself, so callers pass plain text; text escaped beforehand would show its
// entities.
std::string pageStart(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width\">\n<title>" +
         screen::htmlEscaped(title) + "</title>\n<style>\n" + pageStyle + screen::cellStyle() +
         "</style>\n</head>\n<body>\n";
}

const char* pageEnd = "</body>\n</html>\n";

std::string roomName(const MapRoom& room) { return roomFileName(room.room).substr(0, 3); }

// Error 0 on a picture that was not drawn carries no reason to show, so it is worded as missing,
// like ENOENT.
std::string missingText(const MapRoom& room) {
  if (room.picture.error == ENOENT || room.picture.error == 0) return roomFileName(room.room) + " is missing";
  return roomFileName(room.room) + " cannot be read (" + common::fileErrorText(room.picture.error) + ")";
}

// Keeps the order of map.fileLinks. roomMarks and scrollsPanel both number the links by their
// position in this result, so the order must be the same for both.
std::vector<ScrollLink> fileLinksOf(const GameMap& map, int room) {
  std::vector<ScrollLink> links;
  for (const ScrollLink& link : map.fileLinks) {
    if (link.room == room) links.push_back(link);
  }
  return links;
}

// The marks on a room's picture: every cell linkscrl.dat links (changed ones marked so),
// and the cells a compile would link that the file does not.
std::vector<screen::CellMark> roomMarks(const GameMap& map, const MapRoom& room) {
  std::vector<screen::CellMark> marks;
  const std::vector<ScrollLink> links = fileLinksOf(map, room.room);
  for (size_t i = 0; i < links.size(); ++i) {
    const ScrollLink& link = links[i];
    // The target is the link's position in the room, not its clue number: the second link gives
    // #link-2, which scrollsPanel sets as the id of its second section.
    screen::CellMark mark{link.row, link.column, "vl-mark vl-link", "Scroll #" + std::to_string(link.clueNumber) + " at " +
                                                                        place(link.row, link.column),
                           "#link-" + std::to_string(i + 1)};
    if (const CellDifference* d = differenceAt(map, room.room, link.row, link.column, LinkChange::Renumbered)) {
      mark.classes += " vl-changed";
      mark.title += "; a compile would link clue " + std::to_string(d->compiledClue);
    } else if (differenceAt(map, room.room, link.row, link.column, LinkChange::Dropped) != nullptr) {
      mark.classes += " vl-changed";
      mark.title += "; a compile finds no scroll here";
    }
    marks.push_back(mark);
  }
  // Added cells are not in the file's links, so the loop above has not marked them. Their target
  // uses the compiled clue, which is distinct for each scroll because drawMapRooms counts up
  // without a reset.
  for (const CellDifference& d : map.differences) {
    if (d.change != LinkChange::Added || d.room != room.room) continue;
    marks.push_back({d.row, d.column, "vl-mark vl-added",
                     "Not in linkscrl.dat: a compile would link clue " + std::to_string(d.compiledClue) + " here",
                     "#added-" + std::to_string(d.compiledClue)});
  }
  return marks;
}

std::string scrollsPanel(const GameMap& map, const MapRoom& room) {
  std::string html = "<div class=\"scrolls\">";
  const std::vector<ScrollLink> links = fileLinksOf(map, room.room);
  if (!map.linkFileFound) html += "<p class=\"note\">linkscrl.dat is missing: no scroll is linked yet.</p>";
  // An existing file without links for this room gets this sentence; a missing file has its own
  // note above, so the two never appear together.
  if (links.empty() && map.linkFileFound) html += "<p>linkscrl.dat links no scroll in this room.</p>";
  for (size_t i = 0; i < links.size(); ++i) {
    const ScrollLink& link = links[i];
    html += "<section id=\"link-" + std::to_string(i + 1) + "\"><h2>Scroll #" + std::to_string(link.clueNumber) + " at " +
            place(link.row, link.column) + "</h2>";
    html += clueLinesHtml(map, link.clueNumber);
    if (const CellDifference* d = differenceAt(map, room.room, link.row, link.column, LinkChange::Renumbered)) {
      html += "<p class=\"note\">A compile would link clue " + std::to_string(d->compiledClue) + " here.</p>";
    } else if (differenceAt(map, room.room, link.row, link.column, LinkChange::Dropped) != nullptr) {
      html += "<p class=\"note\">A compile finds no scroll here and would drop this link.</p>";
    }
    html += "</section>";
  }
  for (const CellDifference& d : map.differences) {
    if (d.change != LinkChange::Added || d.room != room.room) continue;
    html += "<section id=\"added-" + std::to_string(d.compiledClue) + "\"><h2>Not linked yet: a scroll at " +
            place(d.row, d.column) + "</h2><p class=\"note\">A compile would link clue " + std::to_string(d.compiledClue) +
            " here:</p>" + clueLinesHtml(map, d.compiledClue) + "</section>";
  }
  return html + "</div>";
}

std::string roomNavigation(int room) {
  std::string html = "<nav>";
  // Room numbers outside the range must not reach mapPageName: zeroPadded drops the sign, so -1
  // would give 001.html, the page of another room.
  html += room > firstRoom ? "<a href=\"" + mapPageName(room - 1) + "\" rel=\"prev\">&larr; " + roomFileName(room - 1) + "</a>"
                           : std::string("<span></span>");
  html += "<a href=\"index.html\">all rooms</a>";
  if (room < lastRoom) html += "<a href=\"" + mapPageName(room + 1) + "\" rel=\"next\">" + roomFileName(room + 1) + " &rarr;</a>";
  return html + "</nav>\n";
}

// The headings follow the order in which each band's counts are stored, so a change to that order
// has to be made here too.
std::string tallyTable(const MerchantTally& tally) {
  std::string html = "<table class=\"tally\"><tr><th>Level</th><th>range</th><th>hand</th><th>armor</th></tr>";
  for (size_t band = 0; band < tally.counts.size(); ++band) {
    html += "<tr><td>" + std::to_string(band + 1) + "</td>";
    for (const int16_t count : tally.counts[band]) html += "<td>" + std::to_string(count) + "</td>";
    html += "</tr>";
  }
  return html + "</table>";
}

}  // namespace

// Each cell gets one record, however many lists name it. Say clue 5 moves from cell A to B and
// clue 6 from B to C: A becomes Dropped with 5; B is first Added with 5, then loses 6 and becomes
// Renumbered from 6 to 5; C is Added with 6. A clue of 0 stands for none, which works because clue
// numbers start at 1.
std::vector<CellDifference> cellDifferences(const LinkDifference& difference) {
  std::vector<CellDifference> cells;
  // Finds the cell's record or appends one. The reference is good only until the next append, so
  // loses and gains each finish with it before another call.
  const auto cellOf = [&cells](const ScrollLink& link) -> CellDifference& {
    for (CellDifference& d : cells) {
      if (d.room == link.room && d.row == link.row && d.column == link.column) return d;
    }
    // The kind given here is provisional; loses or gains sets it right after.
    cells.push_back({LinkChange::Added, link.room, link.row, link.column, 0, 0});
    return cells.back();
  };
  // A clue that a cell loses, and one that it gains: both in one cell is a new number there.
  const auto loses = [&](const ScrollLink& at, int clue) {
    CellDifference& d = cellOf(at);
    d.fileClue = clue;
    d.change = d.compiledClue != 0 ? LinkChange::Renumbered : LinkChange::Dropped;
  };
  const auto gains = [&](const ScrollLink& at, int clue) {
    CellDifference& d = cellOf(at);
    d.compiledClue = clue;
    d.change = d.fileClue != 0 ? LinkChange::Renumbered : LinkChange::Added;
  };
  for (const ClueMove& move : difference.moves) {
    loses(move.from, move.from.clueNumber);
    gains(move.to, move.to.clueNumber);
  }
  for (const ScrollLink& link : difference.gains) gains(link, link.clueNumber);
  for (const ScrollLink& link : difference.losses) loses(link, link.clueNumber);
  return cells;
}

// Follows the steps of scanRoom, so that the clue numbers and counts agree with a real run. Rooms
// are appended, so map.rooms has to be empty at the start.
void drawMapRooms(console::Console& c, GameMap& map) {
  CompileRun run;  // its files stay closed: the map writes no game file
  screen::startPictureReadAhead(run.pictures, roomFileNames());
  for (int number = firstRoom; number <= lastRoom; ++number) {
    MapRoom room;
    room.room = number;
    const screen::ReadPicture picture = screen::takePicture(run.pictures, roomFileName(number));
    // The tally so far is drawn under the picture, as in a compile run, and can therefore be part
    // of what findMarks reads.
    room.picture = drawRoom(c, run.tally, number, picture);
    if (room.picture.drawn) {
      // The scan has to come before the screen is cleared for the second drawing, which lacks the
      // tally and may start from other colours.
      const RoomMarks marks = findMarks(c.screen);
      // The count runs on from room to room: after 3 scrolls in the first room, the next one found
      // is clue 4.
      for (const ScreenPlace& at : marks.scrolls) room.compiled.push_back({number, at.row, at.column, ++run.scrollCount});
      countMerchants(run.tally, number, marks.merchants.size());
      room.merchants = static_cast<int>(marks.merchants.size());
      room.title = screen::sauceTitle(picture.bytes);
      // As the game shows it: from the top left of a cleared screen in the console's
      // starting colours.
      console::setColour(c, 7, 0);
      console::clearScreen(c);
      console::drawReadPicture(c, picture, roomFileName(number));
      room.shown = c.screen;
    }
    // Missing rooms are added too, because mapRoomPage finds a room by its index.
    map.rooms.push_back(std::move(room));
  }
  screen::stopPictureReadAhead(run.pictures);
  map.tally = run.tally;
  map.scrollCount = run.scrollCount;
}

std::string mapPageName(int room) { return zeroPadded(room, 3) + ".html"; }

std::string mapIndexPage(const GameMap& map) {
  std::string html = pageStart("Vorlane: the rooms") + "<h1>Vorlane: the rooms</h1>\n";
  size_t drawn = 0;
  for (const MapRoom& room : map.rooms) drawn += room.picture.drawn ? 1 : 0;
  html += "<p>" + plural(drawn, "room", "rooms") + " drawn, " + plural(map.rooms.size() - drawn, "room", "rooms") +
          " missing. A compile links " + plural(static_cast<size_t>(map.scrollCount), "scroll", "scrolls") + "; ";
  html += map.linkFileFound ? "linkscrl.dat links " + plural(map.fileLinks.size(), "scroll", "scrolls") : std::string("linkscrl.dat is missing");
  html += map.differences.empty() ? ".</p>\n"
                                  : ", and a compile would change " + plural(map.differences.size(), "link", "links") +
                                        " (marked on the rooms' pages).</p>\n";
  html += "<p>Merchants, every room:</p>" + tallyTable(map.tally) + "\n<div class=\"grid\">\n";
  for (const MapRoom& room : map.rooms) {
    const std::string name = roomName(room);
    if (!room.picture.drawn) {
      html += "<a class=\"tile\" href=\"" + mapPageName(room.room) + "\"><div class=\"missing\">missing</div><b>" + name +
              "</b></a>\n";
      continue;
    }
    // Counts cells, not clues: one clue moved to an empty cell is two changes, a Dropped and an
    // Added.
    const auto changes = static_cast<size_t>(std::count_if(map.differences.begin(), map.differences.end(),
                                                            [&](const CellDifference& d) { return d.room == room.room; }));
    html += "<a class=\"tile\" href=\"" + mapPageName(room.room) + "\">" + screen::cellsHtml(room.shown.cells) + "<br><b>" +
            name + "</b> " + plural(room.compiled.size(), "scroll", "scrolls") + ", " +
            plural(static_cast<size_t>(room.merchants), "merchant", "merchants");
    if (changes > 0) html += "; a compile changes " + plural(changes, "link", "links");
    html += "</a>\n";
  }
  return html + "</div>\n" + pageEnd;
}

// The number must be from firstRoom to lastRoom and the rooms already drawn, as the index is not
// checked.
std::string mapRoomPage(const GameMap& map, int number) {
  const MapRoom& room = map.rooms[static_cast<size_t>(number - firstRoom)];
  std::string heading = "Room " + roomName(room) + " (" + roomFileName(number) + ")";
  std::string html = pageStart("Vorlane: " + heading) + roomNavigation(number) + "<h1>" + screen::htmlEscaped(heading);
  if (!room.title.empty()) html += ": " + shownText(room.title);
  html += "</h1>\n";
  // A room without a picture still gets a page, so the links from its neighbours and the index
  // lead somewhere.
  if (!room.picture.drawn) return html + "<p class=\"note\">" + screen::htmlEscaped(missingText(room)) + ".</p>\n" + pageEnd;
  html += "<p>" + plural(room.compiled.size(), "scroll", "scrolls") + " and " +
          plural(static_cast<size_t>(room.merchants), "merchant", "merchants") + " in rows 1-13, columns 1-40.</p>\n";
  html += "<div class=\"room\">" + screen::cellsHtml(room.shown.cells, roomMarks(map, room)) + scrollsPanel(map, room) +
          "</div>\n";
  return html + pageEnd;
}

}  // namespace compiler
