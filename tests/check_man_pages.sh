#!/bin/sh
# check_man_pages.sh MAN DIR: every page in DIR renders with no warning, and
# in its MESSAGES section every message stands on a line of its own: a short
# message (such as "OK.") would otherwise run on into its explanation.
man="$1"
status=0
for page in "$2"/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 "$man" --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page: $warnings"
    status=1
  fi
  # A message is set at column 8 after an empty line, and its explanation
  # at column 15; a long message's later lines, justified, may hold two
  # spaces anywhere.
  run_on=$(LC_ALL=C.UTF-8 MANWIDTH=80 "$man" -l "$page" 2>/dev/null | awk '
    /^[A-Z]/ { section = $0 }
    section == "MESSAGES" && after_empty && /^       [^ ]/ && substr($0, 13, 2) == "  " &&
      substr($0, 15, 1) ~ /[^ ]/ { print }
    { after_empty = ($0 ~ /^ *$/ || $0 ~ /^[A-Z]/) }')
  if [ -n "$run_on" ]; then
    echo "$page: a message runs on into its explanation:"
    echo "$run_on"
    status=1
  fi
done
exit $status
