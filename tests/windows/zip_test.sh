#!/usr/bin/env bash
# The Windows zip as scripts/pack-windows-zip makes it from this build's program: exactly
# the program, README.txt for Windows with CR LF line ends, the changelog, the licence and
# the sample game; and the program taken out of it, under wine, lists in --help only what
# the Windows build accepts (no door mode) and refuses --door as a usage error.
#   zip_test.sh PROGRAM.exe WINEPREFIX SOURCE_DIR VERSION WORK_DIR
# Exits 77 (skipped) where wine or setarch is missing.
set -uo pipefail
exe="$1"
prefix="$2"
source="$3"
version="$4"
work="$5"
for tool in wine setarch; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: no $tool here"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work/unpacked"
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $1"
  failed=1
}

zip="$("$source/scripts/pack-windows-zip" "$exe" "$version" "$work")" || { echo "pack-windows-zip failed"; exit 1; }
name="vorlane-util-$version-windows-x86_64"
[ "$zip" = "$work/$name.zip" ] || fail "the zip is $zip, not $work/$name.zip"
(cd "$work/unpacked" && cmake -E tar xf "$zip") || { echo "the zip does not unpack"; exit 1; }

expected="$(
  {
    for file in vorlane-util.exe README.txt CHANGELOG.md LICENSE; do echo "$name/$file"; done
    (cd "$source/examples" && find game -type f) | sed "s|^|$name/examples/|"
  } | LC_ALL=C sort
)"
listed="$(cd "$work/unpacked" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"
if [ "$listed" != "$expected" ]; then
  fail "the zip's files differ from the expected ones (< expected, > in the zip):"
  diff <(printf '%s\n' "$expected") <(printf '%s\n' "$listed")
fi

readme="$work/unpacked/$name/README.txt"
lines="$(wc -l <"$readme")"
crlf="$(grep -c $'\r$' "$readme")"
[ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] || fail "README.txt: $crlf of $lines lines end with CR LF"
grep -q "Windows Terminal" "$readme" || fail "README.txt does not say how to run it in Windows Terminal"
for command in compile check show; do
  grep -q "vorlane-util.exe.* $command" "$readme" || fail "README.txt does not show the command $command"
done
cmp -s "$source/CHANGELOG.md" "$work/unpacked/$name/CHANGELOG.md" || fail "CHANGELOG.md differs from the source's"

export WINEPREFIX="$prefix" WINEDEBUG=-all
run() { setarch "$(uname -m)" -R wine "$work/unpacked/$name/vorlane-util.exe" "$@"; }
help="$(run --help | tr -d '\r')" || fail "--help exits $?"
for option in --charset --colours --blink -C --help --version compile check show; do
  printf '%s\n' "$help" | grep -q -- "$option" || fail "--help under wine does not list $option"
done
for option in --door --idle-minutes; do
  printf '%s\n' "$help" | grep -q -- "$option" && fail "--help under wine lists $option, which Windows refuses"
done
refusal="$(run --door 2>&1 >/dev/null)"
status=$?
refusal="$(printf '%s' "$refusal" | tr -d '\r')"
[ "$status" -eq 2 ] || fail "--door exits $status under wine, not 2"
case "$refusal" in
  *"'--door' is not available on Windows"*"Try 'vorlane-util --help'."*) ;;
  *) fail "--door under wine says: $refusal" ;;
esac
version_text="$(run --version | tr -d '\r')"
case "$version_text" in
  *"/share/doc"*|*"copyright"*) fail "the Windows --version names an installed folder: $version_text" ;;
esac

[ "$failed" -eq 0 ] && echo "the zip holds $(printf '%s\n' "$listed" | wc -l) files as expected; --help lists no door mode"
exit "$failed"
