// The least a conversion of N races must do to the file system, to measure
// `torvik2pat convert` against:
//
//   torvik2pat_floor [--sync] DIR N
//
// writes, for each race, a 711-byte "zo-" file and a 1062-byte "uo-" file of
// fixed contents into the folder DIR (which must exist), each under a hidden
// temporary name first and then renamed to its real name. The names are
// those that bench/make_day.py gives race i of a day of N races. With
// --sync, each file is fsynced before its rename, as the program once made
// its files durable; without it, nothing is synced. Plain POSIX calls and
// nothing else: no parsing, no formatting of odds, no streams.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kCourses = 10;
constexpr int kRaceNumbers = 99;
constexpr char kDays[] = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kDayCount = sizeof(kDays) - 1;
constexpr long kMaxRaces = static_cast<long>(kCourses) * kRaceNumbers * kDayCount;

constexpr size_t kBracketWinPlaceSize = 711;
constexpr size_t kQuinellaSize = 1062;

char bracket_win_place_bytes[kBracketWinPlaceSize];
char quinella_bytes[kQuinellaSize];

[[noreturn]] void Fail(const char* what, const char* name) {
  std::fprintf(stderr, "torvik2pat_floor: %s %s: %s\n", what, name, std::strerror(errno));
  std::exit(1);
}

// Writes `size` bytes under `temp`, then names the file `name`.
void WriteFile(int folder, const char* temp, const char* name, const char* bytes, size_t size,
               bool sync) {
  const int fd = ::openat(folder, temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) Fail("cannot create", temp);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write", temp);
    }
    done += static_cast<size_t>(n);
  }
  if (sync && ::fsync(fd) != 0) Fail("cannot sync", temp);
  if (::close(fd) != 0) Fail("cannot close", temp);
  if (::renameat(folder, temp, folder, name) != 0) Fail("cannot rename", temp);
}

}  // namespace

int main(int argc, char** argv) {
  bool sync = false;
  int arg = 1;
  if (arg < argc && std::strcmp(argv[arg], "--sync") == 0) {
    sync = true;
    ++arg;
  }
  if (argc - arg != 2) {
    std::fprintf(stderr, "usage: torvik2pat_floor [--sync] DIR N\n");
    return 2;
  }
  const char* folder_path = argv[arg];
  char* end = nullptr;
  const long races = std::strtol(argv[arg + 1], &end, 10);
  if (*end != '\0' || races < 1 || races > kMaxRaces) {
    std::fprintf(stderr, "torvik2pat_floor: N must be from 1 to %ld\n", kMaxRaces);
    return 2;
  }
  const int folder = ::open(folder_path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) Fail("cannot open", folder_path);

  std::memset(bracket_win_place_bytes, ' ', sizeof(bracket_win_place_bytes));
  std::memset(quinella_bytes, ' ', sizeof(quinella_bytes));
  const long pid = static_cast<long>(::getpid());
  char name[64];
  char temp[96];
  for (long i = 0; i < races; ++i) {
    const int course = static_cast<int>(i % kCourses) + 1;
    const int number = static_cast<int>(i / kCourses % kRaceNumbers) + 1;
    const char day = kDays[i / (kCourses * kRaceNumbers)];
    std::snprintf(name, sizeof(name), "zo-%02d%c%02d.jra", course, day, number);
    std::snprintf(temp, sizeof(temp), ".%s.part%ld-%ld", name, pid, 2 * i);
    WriteFile(folder, temp, name, bracket_win_place_bytes, sizeof(bracket_win_place_bytes), sync);
    name[0] = 'u';
    std::snprintf(temp, sizeof(temp), ".%s.part%ld-%ld", name, pid, 2 * i + 1);
    WriteFile(folder, temp, name, quinella_bytes, sizeof(quinella_bytes), sync);
  }
  ::close(folder);
  return 0;
}
