#!/bin/sh
# The Windows program takes its command lines as the Linux one does: a path
# from the root (/...) is a path, not an option; names in Japanese are
# files and folders as any other; the help names the shell that runs
# --exec; a system error reads as Linux's words, in Japanese too.
#   command_lines.sh SOURCE_DIR PROGRAM [EMULATOR...]
set -eu
source_dir=$1
program=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/examples/nif1224.jra" "$work/"
mkdir "$work/out" "$work/競馬"
cp "$source_dir/examples/nif1224.jra" "$work/競馬/"
cd "$work"
# Wine reads the arguments in the terminal's encoding: UTF-8.
LC_ALL=C.UTF-8
export LC_ALL
failed=0
# Each case: the status, a line stdout or stderr must hold, the arguments.
while IFS='|' read -r want line arguments; do
  [ -n "$want" ] || continue
  status=0
  # shellcheck disable=SC2086 # each command is its words
  "$@" "$program" $arguments </dev/null >stdout 2>stderr || status=$?
  if [ "$status" -ne "$want" ] || { [ -n "$line" ] && ! cat stdout stderr | grep -qF -- "$line"; }; then
    echo "$arguments: status $status ($want expected), no \"$line\"" >&2
    cat stderr >&2
    failed=1
  fi
done <<CASES
0||convert -q -o $work/out --history $work/day.sqlite --date 2024-12-24 $work/nif1224.jra
0|$work/out/zo-06801.jra: zo, 711 bytes|show $work/out/zo-06801.jra
1|: zo, 711 bytes|show $work/out/zo-06801.jra /missing.jra
0|Run CMD through cmd.exe|watch --help
1|cannot listen on 192.0.2.1:8711: Cannot assign requested address|board --listen 192.0.2.1:8711 $work/day.sqlite
0||convert -q -o 競馬 --history 競馬/履歴.sqlite --date 2024-12-24 競馬/nif1224.jra
1|./競馬/履歴.sqlite: this is the history FILE|history --html ./競馬/履歴.sqlite 競馬/履歴.sqlite
CASES
# watch into a folder with a Japanese name: it converts the day that is
# there, and stops at its line for an output without a reader.
mkfifo output
exec 4<>output 5>output
exec 4<&-
status=0
timeout 120 "$@" "$program" watch -o 競馬 --date 2024-12-24 競馬/nif1224.jra >&5 2>stderr || status=$?
exec 5>&-
if [ "$status" -ne 141 ] || [ -s stderr ]; then
  echo "watch -o 競馬: status $status (141 expected)" >&2
  cat stderr >&2
  failed=1
fi
# In Japanese, the system's words are those of Linux's C library in Japanese.
status=0
LC_ALL='' LANG=ja_JP.UTF-8 "$@" "$program" convert missing.jra </dev/null 2>stderr || status=$?
if [ "$status" -ne 1 ] ||
    ! grep -qF "missing.jra: エラー 53: ファイルが見つかりません (そのようなファイルやディレクトリはありません)" stderr; then
  echo "convert missing.jra in Japanese: status $status" >&2
  cat stderr >&2
  failed=1
fi
[ "$(ls out | wc -l)" -eq 72 ] || { echo "out holds $(ls out | wc -l) files" >&2; failed=1; }
[ "$failed" -eq 0 ] && echo "every command line taken as on Linux"
