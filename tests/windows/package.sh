#!/bin/sh
# The Windows zip holds what it must, its program needs no DLL beyond
# Windows' own and carries its manifest, and, unpacked, it converts the
# sample day and speaks Japanese from the catalogue beside it.
#   package.sh SOURCE_DIR ZIP EMULATOR...
set -eu
source_dir=$1
zip=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work"
folder="$work/$(basename "$zip" .zip)"
for file in torvik2pat.exe README.txt README.ja.txt COPYRIGHT.txt examples/nif1224.jra \
    examples/mkb-standin.cmd locale/ja/LC_MESSAGES/torvik2pat.mo; do
  [ -f "$folder/$file" ] || { echo "the zip lacks $file" >&2; exit 1; }
done
# Only DLLs that come with every Windows.
x86_64-w64-mingw32-objdump -p "$folder/torvik2pat.exe" | sed -n 's/^\tDLL Name: //p' |
  tr 'A-Z' 'a-z' | while read -r dll; do
    case "$dll" in
      kernel32.dll | msvcrt.dll | shell32.dll | bcrypt.dll | ws2_32.dll | iphlpapi.dll | \
        winmm.dll | user32.dll | advapi32.dll) ;;
      *) echo "torvik2pat.exe needs $dll" >&2; exit 1 ;;
    esac
  done
# Its manifest: the rights of whoever starts it, and long paths.
for setting in 'level="asInvoker"' '<ws2:longPathAware>true</ws2:longPathAware>'; do
  grep -a -q -F "$setting" "$folder/torvik2pat.exe" || {
    echo "torvik2pat.exe has no manifest with $setting" >&2
    exit 1
  }
done
cd "$folder/examples"
mkdir out
"$@" ../torvik2pat.exe convert -q -o out --date 2024-12-24 nif1224.jra
diff -r "$source_dir/tests/golden/sample_day" out
status=0
LANG=ja_JP.UTF-8 "$@" ../torvik2pat.exe convert missing.jra 2>err || status=$?
[ "$status" -eq 1 ] && grep -q 'エラー 53' err || { cat err >&2; exit 1; }
echo "the zip holds the program, its catalogue and the sample day"
