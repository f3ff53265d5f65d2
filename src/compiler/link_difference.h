// What a compile changes for the door game: the link table in linkscrl.dat now beside the
// one a run would write, clue number by clue number. The n-th scroll found in room order
// gets clue n, so a scroll drawn into an earlier room, or a room picture gone missing,
// hands every later clue to another scroll; this is where that is found out before
// anything is written. Pure: bytes and tables in, a plain result out, for the compile
// command, the check and anything else that shows the same difference.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/link_file.h"

namespace compiler {

// The links as every reader of linkscrl.dat finds them: for each three-digit clue field,
// the first line of 10 digits that ends in it, read by the reading rule (CR, LF or CR LF
// end a line, a Ctrl-Z ends the file, each line taken as one item). In clue order; the
// clue number is the field's value (0 for "000", the 1000th scroll's).
std::vector<ScrollLink> readLinkTable(std::string_view bytes);

// The same for links a run would write: a link whose clue field an earlier link has
// already is out of every reader's reach. In clue order, numbers kept.
std::vector<ScrollLink> linksAsRead(const std::vector<ScrollLink>& written);

// One clue linked before and after, to another scroll.
struct ClueMove {
  ScrollLink from;  // as linked now
  ScrollLink to;    // as a run would link it
};

struct LinkDifference {
  std::vector<ClueMove> moves;     // clues that would show at another scroll
  std::vector<ScrollLink> gains;   // clues linked only after: the scroll each would gain
  std::vector<ScrollLink> losses;  // clues linked only before: the scroll each would lose
  int kept = 0;                    // clues at the same scroll before and after
};

// The difference from the table `before` (readLinkTable of linkscrl.dat; empty for a
// game without one) to the links a run finds, `after` (in the order found).
LinkDifference linkDifference(const std::vector<ScrollLink>& before, const std::vector<ScrollLink>& after);

// "007.ans row 6 col 12": a scroll's room and cell as the operator looks for it.
std::string scrollPlaceText(const ScrollLink& link);
// "clue #4 moves from 007.ans row 6 col 12 to 009.ans row 6 col 14".
std::string moveText(const ClueMove& move);
// "clue #53 gains the scroll at 100.ans row 3 col 4".
std::string gainText(const ScrollLink& link);
// "clue #51 loses its scroll at 099.ans row 2 col 2, and is shown nowhere".
std::string lossText(const ScrollLink& link);
// Clue numbers as ranges: "#4-#50, #52".
std::string clueNumbersText(const std::vector<int>& numbers);
// The numbers of the clues that move.
std::vector<int> movedClues(const LinkDifference& difference);

}  // namespace compiler
