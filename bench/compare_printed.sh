#!/usr/bin/env bash
# Measures `torvik2pat convert` as a user runs it, printing its race lines
# and warnings, against the floor (bench/floor.cc) on a RAM file system:
#
#   bench/compare_printed.sh [N] [ROUNDS]
#
# builds the release binaries into $BUILD_DIR (default: build/ of the source
# tree), writes two days of N races (default 10000) with bench/make_day.py:
# a plain one, and one where most races warn (make_day.py --warnings). Then,
# ROUNDS times (default 5), one after another, each into a fresh empty
# folder on a tmpfs:
#   torvik2pat convert DAY >lines 2>warnings,  convert -q DAY,  torvik2pat_floor
#   the same for WARNING-DAY
# (the lines and warnings into files on the tmpfs), and prints the median
# times and the medians of the rounds' ratios: convert against the floor,
# and convert against convert -q (what the printing itself costs). Works
# from any current folder.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
races="${1:-10000}"
rounds="${2:-5}"
build="${BUILD_DIR:-$root/build}"

case "$races$rounds" in
  *[!0-9]*)
    echo "usage: bench/compare_printed.sh [N] [ROUNDS]" >&2
    exit 2
    ;;
esac

ram_base=""
for dir in /dev/shm $(awk '$3 == "tmpfs" { print $2 }' /proc/mounts); do
  if [[ -d "$dir" && -w "$dir" && "$(stat -f -c %T "$dir")" == tmpfs ]]; then
    ram_base="$dir"
    break
  fi
done
[[ -n "$ram_base" ]] || { echo "compare_printed.sh: no writable tmpfs found" >&2; exit 1; }

echo "building $build ..."
(cd "$root" && cmake --preset default -B "$build" >/dev/null)
cmake --build "$build" --target torvik2pat torvik2pat_floor >/dev/null
convert="$build/torvik2pat"
floor="$build/torvik2pat_floor"

ram="$(mktemp -d "$ram_base/torvik2pat-bench.XXXXXX")"
trap 'rm -rf "$ram"' EXIT
python3 "$root/bench/make_day.py" "$races" "$ram/day.jra"
python3 "$root/bench/make_day.py" --warnings "$races" "$ram/warning-day.jra"

# run_once RESULTS COMMAND...: runs COMMAND with stdout and stderr into files
# of the tmpfs, into a fresh folder out/, and appends its wall time.
run_once() {
  local results="$1"
  shift
  rm -rf "$ram/out"
  mkdir "$ram/out"
  if ! python3 - "$results" "$ram/lines" "$ram/warnings" "$@" <<'PYTHON'; then
import subprocess
import sys
import time

results, lines, warnings, command = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
with open(lines, "wb") as out, open(warnings, "wb") as err:
    start = time.perf_counter()
    status = subprocess.call(command, stdout=out, stderr=err)
    seconds = time.perf_counter() - start
with open(results, "a") as file:
    file.write("%.6f\n" % seconds)
sys.exit(status)
PYTHON
    echo "compare_printed.sh: failed: $*" >&2
    exit 1
  fi
}

echo "$races races, $rounds rounds, on $ram"
for ((round = 1; round <= rounds; ++round)); do
  echo "round $round of $rounds"
  run_once "$ram/plain" "$convert" convert --date 2024-12-24 -o "$ram/out" "$ram/day.jra"
  run_once "$ram/plain-quiet" "$convert" convert -q --date 2024-12-24 -o "$ram/out" "$ram/day.jra"
  run_once "$ram/plain-floor" "$floor" "$ram/out" "$races"
  run_once "$ram/warning" "$convert" convert --date 2024-12-24 -o "$ram/out" "$ram/warning-day.jra"
  run_once "$ram/warning-quiet" "$convert" convert -q --date 2024-12-24 -o "$ram/out" \
    "$ram/warning-day.jra"
  run_once "$ram/warning-floor" "$floor" "$ram/out" "$races"
done

python3 - "$ram" "$races" <<'PYTHON'
import statistics
import sys

folder, races = sys.argv[1], int(sys.argv[2])


def seconds(name):
    with open("%s/%s" % (folder, name)) as results:
        return [float(line.split()[0]) for line in results if line.strip()]


print()
print("%d races (%d files), lines and warnings printed, median of %d rounds:"
      % (races, 2 * races, len(seconds("plain"))))
for label, name, goal in (("plain day", "plain", 1.2), ("warning day", "warning", 1.4)):
    ratios = [c / f for c, f in zip(seconds(name), seconds(name + "-floor"))]
    ratio = statistics.median(ratios)
    quiet = [c / q for c, q in zip(seconds(name), seconds(name + "-quiet"))]
    print("  %-11s  convert %7.3f s   floor %7.3f s   convert/floor %5.2f (%.2f-%.2f)"
          "  (goal <= %.1f: %s)"
          % (label, statistics.median(seconds(name)), statistics.median(seconds(name + "-floor")),
             ratio, min(ratios), max(ratios), goal, "met" if ratio <= goal else "NOT met"))
    print("  %-11s  convert -q %7.3f s   convert/convert -q %5.2f (%.2f-%.2f)"
          % ("", statistics.median(seconds(name + "-quiet")), statistics.median(quiet), min(quiet),
             max(quiet)))
PYTHON
