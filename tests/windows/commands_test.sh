#!/bin/sh
# The Windows program's commands under wine, on a copy of the sample game: what they print
# goes out byte for byte (show's `ans` form keeps its own CR LF, the `text` form its LF),
# players and clues lists read back from standard input and from a file leave the data
# files as they were,
# UTF-8 text reads right on the console (in tmux, the box lines of a room), and names
# beyond ASCII reach the program whole from its command line, in a folder and a file given
# in a locale whose code page is not UTF-8.
#   commands_test.sh PROGRAM.exe WINEPREFIX GAME_FOLDER
# Exits 77 (skipped) where wine or tmux is missing.
set -u
exe=$1
prefix=$2
game=$3
socket="vorlane-windows-commands-$$"
. "$(dirname "$0")/wine_test_start.sh"
export WINEPREFIX="$prefix" WINEDEBUG=-all
run() { setarch "$(uname -m)" -R wine "$exe" "$@"; }
failed=0
fail() {
  echo "FAILED: $1"
  failed=1
}

# Into files: binary streams, no CR added before a LF.
cd "$scratch/game" || exit 1
run show --format=ans 000.ans >"$scratch/room.ans" || fail "show --format=ans exits $?"
run show --format=text 000.ans >"$scratch/room.txt" || fail "show --format=text exits $?"
[ -s "$scratch/room.ans" ] || fail "no ans form"
if od -An -c "$scratch/room.ans" | tr -s ' ' | grep -q '\\r \\r'; then fail "the ans form holds CR CR"; fi
if od -An -c "$scratch/room.txt" | grep -q '\\r'; then fail "the text form holds a CR"; fi
grep -q "Room 0" "$scratch/room.txt" || fail "the text form lacks the room's title"

# players and clues: the CSV's CR LF as made, and a list read back from standard input
# (binary, so CR LF and all) and from a file leaves the data files byte for byte.
cp player.dat "$scratch/player.before"
cp clue.dat "$scratch/clue.before"
run players list --format=csv >"$scratch/players.csv" || fail "players list exits $?"
if od -An -c "$scratch/players.csv" | tr -s ' ' | grep -q '\\r \\r'; then fail "the CSV holds CR CR"; fi
head -1 "$scratch/players.csv" | od -An -c | grep -q '\\r' || fail "the CSV's lines lack their CR"
run players import - <"$scratch/players.csv" >"$scratch/import.out" 2>&1 || fail "players import - exits $?: $(cat "$scratch/import.out")"
run clues list --format=json >"$scratch/clues.json" || fail "clues list exits $?"
run clues import "$scratch/clues.json" >>"$scratch/import.out" 2>&1 || fail "clues import exits $?: $(cat "$scratch/import.out")"
cmp -s player.dat "$scratch/player.before" || fail "players import changed player.dat"
cmp -s clue.dat "$scratch/clue.before" || fail "clues import changed clue.dat"

# On the console: the room's frame as box lines, not as the bytes of their UTF-8.
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$scratch/game" \
  "env WINEPREFIX='$prefix' WINEDEBUG=-all LANG=C.UTF-8 setarch $(uname -m) -R wine '$exe' show --format=text 000.ans; echo \"status=\$?\"; sleep 120"
until=$(($(date +%s) + 300))  # wine's start, on a machine ten times slower too
while [ "$(date +%s)" -le "$until" ] && ! tmux -L "$socket" capture-pane -p | grep -q "status="; do
  sleep 0.1
done
pane=$(tmux -L "$socket" capture-pane -p)
echo "$pane" | grep -q "status=0" || fail "show on the console: $(echo "$pane" | tail -3)"
echo "$pane" | grep -q "╚════" || fail "show on the console: no box line; the pane: $pane"

# A folder and a file named in Latin-1 bytes under a Latin-1 locale: wine hands the program
# its ANSI code page there, in which the runtime's own argv would hold the names.
mkdir "$scratch/locales"
if localedef -i de_DE -f ISO-8859-1 "$scratch/locales/de_DE.ISO-8859-1" >/dev/null 2>&1; then
  folder=$(printf 'T\374ren')
  file=$(printf 'B\374ro.ans')
  mkdir "$scratch/$folder"
  cp "$scratch/game/000.ans" "$scratch/$folder/$file"
  cd "$scratch" || exit 1
  LOCPATH="$scratch/locales" LC_ALL=de_DE.ISO-8859-1 run -C "$folder" show --format=text "$file" \
    >"$scratch/named.txt" 2>"$scratch/named.err" || fail "show in $folder: $(cat "$scratch/named.err")"
  cmp -s "$scratch/named.txt" "$scratch/room.txt" || fail "show in $folder gives another screen"
else
  echo "names beyond ASCII not tried: localedef cannot make a Latin-1 locale here"
fi

[ "$failed" -eq 0 ] || exit 1
echo "the commands under wine: bytes as made, UTF-8 on the console, names beyond ASCII from the command line, lists read back unchanged"
