#!/bin/sh
# The layer fixture (tests/layers/build-fixture): configured once, then each of its
# programs built alone. The whole one must build; a broken one must fail to build, with
# the build's output matching EXPECTED (what broke the rule, as the compiler, the linker or
# the layer check says it).
# Usage: build_fixture.sh configure CMAKE CXX FIXTURE BUILD_DIR
#        build_fixture.sh build CMAKE BUILD_DIR CASE [EXPECTED]
mode=${1:?usage: build_fixture.sh configure|build ...}
shift
if [ "$mode" = configure ]; then
  cmake=$1 cxx=$2 fixture=$3 build=$4
  rm -rf "$build"
  generator=""
  command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
  # shellcheck disable=SC2086
  "$cmake" -S "$fixture" -B "$build" $generator -DCMAKE_CXX_COMPILER="$cxx" && exit 0
  echo "the layer fixture did not configure"
  exit 1
fi
cmake=$1 build=$2 case=$3 expected=${4:-}
"$cmake" --build "$build" --target "$case" >"$build/$case.log" 2>&1
status=$?
cat "$build/$case.log"
if [ "$case" = whole ]; then
  [ $status -eq 0 ] && { echo "whole: the fixture builds"; exit 0; }
  echo "whole: the fixture itself does not build"
  exit 1
fi
if [ $status -eq 0 ]; then
  echo "$case: the build took a file that breaks the layer rule"
  exit 1
fi
if ! grep -E -q "$expected" "$build/$case.log"; then
  echo "$case: the build failed, but not with: $expected"
  exit 1
fi
echo "$case: refused by the build"
