#!/usr/bin/env bash
# The README's build on a machine without GoogleTest (hidden from CMake): the configure
# says in one line that the tests are off and why, and everything it configured builds,
# the program first; with VORLANE_TESTS_REQUIRED, as CI sets it, the same configure fails.
#   no_googletest_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S "$source" -B "$work/build" "${generator[@]}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; echo "the configure without GoogleTest failed"; exit 1; }
said="$(grep -c 'tests off: GoogleTest not found' "$work/configure.log" || true)"
if [ "$said" != 1 ]; then
  cat "$work/configure.log"
  echo "the configure should say once that the tests are off and why; it said so $said times"
  exit 1
fi
cmake --build "$work/build" --parallel 4 >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log"; exit 1; }
first="$("$work/build/vorlane-util" --version | head -n 1)"
case "$first" in
  "vorlane-util "*) ;;
  *) echo "the program built without GoogleTest says \"$first\" to --version"; exit 1 ;;
esac
[ ! -e "$work/build/tests/unit_tests" ] || { echo "unit_tests was built without GoogleTest"; exit 1; }

if cmake -S "$source" -B "$work/required" "${generator[@]}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE \
     -DVORLANE_TESTS_REQUIRED=ON >"$work/required.log" 2>&1; then
  echo "with VORLANE_TESTS_REQUIRED the configure without GoogleTest should fail"
  exit 1
fi
grep -q 'Tests required, but GoogleTest not found' "$work/required.log" ||
  { cat "$work/required.log"; echo "the failed configure does not say why"; exit 1; }
echo "built without GoogleTest: $first; required, the configure fails as it should"
