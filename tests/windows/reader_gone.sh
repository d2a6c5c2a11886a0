#!/bin/sh
# When the reader of its output has gone, the Windows program stops as
# SIGPIPE stops it on Linux: status 141, nothing said on stderr; for watch
# too, which ends at its first line. Also when the reader goes once it has
# read a byte, while the program writes far more than a pipe holds.
#   reader_gone.sh SOURCE_DIR PROGRAM [EMULATOR...]
set -eu
source_dir=$1
program=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/examples/nif1224.jra" "$work/"
mkdir "$work/out" "$work/watched"
cd "$work"
"$@" "$program" convert -q -o out --history day.sqlite --date 2024-12-24 nif1224.jra
python3 "$source_dir/bench/make_day.py" 300 nif0105.jra
mkdir big
"$@" "$program" convert -q -o big --history big.sqlite --date 2025-01-05 nif0105.jra
# A pipe without a reader from the start: the fifo opened both ways, its
# writing end taken, then the reading one closed.
mkfifo output
exec 4<>output 5>output
exec 4<&-
failed=0
for command in "history --csv day.sqlite" "history day.sqlite" "show out/zo-06801.jra" \
    "convert --json -o out --date 2024-12-24 nif1224.jra" "--help" \
    "watch -o watched --date 2024-12-24 nif1224.jra"; do
  status=0
  # shellcheck disable=SC2086 # each command is its words
  timeout 120 "$@" "$program" $command >&5 2>stderr || status=$?
  if [ "$status" -ne 141 ] || [ -s stderr ]; then
    echo "$command: status $status (141 expected)" >&2
    cat stderr >&2
    failed=1
  fi
done
exec 5>&-
for command in "history big.sqlite" "history --csv big.sqlite" "show big/uo-*.jra" \
    "convert --json -o big --date 2025-01-05 nif0105.jra"; do
  # shellcheck disable=SC2086 # each command is its words
  (status=0; timeout 120 "$@" "$program" $command 2>stderr || status=$?; echo $status >status) |
    head -c 1 >/dev/null
  status=$(cat status)
  if [ "$status" -ne 141 ] || [ -s stderr ]; then
    echo "$command, its reader gone after a byte: status $status (141 expected)" >&2
    cat stderr >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "every command stopped as by SIGPIPE"
