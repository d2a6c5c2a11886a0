#!/bin/sh
# Ctrl-C in the middle of a conversion stops the Windows program as SIGINT
# stops the Linux one: status 130, nothing said (not the failure of a file
# the stop took away), no temporary file left, the older target files kept.
#   stop_mid_convert.sh SOURCE_DIR PROGRAM [EMULATOR...]
set -eu
source_dir=$1
program=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# A day long enough to be stopped in the middle: 4000 target files, the
# last of them zo-10302.jra, here from before.
python3 "$source_dir/bench/make_day.py" 2000 nif1224.jra
failed=0
# Twice: the stop meets the conversion at another step each time.
for round in 1 2; do
  rm -f zo-* uo-*
  printf 'older' >zo-10302.jra
  "$@" "$program" convert -q --date 2024-12-24 nif1224.jra 2>stderr &
  pid=$!
  # Once its files come (wine turns SIGINT into the console's Ctrl-C).
  waited=0
  while ! ls | grep -q '^[zu]o-0' && [ "$waited" -lt 1200 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  sleep 0.5
  kill -INT "$pid"
  status=0
  wait "$pid" || status=$?
  if [ "$status" -ne 130 ] || [ -s stderr ]; then
    echo "round $round, convert stopped by Ctrl-C: status $status (130 expected)" >&2
    cat stderr >&2
    failed=1
  fi
  if ls -A | grep -q '^\.'; then
    echo "round $round, temporary files left: $(ls -A | grep '^\.' | head -3)" >&2
    failed=1
  fi
  if [ "$(cat zo-10302.jra)" != older ]; then
    echo "round $round: zo-10302.jra is not the older file" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "stopped as by SIGINT"
