#!/bin/sh
# Fails when a file below SRC includes a header of a layer it may not depend on. Layers
# point one way: shell -> the tools (players, scrolls, compiler) -> the console layer ->
# common. The console layer is four folders, again one way: console (the operations the
# tools call, the ends' dispatch, the widgets) -> terminal (the POSIX, door and Windows
# ends and the policy they share) -> codec (the terminal profile, the renderer, keys from
# bytes, the telnet layer: bytes both ways, no system calls) -> screen (the grid, pictures,
# code page 437). The tools take the console and the screen, never the terminal or the
# codec; the console reaches the codec only through the terminal. The tools never include
# each other, except that the Scroll Editor reads the compiler's link format
# (compiler/link_file.h). A folder's subfolders (common/files/ ...) are of its layer.
#
# The build refuses most of this itself (cmake/layers.cmake: each layer compiles against
# only the folders it may see); this check also sees what the build cannot: the console
# naming the codec, whose headers the terminal's bring in anyway, and main.cpp naming
# anything but the shell.
# Usage: check_layers.sh SRC
src=${1:?usage: check_layers.sh SRC}
status=0
for file in $(cd "$src" && find . -name '*.h' -o -name '*.cpp' -o -name '*.inc' | sed 's|^\./||' | sort); do
  folder=${file%%/*}
  [ "$folder" = "$file" ] && folder=main
  case $folder in
    common) allowed="common" ;;
    screen) allowed="common screen" ;;
    codec) allowed="common screen codec" ;;
    terminal) allowed="common screen codec terminal" ;;
    console) allowed="common screen terminal console" ;;
    players) allowed="common screen console players" ;;
    scrolls) allowed="common screen console scrolls compiler/link_file.h" ;;
    compiler) allowed="common screen console compiler" ;;
    shell) allowed="common screen codec terminal console players scrolls compiler shell" ;;
    main) allowed="shell" ;;
    *) echo "$file: a folder the layer rule does not know"; status=1; continue ;;
  esac
  for header in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$src/$file"); do
    target=${header%%/*}
    ok=no
    for entry in $allowed; do
      if [ "$entry" = "$target" ] || [ "$entry" = "$header" ]; then ok=yes; fi
    done
    # A file's own .inc or header beside it, named without a folder.
    [ "$target" = "$header" ] && [ -e "$src/$(dirname "$file")/$header" ] && ok=yes
    if [ $ok = no ]; then
      echo "$file: includes \"$header\", but $folder may include only: $allowed"
      status=1
    fi
  done
done
[ $status -eq 0 ] && echo "layers: every include points down"
exit $status
