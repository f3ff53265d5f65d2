// linkscrl.dat and report.lst as the check command looks at them: against what a compile
// run would write now, and every line of linkscrl.dat against the file's form.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/finding.h"
#include "compiler/link_file.h"

namespace shell {

using compiler::ScrollLink;

using compiler::linkFileText;
using compiler::reportText;

// The lines of a linkscrl.dat that are not in the file's form (error "link-line"): the five
// header lines, then lines of 10 digits (room 000-100, row 01-13, column 01-40), each
// ended by CR LF. ROW is the line. With the number of clues in clue.dat, a link to a clue
// beyond them is a warning ("link-clue-missing").
void checkLinkLines(const std::string& file, const std::string& bytes, std::vector<common::Finding>& findings,
                    std::optional<long long> clues = std::nullopt);

// The two files of the game folder against what a run finding `links` would write:
// missing or different (warnings "links-missing", "links-stale", "report-stale"), and the
// form of linkscrl.dat's lines; one that cannot be read is an error ("file-unreadable")
// and nothing more. The advice says what a compile would do: "run compile" where it would
// only write what the rooms hold, the clues it would move to other scrolls where it moves
// any. A room found missing (a note "room-missing" in `findings` already) that linkscrl.dat
// still links becomes an error ("linked-room-missing") naming the scrolls it held and the
// clues a compile would move. `clues` is clue.dat's number of clues, where known. Reads
// only.
void checkLinkFiles(const std::vector<ScrollLink>& links, std::optional<long long> clues,
                    std::vector<common::Finding>& findings);

}  // namespace shell
