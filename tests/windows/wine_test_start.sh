# Sourced by the scripts that test the Windows program under wine in tmux, after they set
# `exe`, `prefix` and `game` from their arguments and `socket` to a tmux socket name of
# their own: skips (exit 77) where wine, tmux or setarch is missing, makes `scratch`, a
# folder removed with the tmux server at the end, and copies the game into "$scratch/game".
for tool in wine tmux setarch; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: no $tool here"
    exit 77
  fi
done

scratch=$(mktemp -d)
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir "$scratch/game"
cp -R "$game/." "$scratch/game/"
