#!/bin/sh
# check_man_pages.sh MAN DIR: every page in DIR renders with no warning.
man="$1"
status=0
for page in "$2"/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 "$man" --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page: $warnings"
    status=1
  fi
done
exit $status
