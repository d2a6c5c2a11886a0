# Fails when the includes and the link graph of CMakeLists.txt disagree, or a
# library of the system is used outside the one place it belongs:
#   - each folder of src/ includes headers only of itself and of the folders
#     it builds on (those its library links, and theirs in turn), and app/
#     only of base and the libraries the program links;
#   - each folder a library links directly is one it includes a header of:
#     the graph claims nothing the code does not do;
#   - SQLite only in src/history, iconv and OpenSSL only in src/base, curses
#     and ALSA only in src/console, inotify only in src/follow, the HTTP
#     library only in src/board, and the Windows headers only in the
#     *_win.cc twins.
#   cmake -DSOURCE_DIR=... -P tests/check_layers.cmake
cmake_minimum_required(VERSION 3.25)
set(failures "")

# The link graph: each torvik2pat_library(torvik2pat_NAME FOLDER
# DEPENDENCIES...) call, over as many lines as it takes, its torvik2pat_
# words the folders it links.
file(READ "${SOURCE_DIR}/CMakeLists.txt" build_text)
string(REGEX MATCHALL "\ntorvik2pat_library\\([^)]*\\)" calls "${build_text}")
set(folders "")
foreach(call ${calls})
  string(REGEX REPLACE "[ \t\r\n]+" " " call "${call}")
  string(REGEX REPLACE "^ ?torvik2pat_library\\(torvik2pat_[a-z_]+ +([a-z_]+).*" "\\1" folder
    "${call}")
  string(REGEX REPLACE "^ ?torvik2pat_library\\(torvik2pat_[a-z_]+ +[a-z_]+" "" rest "${call}")
  string(REGEX MATCHALL "torvik2pat_[a-z_]+" linked "${rest}")
  list(TRANSFORM linked REPLACE "^torvik2pat_" "")
  list(APPEND folders ${folder})
  set(links_${folder} ${linked})
endforeach()
file(GLOB src_folders LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*")
foreach(folder ${src_folders})
  if(IS_DIRECTORY "${SOURCE_DIR}/src/${folder}" AND NOT folder IN_LIST folders)
    list(APPEND failures "src/${folder}: no torvik2pat_library of its own in CMakeLists.txt")
  endif()
endforeach()

# What each folder builds on: itself, what it links, and theirs in turn.
foreach(folder ${folders})
  set(below_${folder} ${folder})
  set(todo ${links_${folder}})
  while(todo)
    list(POP_FRONT todo next)
    if(NOT next IN_LIST below_${folder})
      list(APPEND below_${folder} ${next})
      list(APPEND todo ${links_${next}})
    endif()
  endwhile()
endforeach()

# The program: base and the libraries it links.
string(REGEX MATCH "\ntarget_link_libraries\\(torvik2pat PRIVATE[^)]*\\)" program_links
  "${build_text}")
string(REGEX MATCHALL "torvik2pat_[a-z_]+" below_app "${program_links}")
list(TRANSFORM below_app REPLACE "^torvik2pat_" "")
list(APPEND below_app base)

# Where each library of the system may be included: the folder, and a
# pattern of its headers.
set(library_names sqlite iconv openssl console httplib inotify)
set(sqlite_folder history)
set(sqlite_headers "sqlite3")
set(iconv_folder base)
set(iconv_headers "iconv")
set(openssl_folder base)
set(openssl_headers "openssl/[a-z_]+")
set(console_folder console)
set(console_headers "curses|ncurses|ncursesw/[a-z_]+|term|alsa/[a-z_]+")
set(inotify_folder follow)
set(inotify_headers "sys/inotify")
set(httplib_folder board)
set(httplib_headers "httplib")
set(windows_headers
  "windows|winsock2|ws2tcpip|winbase|wincon|winnls|winerror|wincrypt|bcrypt|mmsystem|mmeapi|timeapi|shellapi|shlobj|shlwapi|io|direct|conio|process|processthreadsapi|synchapi|fileapi|handleapi|consoleapi|userenv|tlhelp32|psapi|versionhelpers")

foreach(folder ${folders} app)
  if(folder STREQUAL "app")
    file(GLOB files "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cc")
  else()
    file(GLOB files "${SOURCE_DIR}/src/${folder}/*.h" "${SOURCE_DIR}/src/${folder}/*.cc")
  endif()
  set(used_${folder} "")
  foreach(path ${files})
    file(STRINGS "${path}" includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" used "${line}")
      list(APPEND used_${folder} ${used})
      if(NOT used IN_LIST below_${folder})
        list(APPEND failures "${path}: ${line} (${folder} does not build on ${used})")
      endif()
    endforeach()
    foreach(library ${library_names})
      if(NOT folder STREQUAL ${library}_folder)
        file(STRINGS "${path}" found
          REGEX "^#include [<\"](${${library}_headers})(\\.h)?[>\"]")
        foreach(line ${found})
          list(APPEND failures "${path}: ${line} (only in src/${${library}_folder})")
        endforeach()
      endif()
    endforeach()
    if(NOT path MATCHES "_win\\.cc$")
      file(STRINGS "${path}" found REGEX "^#include [<\"](${windows_headers})\\.h[>\"]")
      foreach(line ${found})
        list(APPEND failures "${path}: ${line} (only in a *_win.cc twin)")
      endforeach()
    endif()
  endforeach()
endforeach()

# Every folder linked is one included.
foreach(folder ${folders})
  foreach(linked ${links_${folder}})
    if(NOT linked IN_LIST used_${folder})
      list(APPEND failures
        "CMakeLists.txt: ${folder} links ${linked}, but no file of src/${folder} includes it")
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "includes against the link graph or a library out of its place:\n${text}")
endif()
