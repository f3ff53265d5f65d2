#include "shell/version_text.h"

// Where the build installs its documentation and the licence's name there, set by the build
// for this file alone (CMakeLists.txt): the folder follows the install prefix, and Debian's
// package keeps the licence as its copyright file. A build that installs nothing (the
// Windows zip, whose licence lies beside the program) names no folder.
#ifndef VORLANE_INSTALLED_DOC_DIR
#define VORLANE_INSTALLED_DOC_DIR ""
#endif
#ifndef VORLANE_INSTALLED_LICENCE
#define VORLANE_INSTALLED_LICENCE "LICENSE"
#endif

namespace shell {

std::string versionText() {
  const std::string docDir = VORLANE_INSTALLED_DOC_DIR;
  const std::string installed =
      docDir.empty() ? "" : ", or " + docDir + "/" + VORLANE_INSTALLED_LICENCE + " when installed";
  return std::string("vorlane-util ") + VORLANE_VERSION + "\nLicence: MIT (see the LICENSE file" + installed +
         ").\nReport bugs on the project's issue tracker.\n";
}

}  // namespace shell
