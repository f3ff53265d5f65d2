#!/usr/bin/env bash
# The bash completion, sourced into a bash of its own and asked as bash asks it: the words
# split as bash splits them by default ("--format=js" comes as "--format", "=", "js"), each
# answer compared whole.
#   completion_test.sh COMPLETION_SCRIPT SAMPLE_GAME
set -uo pipefail
export LC_ALL=C
script="$(realpath "$1")"
game="$2"

work="$(mktemp -d "${TMPDIR:-/tmp}/vorlane-completion-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/games/alpha" "$work/games/beta" "$work/room"
touch "$work/games/notes.txt" "$work/room/007.ANS" "$work/room/101.ans" "$work/room/07.ans" "$work/room/picture.ans"

# "words|expected": the words up to the cursor (the last is the one completed, "" for
# none yet), run in the sample game's folder; the answers sorted, "|" between.
cases=(
  "co|compile"
  "c|check clues compile"
  "|OVERRIDE check clues compile map players scores show"
  "ov|OVERRIDE"
  "show 00|000.ans 001.ans 002.ans 003.ans 004.ans 005.ans 006.ans 007.ans 008.ans 009.ans"
  "show 01|010.ans 011.ans 012.ans 014.ans 015.ans 016.ans 017.ans 018.ans 019.ans"
  "show 007.ans |"
  "-C $work/room show |007.ANS"
  "-C$work/room show 0|007.ANS"
  "show --format = |ans ansi text"
  "show --format |ans ansi text"
  "check --format = |json text"
  "check --format = j|json"
  "check --format j|json"
  "--colours = |16 24bit bold"
  "--blink = s|soft"
  "--charset |cp437 utf-8"
  "--c|--charset= --colours="
  "compile -|--blink= --charset= --colours= --door --dry-run --format= --help --idle-minutes= --keep-links --telnet --version -C -q"
  "compile --dry-run --format |json text"
  "show --s|--scan"
  "check --s|"
  "-C $work/games/|$work/games/alpha $work/games/beta"
  "-C $work/games/a|$work/games/alpha"
  "compile |"
  "frobnicate |"
  "--idle-minutes = |"
  "pl|players"
  "players |delete import list purge set"
  "clues i|import"
  "players --format = |csv json text"
  "clues --format |json text"
  "players -|--allow-duplicates --blink= --charset= --colours= --door --dry-run --format= --help --idle-minutes= --not-called-since= --telnet --version -C"
  "clues --l|--line="
  "players import pl|player.dat"
  "players import player.dat |"
  "players set 3 go|gold="
  "players set 3 gold=5 l|lastCalled= lastRoom= level="
  "players set |"
  "clues set 2 --line 3 |"
  "players list |"
  "scores --by = l|lastRoom level"
  "scores --format |ans asc html json"
  "scores --to|--top="
  "map -o $work/games/|$work/games/alpha $work/games/beta"
  "scores -o $work/games/n|$work/games/notes.txt"
  "map --output = $work/games/a|$work/games/alpha"
  "-C $work/games map -o $work/games/b|$work/games/beta"
)

results="$(cd "$game" && bash --norc --noprofile -c '
  source "$1"; shift
  for entry in "$@"; do
    IFS=" " read -r -a COMP_WORDS <<<"vorlane-util ${entry%%|*}"
    [[ ${entry%%|*} == *" " || ${entry%%|*} == "" ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _vorlane_util || true
    printf ">%s\n" "$(printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " " | sed "s/ $//")"
  done' bash "$script" "${cases[@]}")"

status=0
i=0
while IFS= read -r got; do
  got=${got#>}
  entry=${cases[i]}
  want=${entry#*|}
  if [ "$got" != "$want" ]; then
    echo "vorlane-util ${entry%%|*}<Tab>: got \"$got\", want \"$want\""
    status=1
  fi
  i=$((i + 1))
done <<<"$results"
[ "$i" -eq "${#cases[@]}" ] || { echo "answers for $i of ${#cases[@]} cases"; status=1; }
[ "$status" -eq 0 ] && echo "all ${#cases[@]} completions as expected"
exit "$status"
