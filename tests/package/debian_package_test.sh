#!/usr/bin/env bash
# The Debian package end to end: scripts/build-deb builds the .deb (unit tests run, no
# lintian error); unpacked with dpkg -x into a temporary folder (nothing is installed on
# the machine) its program runs, and dpkg --contents lists exactly the expected files.
#   debian_package_test.sh SOURCE_DIR VERSION
# Exits 77 (skipped) where the packaging tools are missing, unless
# VORLANE_PACKAGE_REQUIRED is set, as in CI, where their absence is a failure.
set -euo pipefail
source="$1"
version="$2"

for tool in dpkg-buildpackage dh lintian; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed (scripts/install-deps test installs it)"
    [ -n "${VORLANE_PACKAGE_REQUIRED:-}" ] && exit 1
    exit 77
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/vorlane-deb-test-XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$source/scripts/build-deb" "$work/out" | tee "$work/build-deb.log"

deb="$work/out/vorlane-util_${version}-1_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
[ -f "$deb" ] || { echo "no $deb"; ls -l "$work/out"; exit 1; }

status=0
dpkg -x "$deb" "$work/root"
version_text="$("$work/root/usr/bin/vorlane-util" --version)"
first="$(printf '%s\n' "$version_text" | head -n 1)"
if [ "$first" != "vorlane-util $version" ]; then
  echo "the unpacked vorlane-util --version says \"$first\", not \"vorlane-util $version\""
  status=1
fi
case "$version_text" in
  *"/usr/share/doc/vorlane-util/copyright"*) ;;
  *) echo "the packaged --version does not name the package's copyright file:"; echo "$version_text"; status=1 ;;
esac

# Every file the package should hold, and every folder on their way.
doc=usr/share/doc/vorlane-util
files="$(
  {
    echo usr/bin/vorlane-util
    echo usr/share/man/man1/vorlane-util.1.gz
    echo usr/share/bash-completion/completions/vorlane-util
    (cd "$source" && find docs/screenshots -type f -name '*.png') | sed "s|^|$doc/|"
    for name in README.md changelog.gz changelog.Debian.gz copyright; do echo "$doc/$name"; done
    (cd "$source/examples" && find game telnet -type f) | sed "s|^|$doc/examples/|"
  } | sort
)"
expected="$(
  {
    echo ./
    printf '%s\n' "$files" | sed 's|^|./|'
    printf '%s\n' "$files" | while read -r path; do
      while [ "$path" != "${path%/*}" ]; do path="${path%/*}"; echo "./$path/"; done
    done
  } | sort -u
)"
listed="$(dpkg --contents "$deb" | awk '{print $6}' | sort)"
if [ "$listed" != "$expected" ]; then
  echo "dpkg --contents differs from the expected list (< expected, > in the package):"
  diff <(printf '%s\n' "$expected") <(printf '%s\n' "$listed") || true
  status=1
fi
cmp -s "$source/examples/game/linkscrl.dat" "$work/root/$doc/examples/game/linkscrl.dat" ||
  { echo "the packaged sample game differs from examples/game"; status=1; }
zcat "$work/root/usr/share/man/man1/vorlane-util.1.gz" | grep -q '^cp \\-R /usr/share/doc/vorlane\\-util/examples/game' ||
  { echo "the packaged manual page's example does not copy the sample from /usr/share/doc/vorlane-util"; status=1; }
# The package says what it offers: the three commands by name.
description="$(dpkg-deb -f "$deb" Description)"
for command in compile check show; do
  printf '%s\n' "$description" | grep -qw "$command" || { echo "the description does not name $command"; status=1; }
done

# Completion needs bash-completion loaded, which a sysop working as root may not have.
dpkg-deb -f "$deb" Recommends | grep -qw bash-completion ||
  { echo "the package does not recommend bash-completion"; status=1; }
# lintian's spelling notes are not errors, but a sysop reads them as carelessness.
if grep -E '^[IWE]: .*spelling-error' "$work/build-deb.log"; then
  echo "lintian finds spelling errors (above)"
  status=1
fi

echo "$(basename "$deb"): $(stat -c %s "$deb") bytes; Depends: $(dpkg-deb -f "$deb" Depends)"
exit "$status"
