# What the Windows build links, built here from source (nothing is fetched at
# build time): SQLite from its amalgamation and cpp-httplib's single header,
# which `scripts/deps --windows` puts in third_party/; CLI11, header-only,
# from Debian's package, copied to a folder of their own so that the cross
# compiler never sees the rest of the system's /usr/include.
enable_language(C)

# The catalogue goes beside the program (locale\ja\LC_MESSAGES), where it
# looks first.
set(CMAKE_INSTALL_LOCALEDIR locale)

set(sqlite_dir ${CMAKE_SOURCE_DIR}/third_party/sqlite)
if(NOT EXISTS ${sqlite_dir}/sqlite3.c)
  message(FATAL_ERROR "${sqlite_dir}/sqlite3.c is missing: run scripts/deps --windows")
endif()
add_library(torvik2pat_sqlite STATIC ${sqlite_dir}/sqlite3.c)
target_include_directories(torvik2pat_sqlite SYSTEM PUBLIC ${sqlite_dir})
# As Debian builds its library, without what the program never uses.
target_compile_definitions(torvik2pat_sqlite PRIVATE SQLITE_THREADSAFE=1 SQLITE_DQS=0
  SQLITE_OMIT_LOAD_EXTENSION SQLITE_OMIT_DEPRECATED SQLITE_DEFAULT_FOREIGN_KEYS=0)
target_compile_options(torvik2pat_sqlite PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS torvik2pat_sqlite)

set(header_dir ${CMAKE_BINARY_DIR}/third_party/include)
foreach(header /usr/include/CLI ${CMAKE_SOURCE_DIR}/third_party/httplib/httplib.h)
  if(NOT EXISTS ${header})
    message(FATAL_ERROR "${header} is missing: run scripts/deps --windows")
  endif()
  file(COPY ${header} DESTINATION ${header_dir})
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${header_dir})
target_compile_definitions(CLI11::CLI11 INTERFACE CLI11_HAS_FILESYSTEM=1)
# The same name as pkg-config gives it on Linux; Windows' sockets, and its
# list of the machine's addresses.
add_library(PkgConfig::HTTPLIB INTERFACE IMPORTED)
target_include_directories(PkgConfig::HTTPLIB SYSTEM INTERFACE ${header_dir})
target_link_libraries(PkgConfig::HTTPLIB INTERFACE ws2_32 iphlpapi)

# The program needs no DLL beyond Windows' own: the C++ library, the
# compiler's support and the threads go into the .exe.
add_link_options(-static)
# Windows 10 and later; names and texts in UTF-16 to the system; the C
# library's localtime_r and gmtime_r.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE
  _POSIX_THREAD_SAFE_FUNCTIONS=200112L
  WIN32_LEAN_AND_MEAN NOMINMAX)
# GCC 12 warns of overlapping copies that cannot happen in std::string's
# operator+ once it inlines them at -O2 (GCC bug 105329).
add_compile_options(-Wno-restrict)
