#!/bin/sh
# mkb for torvik2pat: starts the real mkb, a program for MS-DOS on the
# PC-98, in a DOS emulator on this folder, so that it reads the target files
# that torvik2pat has just written here. torvik2pat starts ./mkb without
# arguments, in the folder of the odds file: copy this script there as
# "mkb", make it executable (chmod +x mkb), and put the program of mkb
# (MKB.EXE, or the name in MKB_PROGRAM) beside it.
#
# Written for DOSBox-X in its PC-98 mode (EMULATOR names another command
# that takes the same options). The folder is the emulator's drive C:, so
# the target files keep their names.
set -eu
emulator="${EMULATOR:-dosbox-x}"
program="${MKB_PROGRAM:-MKB.EXE}"
folder="$(pwd)"
if [ ! -f "$program" ]; then
  echo "mkb: $program is not in $folder (put the program of mkb there, or name it in MKB_PROGRAM)" >&2
  exit 1
fi
if ! command -v "$emulator" >/dev/null 2>&1; then
  echo "mkb: the emulator $emulator is not installed (or name another in EMULATOR)" >&2
  exit 1
fi
exec "$emulator" -machine pc98 -c "mount c \"$folder\"" -c "c:" -c "$program" -c "exit"
