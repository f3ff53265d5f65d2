// The link table before and after a compile, compared clue by clue as the door game looks
// a clue up: by the last three digits of a link line, the first such line winning.
#include "compiler/link_difference.h"

#include <array>
#include <optional>

namespace compiler {

namespace {

// Clue numbers are reduced modulo this, so 1000 falls on key 0, the "000" field.
constexpr size_t clueKeys = 1000;  // the three-digit clue field

bool isLinkLine(const std::string& item) {
  if (item.size() != 10) return false;
  for (const char ch : item) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

// Callers pass only lines that isLinkLine accepted, so stoi finds digits and cannot throw; leading
// zeros are harmless, "007" being 7.
int digitsValue(const std::string& text, size_t from, size_t count) { return std::stoi(text.substr(from, count)); }

bool samePlace(const ScrollLink& a, const ScrollLink& b) {
  return a.room == b.room && a.row == b.row && a.column == b.column;
}

using KeyTable = std::array<std::optional<ScrollLink>, clueKeys>;

// An occupied slot is never overwritten, so the order of `links` decides: with clues 1 and 1001
// both on key 1, the earlier in the list stays and the other is dropped.
KeyTable byKey(const std::vector<ScrollLink>& links) {
  KeyTable table;
  for (const ScrollLink& link : links) {
    std::optional<ScrollLink>& slot = table[static_cast<size_t>(link.clueNumber) % clueKeys];
    if (!slot) slot = link;
  }
  return table;
}

// The key runs from 1 to 1000 and is reduced modulo 1000, which puts slot 0 at the end without a
// separate step.
std::vector<ScrollLink> inClueOrder(const KeyTable& table) {
  std::vector<ScrollLink> links;
  // Clue 1 first; the "000" field, the 1000th scroll's, comes last.
  for (size_t key = 1; key <= clueKeys; ++key) {
    if (const std::optional<ScrollLink>& link = table[key % clueKeys]) links.push_back(*link);
  }
  return links;
}

std::string clueName(const ScrollLink& link) { return "clue #" + std::to_string(link.clueNumber); }

}  // namespace

std::vector<ScrollLink> readLinkTable(std::string_view bytes) {
  std::vector<ScrollLink> lines;
  LinkLineReading reading;
  std::string item;
  // "0070612004" splits into 7, 6, 12 and 4, the last being the clue field. A line of any other
  // shape is skipped and does not stop the reading.
  const auto take = [&lines](const std::string& line) {
    if (!isLinkLine(line)) return;
    lines.push_back({digitsValue(line, 0, 3), digitsValue(line, 3, 2), digitsValue(line, 5, 2), digitsValue(line, 7, 3)});
  };
  for (const char ch : bytes) {
    if (reading.ended) break;
    if (readLinkByte(reading, ch, item)) take(item);
  }
  if (endLinkLines(reading, item)) take(item);
  return inClueOrder(byKey(lines));
}

// The numbers are kept as passed in, so a 1000th link still says 1000 here, where readLinkTable
// would give 0.
std::vector<ScrollLink> linksAsRead(const std::vector<ScrollLink>& written) { return inClueOrder(byKey(written)); }

// Both lists go through byKey first, so each key is compared once, between the links a reader
// would find. A key filled on both sides is kept or moved, on one side a gain or a loss, and on
// neither it is passed over. The results therefore come out in clue order, key 0 last.
LinkDifference linkDifference(const std::vector<ScrollLink>& before, const std::vector<ScrollLink>& after) {
  const KeyTable old = byKey(before);
  const KeyTable now = byKey(after);
  LinkDifference difference;
  for (size_t key = 1; key <= clueKeys; ++key) {
    const std::optional<ScrollLink>& from = old[key % clueKeys];
    const std::optional<ScrollLink>& to = now[key % clueKeys];
    if (from && to) {
      if (samePlace(*from, *to)) {
        ++difference.kept;
      } else {
        // A copy, since the table entry is const. For key 0 the old link may say 0 and the new one
        // 1000; afterwards both ends of the move say 1000.
        ScrollLink was = *from;
        was.clueNumber = to->clueNumber;  // the field's value read back, the count written
        difference.moves.push_back({was, *to});
      }
    } else if (to) {
      difference.gains.push_back(*to);
    } else if (from) {
      difference.losses.push_back(*from);
    }
  }
  return difference;
}

std::string scrollPlaceText(const ScrollLink& link) {
  return roomFileName(link.room) + " row " + std::to_string(link.row) + " col " + std::to_string(link.column);
}

// Either end could name the clue, as linkDifference gives both the same number.
std::string moveText(const ClueMove& move) {
  return clueName(move.to) + " moves from " + scrollPlaceText(move.from) + " to " + scrollPlaceText(move.to);
}

std::string gainText(const ScrollLink& link) { return clueName(link) + " gains the scroll at " + scrollPlaceText(link); }

std::string lossText(const ScrollLink& link) {
  return clueName(link) + " loses its scroll at " + scrollPlaceText(link) + ", and is shown nowhere";
}

// Expects ascending numbers, as only a step of exactly one extends a range: 4, 5, 6, 9 gives
// "#4-#6, #9". A repeated number starts a new entry, and an empty list gives an empty text.
std::string clueNumbersText(const std::vector<int>& numbers) {
  std::string text;
  for (size_t i = 0; i < numbers.size();) {
    size_t last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    if (!text.empty()) text += ", ";
    text += "#" + std::to_string(numbers[i]);
    if (last > i) text += "-#" + std::to_string(numbers[last]);
    i = last + 1;
  }
  return text;
}

// Takes the number from the new link, so the 1000th clue is listed as 1000 and follows 999 in one
// range when clueNumbersText prints the list.
std::vector<int> movedClues(const LinkDifference& difference) {
  std::vector<int> numbers;
  for (const ClueMove& move : difference.moves) numbers.push_back(move.to.clueNumber);
  return numbers;
}

}  // namespace compiler
