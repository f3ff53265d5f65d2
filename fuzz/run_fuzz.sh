#!/bin/sh
# Builds a fuzz target with clang in its own build folder and runs it.
#   run_fuzz.sh <source dir> <build folder> [seconds] [target]
# Exits 77 (the test is skipped) when clang++ or its libFuzzer runtime is not installed.
set -u
src=$1
out=$2
seconds=${3:-60}
target=${4:-picture_fuzz}
skip=77

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found: $target skipped"
  exit $skip
fi
mkdir -p "$out" || exit 1
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$out/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$out/probe.cpp" -o "$out/probe" >"$out/probe.log" 2>&1; then
  echo "clang's fuzzer runtime is missing (libclang-rt-dev): $target skipped"
  exit $skip
fi

generator=""
command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
# shellcheck disable=SC2086
cmake -S "$src/fuzz" -B "$out/build" $generator -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$out/configure.log" 2>&1 \
  || { cat "$out/configure.log"; exit 1; }
cmake --build "$out/build" --target "$target" || exit 1

# New inputs go to the build folder's corpus; for the picture display and the commands'
# picture form the real pictures, when present, seed it, and a target's corpus kept in the
# repository (fuzz/corpus/<target>) seeds it always.
mkdir -p "$out/corpus-$target"
seeds=""
case $target in picture_fuzz|commands_fuzz) true ;; *) false ;; esac && [ -d "$src/../shared/ansi-corpus" ] && seeds="$src/../shared/ansi-corpus"
[ -d "$src/fuzz/corpus/$target" ] && seeds="$seeds $src/fuzz/corpus/$target"
# The door's caller runs the whole program for each input, up to a few seconds: short
# inputs, and a longer limit for one.
max_len=16384
timeout=10
[ "$target" = door_fuzz ] && max_len=1024 && timeout=60
# A crashing input is written to the build folder (a target may work in a folder of its own).
# shellcheck disable=SC2086
exec "$out/build/$target" -max_total_time="$seconds" -max_len=$max_len -timeout=$timeout -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus-$target" $seeds
