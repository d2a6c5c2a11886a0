#!/bin/sh
# The Windows program converts the sample day into exactly the golden files,
# silently and with status 0, and shows one of them again.
#   sample_day.sh SOURCE_DIR PROGRAM [EMULATOR...]
set -eu
source_dir=$1
program=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/examples/nif1224.jra" "$work/"
mkdir "$work/out"
cd "$work"
status=0
"$@" "$program" convert -q -o out --date 2024-12-24 nif1224.jra >stdout 2>stderr || status=$?
if [ "$status" -ne 0 ] || [ -s stdout ] || [ -s stderr ]; then
  echo "convert: status $status" >&2
  cat stdout stderr >&2
  exit 1
fi
diff -r "$source_dir/tests/golden/sample_day" out
"$@" "$program" show out/zo-06801.jra >shown
grep -q '^out/zo-06801.jra: zo, 711 bytes$' shown
echo "72 files as the golden day"
