// linkscrl.dat and report.lst as the check command looks at them: against what a compile
// run would write now, and every line of linkscrl.dat against the file's form.
#pragma once

#include <string>
#include <vector>

#include "common/finding.h"
#include "compiler/link_file.h"

namespace shell {

using compiler::ScrollLink;

// The bytes a run that finds `links` leaves in linkscrl.dat: the header lines, then one
// link line each, every line ended by CR LF.
std::string linkFileText(const std::vector<ScrollLink>& links);
// The bytes it leaves in report.lst: one report line each, ended by CR LF.
std::string reportText(const std::vector<ScrollLink>& links);

// The lines of a linkscrl.dat that are not in the file's form (error "link-line"): the five
// header lines, then lines of 10 digits (room 000-100, row 01-13, column 01-40), each
// ended by CR LF. ROW is the line.
void checkLinkLines(const std::string& file, const std::string& bytes, std::vector<common::Finding>& findings);

// The two files of the game folder against what a run finding `links` would write:
// missing or different (warnings "links-missing", "links-stale", "report-stale"), and the
// form of linkscrl.dat's lines; one that cannot be read is an error ("file-unreadable")
// and nothing more. Reads only.
void checkLinkFiles(const std::vector<ScrollLink>& links, std::vector<common::Finding>& findings);

}  // namespace shell
