#!/usr/bin/env bash
# `cmake --install` into a temporary prefix puts exactly the program, its manual page, the
# three documents, the sample game and the telnet examples there, and the installed
# program runs.
#   install_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build="$1"
source="$2"
version="$3"

prefix="$(mktemp -d "${TMPDIR:-/tmp}/vorlane-install-XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

expected="$(
  {
    echo bin/vorlane-util
    echo share/man/man1/vorlane-util.1
    for doc in README.md CHANGELOG.md LICENSE; do echo "share/doc/vorlane-util/$doc"; done
    (cd "$source/examples" && find game telnet -type f) | sed 's|^|share/doc/vorlane-util/examples/|'
  } | sort
)"
installed="$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)"
if [ "$installed" != "$expected" ]; then
  echo "installed files differ from the expected ones (< expected, > installed):"
  diff <(printf '%s\n' "$expected") <(printf '%s\n' "$installed") || true
  exit 1
fi

status=0
[ -x "$prefix/bin/vorlane-util" ] || { echo "bin/vorlane-util is not executable"; status=1; }
for pair in "man/vorlane-util.1:share/man/man1/vorlane-util.1" "LICENSE:share/doc/vorlane-util/LICENSE" \
            "examples/game/clue.dat:share/doc/vorlane-util/examples/game/clue.dat"; do
  cmp -s "$source/${pair%%:*}" "$prefix/${pair#*:}" || { echo "${pair#*:} differs from ${pair%%:*}"; status=1; }
done
first="$("$prefix/bin/vorlane-util" --version | head -n 1)"
if [ "$first" != "vorlane-util $version" ]; then
  echo "installed --version says \"$first\", not \"vorlane-util $version\""
  status=1
fi
[ "$status" -eq 0 ] && echo "installed $(printf '%s\n' "$installed" | wc -l) files as expected"
exit "$status"
