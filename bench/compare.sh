#!/usr/bin/env bash
# Measures `torvik2pat convert` against the floor (bench/floor.cc: the same
# files written with nothing else), on a RAM file system and on the disk:
#
#   bench/compare.sh [N] [ROUNDS]
#
# builds the release binaries into $BUILD_DIR (default: build/ of the
# source tree), writes a day of N races (default 10000) with
# bench/make_day.py, then runs ROUNDS times (default 5), one after another:
#   on RAM:  torvik2pat convert    and  torvik2pat_floor         (no sync)
#   on disk: torvik2pat convert    and  torvik2pat_floor --sync  (an fsync a file)
# each into a fresh empty folder, and prints the median times, the medians of
# the rounds' ratios and the peak memory of convert; then converts days of
# 5,000 and 50,000 races (10,000 and 100,000 files) once each, for their
# peak memory. Works from any current folder.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
races="${1:-10000}"
rounds="${2:-5}"
build="${BUILD_DIR:-$root/build}"
small_races=5000
big_races=50000
date_option=(--date 2024-12-24)

case "$races$rounds" in
  *[!0-9]*)
    echo "usage: bench/compare.sh [N] [ROUNDS]" >&2
    exit 2
    ;;
esac

fs_type() { stat -f -c %T "$1"; }

# A writable folder on a tmpfs: /dev/shm, or another tmpfs mount.
find_ram_folder() {
  local dir
  for dir in /dev/shm $(awk '$3 == "tmpfs" { print $2 }' /proc/mounts); do
    if [[ -d "$dir" && -w "$dir" && "$(fs_type "$dir")" == tmpfs ]]; then
      echo "$dir"
      return
    fi
  done
  echo "compare.sh: no writable tmpfs found" >&2
  exit 1
}

# A writable folder on a real disk: the build folder, $TMPDIR or /var/tmp.
find_disk_folder() {
  local dir
  for dir in "$build" "${TMPDIR:-}" /var/tmp; do
    [[ -n "$dir" && -d "$dir" && -w "$dir" ]] || continue
    case "$(fs_type "$dir")" in
      tmpfs | ramfs) ;;
      *)
        echo "$dir"
        return
        ;;
    esac
  done
  echo "compare.sh: no writable folder on a disk found" >&2
  exit 1
}

# "FOLDER (file system type, device)".
describe_folder() {
  local type source
  type="$(findmnt -n -o FSTYPE -T "$1" 2>/dev/null | head -n 1 || true)"
  [[ -n "$type" ]] || type="$(fs_type "$1")"
  source="$(df -P "$1" | awk 'NR == 2 { print $1 }')"
  echo "$1 ($type, $source)"
}

echo "building $build ..."
(cd "$root" && cmake --preset default -B "$build" >/dev/null)
cmake --build "$build" --target torvik2pat torvik2pat_floor >/dev/null
convert="$build/torvik2pat"
floor="$build/torvik2pat_floor"

ram="$(mktemp -d "$(find_ram_folder)/torvik2pat-bench.XXXXXX")"
disk="$(mktemp -d "$(find_disk_folder)/torvik2pat-bench.XXXXXX")"
trap 'rm -rf "$ram" "$disk"' EXIT

day="$ram/day.jra"
python3 "$root/bench/make_day.py" "$races" "$day"

# run_once RESULTS FOLDER COMMAND...: runs COMMAND (its last argument the
# output folder, made fresh and empty) and appends its time and peak memory.
run_once() {
  local results="$1" out="$2"
  shift 2
  rm -rf "$out"
  mkdir "$out"
  sync
  if ! python3 "$root/bench/measure.py" "$results" "$@"; then
    echo "compare.sh: failed: $*" >&2
    exit 1
  fi
  rm -rf "$out"
}

echo "$races races, $rounds rounds: RAM $(describe_folder "$ram"), disk $(describe_folder "$disk")"
for ((round = 1; round <= rounds; ++round)); do
  echo "round $round of $rounds"
  run_once "$ram/convert-ram" "$ram/out" \
    "$convert" convert -q "${date_option[@]}" -o "$ram/out" "$day"
  run_once "$ram/floor-ram" "$ram/out" "$floor" "$ram/out" "$races"
  run_once "$ram/convert-disk" "$disk/out" \
    "$convert" convert -q "${date_option[@]}" -o "$disk/out" "$day"
  run_once "$ram/floor-disk" "$disk/out" "$floor" --sync "$disk/out" "$races"
done

for memory_races in "$small_races" "$big_races"; do
  echo "converting $memory_races races for the peak memory ..."
  memory_day="$ram/memory-day.jra"
  python3 "$root/bench/make_day.py" "$memory_races" "$memory_day"
  run_once "$ram/convert-$memory_races" "$ram/out" \
    "$convert" convert -q "${date_option[@]}" -o "$ram/out" "$memory_day"
  rm -f "$memory_day"
done

python3 - "$ram" "$races" "$small_races" "$big_races" <<'EOF'
import statistics
import sys

folder, races = sys.argv[1], int(sys.argv[2])
small_races, big_races = int(sys.argv[3]), int(sys.argv[4])


def runs(name):
    with open("%s/%s" % (folder, name)) as results:
        return [line.split() for line in results if line.strip()]


def seconds(name):
    return [float(run[0]) for run in runs(name)]


def peak_mib(name):
    peaks = runs(name)
    bound = any(len(run) > 2 for run in peaks)
    return max(int(run[1]) for run in peaks) / 1024, bound


def verdict(met):
    return "met" if met else "NOT met"


print()
print("%d races (%d files), median of %d rounds:" % (races, 2 * races, len(seconds("convert-ram"))))
rows = [("RAM", "convert-ram", "floor-ram", "floor", 1.0),
        ("disk", "convert-disk", "floor-disk", "floor --sync", 0.6)]
for place, convert, floor, floor_label, goal in rows:
    ratios = [c / f for c, f in zip(seconds(convert), seconds(floor))]
    ratio = statistics.median(ratios)
    print("  %-4s  convert %8.3f s   %-12s %8.3f s   convert/floor %5.2f  (goal <= %.1f: %s)"
          % (place, statistics.median(seconds(convert)), floor_label,
             statistics.median(seconds(floor)), ratio, goal, verdict(ratio <= goal)))
    print("        rounds: convert %.3f-%.3f s, floor %.3f-%.3f s, ratio %.2f-%.2f"
          % (min(seconds(convert)), max(seconds(convert)), min(seconds(floor)),
             max(seconds(floor)), min(ratios), max(ratios)))
peak, bound = peak_mib("convert-ram")
disk_peak, disk_bound = peak_mib("convert-disk")
note = " (upper bound: no ptrace)" if bound or disk_bound else ""
print("  peak memory of convert, %d races: %.1f MiB%s" % (races, max(peak, disk_peak), note))
small_peak, small_bound = peak_mib("convert-%d" % small_races)
big_peak, big_bound = peak_mib("convert-%d" % big_races)
note = " (upper bound: no ptrace)" if small_bound or big_bound else ""
print("  peak memory of convert, %d files: %.1f MiB, %d files: %.1f MiB%s"
      % (2 * small_races, small_peak, 2 * big_races, big_peak, note))
print("    goal <= 12 MiB for %d files: %s; within 1 MiB of %d files: %s"
      % (2 * big_races, verdict(big_peak <= 12), 2 * small_races,
         verdict(big_peak - small_peak <= 1)))
EOF
