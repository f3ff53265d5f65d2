#!/bin/sh
# Fails when one folder of SRC (its files counted down through its subfolders) holds more
# than a third of all the lines of SRC: a folder that large is a program of its own, and a
# newcomer cannot find a thing in it by its name.
# Usage: folder_sizes.sh SRC
src=${1:?usage: folder_sizes.sh SRC}
lines_in() { find "$1" -type f -exec cat {} + | wc -l; }
total=$(lines_in "$src")
status=0
for folder in $(cd "$src" && find . -mindepth 1 -maxdepth 1 -type d | sed 's|^\./||' | sort); do
  lines=$(lines_in "$src/$folder")
  if [ $((lines * 3)) -gt "$total" ]; then
    echo "$folder: $lines of $total lines, more than a third"
    status=1
  fi
done
[ $status -eq 0 ] && echo "folders: none holds more than a third of the $total lines"
exit $status
