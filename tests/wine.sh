#!/bin/sh
# tests/wine.sh PROGRAM [ARG...]: runs a Windows program under wine.
# tests/wine.sh --start: makes the wine folder and starts the wine server
# that every run then uses; tests/wine.sh --stop ends it.
#
# Every wine run of the tests, the zip's test and CI goes through here: one
# wine folder inside this tree's Windows build, never the user's home, so
# that each tree has a wine server of its own.
top=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="$top/build/windows/wine" WINEDEBUG=-all
case ${1:-} in
  --start)
    # The folder is made here, once, and its services are started before
    # the tests, which then do not race to start them, with no standard
    # files of a test or of CI to hold open. The server stays until --stop,
    # so that no test starts one that inherits its file size limit.
    set -e
    mkdir -p "$(dirname "$WINEPREFIX")"
    wineboot -i
    wineserver -w
    wineserver -p
    wineboot </dev/null >/dev/null 2>&1
    ;;
  --stop) exec wineserver -k ;;
  *) exec /usr/lib/wine/wine64 "$@" ;;
esac
