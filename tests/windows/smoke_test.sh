#!/bin/sh
# The Windows program under wine in tmux, on a copy of the sample game: its main screen
# shows the menu's items, Quit and Exit ends it with status 0, and Ctrl-C (the console's
# control event) with status 130. Only a smoke test: wine
# re-encodes the console's output and has no resize events or Shift alone, so the screens
# themselves are the POSIX end-to-end tests' and the Windows end's scripted tests'.
#   smoke_test.sh PROGRAM.exe WINEPREFIX GAME_FOLDER
# Exits 77 (skipped) where wine or tmux is missing.
set -u
exe=$1
prefix=$2
game=$3
socket="vorlane-windows-smoke-$$"
. "$(dirname "$0")/wine_test_start.sh"

pane() { tmux -L "$socket" capture-pane -p; }
# Waits for the text in the pane, up to 300 s by the clock: wine's start takes seconds even
# when all is well, and a machine ten times slower must still meet it.
wait_for() {
  until=$(($(date +%s) + 300))
  while [ "$(date +%s)" -le "$until" ]; do
    if pane | grep -qF "$1"; then return 0; fi
    sleep 0.1
  done
  echo "not shown: $1"
  echo "--- the pane:"
  pane
  exit 1
}

start() {
  # A tmux server can fail to come up on a loaded machine ("server exited unexpectedly"):
  # it is asked again, a few times, before the test gives up.
  tries=0
  while :; do
    tmux -L "$socket" kill-server 2>/dev/null
    tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$scratch/game" \
      "env WINEPREFIX='$prefix' WINEDEBUG=-all TERM=xterm-256color setarch $(uname -m) -R wine '$exe'; echo \"status=\$?\"; sleep 120" &&
      tmux -L "$socket" has-session 2>/dev/null && break
    tries=$((tries + 1))
    if [ "$tries" -ge 5 ]; then
      echo "tmux would not start a session"
      exit 1
    fi
    sleep 1
  done
  for item in "Player Editor" "Scroll Editor" "Scroll Compiler" "Quit and Exit"; do
    wait_for "$item"
  done
}

start
# Up wraps the bar to the last item; Enter chooses it.
tmux -L "$socket" send-keys Up
tmux -L "$socket" send-keys Enter
wait_for "status=0"

start
tmux -L "$socket" send-keys C-c
wait_for "status=130"
echo "the main screen under wine: its four items; Quit and Exit ends with status 0, Ctrl-C with 130"
