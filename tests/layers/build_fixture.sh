#!/bin/sh
# Builds the layer fixture (tests/layers/build-fixture) with one broken file laid over it, or
# none, and checks the outcome: the whole fixture must build; a broken one must fail to
# build, with the build's output matching EXPECTED (what broke the rule, as the compiler or
# the layer check says it).
# Usage: build_fixture.sh CMAKE CXX FIXTURE BUILD_DIR CASE|whole [EXPECTED]
cmake=${1:?usage: build_fixture.sh CMAKE CXX FIXTURE BUILD_DIR CASE [EXPECTED]}
cxx=$2 fixture=$3 build=$4 case=$5 expected=${6:-}
[ "$case" = whole ] && case_option="" || case_option="-DCASE=$case"
rm -rf "$build"
mkdir -p "$(dirname "$build")" || exit 1
if ! "$cmake" -S "$fixture" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" $case_option >"$build.configure.log" 2>&1; then
  cat "$build.configure.log"
  echo "$case: the fixture did not configure"
  exit 1
fi
"$cmake" --build "$build" >"$build.log" 2>&1
status=$?
cat "$build.log"
if [ "$case" = whole ]; then
  [ $status -eq 0 ] && { echo "whole: the fixture builds"; exit 0; }
  echo "whole: the fixture itself does not build"
  exit 1
fi
if [ $status -eq 0 ]; then
  echo "$case: the build took a file that breaks the layer rule"
  exit 1
fi
if ! grep -E -q "$expected" "$build.log"; then
  echo "$case: the build failed, but not with: $expected"
  exit 1
fi
echo "$case: refused by the build"
