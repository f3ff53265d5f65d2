#!/usr/bin/env bash
# A build configured for a temporary prefix and installed there with `cmake --install`:
# exactly the program, its manual page, its bash completion, the three documents with the
# README's screenshots, the sample game and the telnet examples are there; the installed program runs, and it
# and its manual page name the documentation folder under that prefix. An install under
# another prefix than the configured one says so.
#   install_test.sh SOURCE_DIR WORK_DIR VERSION
set -euo pipefail
# A command that fails ends the test: it says which, never silently.
trap 'echo "install_test.sh: line $LINENO failed with status $?"' ERR
source="$1"
work="$2"
version="$3"

rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S "$source" -B "$work/build" "${generator[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" -DVORLANE_TESTS=OFF \
  -DVORLANE_BENCH=OFF >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" --parallel 4 --target vorlane-util >"$work/build.log" 2>&1 ||
  { tail -n 30 "$work/build.log"; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }

doc=share/doc/vorlane-util
expected="$(
  {
    echo bin/vorlane-util
    echo share/man/man1/vorlane-util.1
    echo share/bash-completion/completions/vorlane-util
    for name in README.md CHANGELOG.md LICENSE; do echo "$doc/$name"; done
    (cd "$source" && find docs/screenshots -type f -name '*.png') | sed "s|^|$doc/|"
    (cd "$source/examples" && find game telnet -type f) | sed "s|^|$doc/examples/|"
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
for pair in "LICENSE:$doc/LICENSE" "examples/game/clue.dat:$doc/examples/game/clue.dat" \
            "completion/vorlane-util.bash:share/bash-completion/completions/vorlane-util"; do
  cmp -s "$source/${pair%%:*}" "$prefix/${pair#*:}" || { echo "${pair#*:} differs from ${pair%%:*}"; status=1; }
done
# Every screenshot the installed README links is there beside it.
while read -r link; do
  [ -f "$prefix/$doc/$link" ] || { echo "the installed README links $link, which is not installed"; status=1; }
done < <(grep -o 'docs/screenshots/[a-z-]*\.png' "$prefix/$doc/README.md" | sort -u)

version_text="$("$prefix/bin/vorlane-util" --version)"
first="$(printf '%s\n' "$version_text" | head -n 1)"
if [ "$first" != "vorlane-util $version" ]; then
  echo "installed --version says \"$first\", not \"vorlane-util $version\""
  status=1
fi
case "$version_text" in
  *"$prefix/$doc/LICENSE"*) ;;
  *) echo "installed --version does not name $prefix/$doc/LICENSE:"; echo "$version_text"; status=1 ;;
esac
# The manual page's example and FILES name the sample game under the prefix, no other.
man_text="$(sed 's/\\-/-/g' "$prefix/share/man/man1/vorlane-util.1")"
named="$(printf '%s\n' "$man_text" | grep -c "$prefix/$doc/examples/game" || true)"
elsewhere="$(printf '%s\n' "$man_text" | grep -c "/usr/share/doc/vorlane-util" || true)"
if [ "$named" -lt 2 ] || [ "$elsewhere" -ne 0 ]; then
  echo "the installed manual page names $prefix/$doc/examples/game $named times (2 wanted) and /usr/share/doc $elsewhere times"
  status=1
fi

# An install under another prefix than the configured one warns.
cmake --install "$work/build" --prefix "$work/elsewhere" >"$work/elsewhere.log" 2>&1
# (CMake wraps the warning's lines.)
tr -s ' \n' ' ' <"$work/elsewhere.log" | grep -qF "configured for $prefix but is installed under $work/elsewhere" ||
  { cat "$work/elsewhere.log"; echo "no warning for an install under another prefix"; status=1; }

[ "$status" -eq 0 ] && echo "installed $(printf '%s\n' "$installed" | wc -l) files as expected, naming $prefix"
exit "$status"
