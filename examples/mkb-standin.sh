#!/bin/sh
# Stand-in for the betting program mkb: shows the target files it finds.
echo "mkb (stand-in): target files in $(pwd):"
found=0
for f in zo-*.jra uo-*.jra; do
  [ -e "$f" ] || continue
  printf '  %-16s %5s bytes\n' "$f" "$(wc -c < "$f" | tr -d ' ')"
  found=$((found + 1))
done
echo "$found target files."
