#!/usr/bin/env bash
# Checks a systemd user unit for watch as it is installed (UNIT) with
# `systemd-analyze verify`, its program replaced by the one just built
# (PROGRAM): no error and nothing to warn about. Exits 77 (skipped) where
# systemd-analyze is missing or cannot run (in some containers).
#
#   tests/check_watch_unit.sh UNIT PROGRAM
set -euo pipefail
unit="$1"
program="$2"
if ! command -v systemd-analyze >/dev/null 2>&1; then
  echo "skipped: no systemd-analyze"
  exit 77
fi
scratch="$(mktemp -d "${TMPDIR:-/tmp}/torvik2pat-unit-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
grep -q '^ExecStart=/[^ ]*/torvik2pat watch ' "$unit" || {
  echo "$unit: no ExecStart line that runs torvik2pat watch" >&2
  exit 1
}
# A template unit is verified as one of its instances.
name="$(basename "$unit")"
name="${name/@./@1224.}"
sed "s#^ExecStart=/[^ ]*/torvik2pat #ExecStart=$program #" "$unit" >"$scratch/$name"
status=0
out="$(systemd-analyze verify --man=no "$scratch/$name" 2>&1)" || status=$?
case "$out" in
  *"Failed to initialize manager"* | *"has not been booted"* | *"Failed to connect"*)
    echo "skipped: systemd-analyze cannot run here: $out"
    exit 77
    ;;
esac
if [ "$status" -ne 0 ] || [ -n "$out" ]; then
  echo "$out" >&2
  exit 1
fi
echo "ok: $(basename "$unit")"
