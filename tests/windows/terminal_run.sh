#!/bin/sh
# The Windows program's terminal run under wine, in a pseudo-terminal: the
# Linux build's end-to-end tests of it (WindowsTerminalRunTest), in a wine
# prefix of their own that is made first (outside their timed waits) and
# that no process of wine outlives.
#   terminal_run.sh E2E_TESTS PROGRAM WINE
set -eu
absolute() {
  case "$1" in
    /*) echo "$1" ;;
    */*) echo "$PWD/$1" ;;
    *) command -v "$1" ;;
  esac
}
e2e_tests=$(absolute "$1")
program=$(absolute "$2")
wine=$(absolute "$3")
work=$(mktemp -d)
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
timeout 300 "$wine" cmd.exe /c exit 0 </dev/null >"$work/prefix.log" 2>&1 || {
  cat "$work/prefix.log" >&2
  echo "wine could not make its prefix" >&2
  exit 1
}
status=0
TORVIK2PAT_WINDOWS_EXE="$program" TORVIK2PAT_WINE="$wine" \
  "$e2e_tests" --gtest_filter='WindowsTerminalRunTest.*' </dev/null >"$work/tests.log" 2>&1 ||
  status=$?
cat "$work/tests.log"
if grep -q '^\[  SKIPPED \]' "$work/tests.log" || ! grep -q '^\[  PASSED  \] [1-9]' "$work/tests.log"; then
  echo "the terminal run's tests did not all run" >&2
  status=1
fi
# Every program the tests started has ended, and so wine's server too.
if ! timeout 60 wineserver -w; then
  echo "wine still runs after the tests" >&2
  status=1
fi
exit "$status"
