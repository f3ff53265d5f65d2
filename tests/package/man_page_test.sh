#!/usr/bin/env bash
# The manual page: groff formats it without a single warning, and its OPTIONS and
# COMMANDS sections name exactly the option words that `vorlane-util --help` names.
#   man_page_test.sh MAN_PAGE BINARY
# Exits 77 (skipped) where groff is not installed.
set -euo pipefail
page="$1"
binary="$2"

if ! command -v groff >/dev/null 2>&1; then
  echo "groff is not installed (scripts/install-deps test installs it)"
  exit 77
fi

status=0

# (a) Any warning of any kind is a failure: groff prints nothing on a clean page.
warnings="$(groff -ww -mandoc -z "$page" 2>&1)" || status=1
if [ -n "$warnings" ]; then
  echo "groff warns about $page:"
  echo "$warnings"
  status=1
fi

# (b) Option words: -X and --word tokens, anything after "=" dropped, each once.
optionWords() {
  grep -oE '(^|[^A-Za-z0-9_-])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[^-]*//; s/=.*//' | sort -u
}

# The page formatted as plain text on long lines (no hyphenation at a line end), cut to
# its COMMANDS and OPTIONS sections: from each heading to the next heading.
manText="$(groff -mandoc -Tascii -P-cbou -rLL=250n -rHY=0 "$page" 2>/dev/null)"
manWords="$(printf '%s\n' "$manText" |
  awk '/^[A-Z][A-Z ]*$/ { keep = ($0 == "OPTIONS" || $0 == "COMMANDS"); next } keep' | optionWords)"
helpWords="$("$binary" --help | optionWords)"

if [ -z "$manWords" ]; then
  echo "no option words found in the OPTIONS and COMMANDS sections of $page"
  status=1
fi
onlyMan="$(comm -23 <(printf '%s\n' "$manWords") <(printf '%s\n' "$helpWords"))"
onlyHelp="$(comm -13 <(printf '%s\n' "$manWords") <(printf '%s\n' "$helpWords"))"
if [ -n "$onlyMan" ]; then
  echo "in the manual page but not in --help:" $onlyMan
  status=1
fi
if [ -n "$onlyHelp" ]; then
  echo "in --help but not in the manual page:" $onlyHelp
  status=1
fi
[ "$status" -eq 0 ] && echo "manual page clean; options named alike: " $manWords
exit "$status"
