@echo off
rem Stand-in for the betting program mkb on Windows: shows the target files
rem it finds in the current folder.
setlocal enabledelayedexpansion
echo mkb (stand-in): target files in %CD%:
set found=0
for %%f in (zo-*.jra uo-*.jra) do (
  echo   %%f %%~zf bytes
  set /a found+=1
)
echo !found! target files.
