// `torvik2pat board` and `history --html` run as a user runs them: the
// board's address line, the history it follows while `convert --history`
// records into it, its end on each stop signal, the histories it refuses;
// the page written as one whole file.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/binary_run.h"
#include "e2e/watch_process.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

const std::filesystem::path kSourceDir = TORVIK2PAT_SOURCE_DIR;

std::string SampleDay() { return ReadWholeFile(kSourceDir / "examples" / "nif1224.jra"); }

void RecordSampleDay(ScratchFolder& folder, const std::string& day,
                     const std::string& history = "day.db") {
  folder.WriteFile("nif1224.jra", day);
  const BinaryRun run = RunBinary({"convert", "-q", "--history", history, "nif1224.jra"});
  ASSERT_EQ(run.status, 0) << run.err;
}

// The port of the board's address line.
int PortOf(const std::string& line) {
  std::smatch match;
  if (!std::regex_match(line, match, std::regex(R"(http://127\.0\.0\.1:(\d+)/)"))) return 0;
  return std::stoi(match[1]);
}

// Waits until GET `path` holds `text`; false when it does not in time.
bool WaitForAnswer(int port, const std::string& path, const std::string& text);

// The body of GET `path` from the board at `port`; "" when it fails.
std::string Get(int port, const std::string& path) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  timeval timeout{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request = "GET " + path +
                                " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nConnection: close\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buffer[4096];
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
      answer.append(buffer, static_cast<size_t>(got));
    }
  }
  ::close(fd);
  const size_t body = answer.find("\r\n\r\n");
  return answer.rfind("HTTP/1.1 200", 0) == 0 && body != std::string::npos ? answer.substr(body + 4)
                                                                           : "";
}

bool WaitForAnswer(int port, const std::string& path, const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (Get(port, path).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

TEST(BoardRunTest, RefusesWhatIsNoHistory) {
  ScratchFolder folder;
  folder.WriteFile("notes.txt", "not a database\n");
  const struct {
    const char* file;
    const char* error;
  } cases[] = {
      {"missing.db", "torvik2pat: missing.db: error 53: "},
      {"notes.txt", "torvik2pat: notes.txt: error 75: "},
  };
  for (const auto& c : cases) {
    const BinaryRun run = RunBinary({"board", "--listen", "127.0.0.1:0", c.file});
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_EQ(run.out, "") << c.file;
    EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << run.err;
  }
  EXPECT_EQ(ReadWholeFile(folder.path() / "notes.txt"), "not a database\n");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing.db"));
}

TEST(BoardRunTest, ServesTheHistoryAsItGrowsAndEndsOnAStopSignal) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchFolder folder;
    std::string day = SampleDay();
    RecordSampleDay(folder, day);
    WatchProcess board({"board", "--listen", "127.0.0.1:0", "day.db"});
    ASSERT_TRUE(board.WaitForLines(1)) << board.err();
    const std::string line = board.OutLines()[0];
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(http://127\.0\.0\.1:(\d+)/)"))) << line;
    const int port = std::stoi(match[1]);
    EXPECT_NE(Get(port, "/api/day").find("\"versions\":1,"), std::string::npos);

    // Another version recorded by another process reaches the board.
    day.replace(day.find(" 1 82.2"), 7, " 1 41.0");
    RecordSampleDay(folder, day);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (Get(port, "/api/day").find("\"versions\":2,") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NE(Get(port, "/api/race/06801").find("\"odds\":[\"82.2\",\"41.0\"]"), std::string::npos);

    board.Signal(signal_number);
    EXPECT_EQ(board.WaitForEnd(), 0) << signal_number;
    EXPECT_EQ(board.OutLines().size(), 1u);
    EXPECT_EQ(board.err(), "");
  }
}

// A board run by a user who may not write the history's folder (a shared
// folder that another user's `watch` records into) sees each version that
// the writer records. Needs two users: runs as root, the board as nobody.
TEST(BoardRunTest, FollowsAWriterOfAFolderItMayNotWrite) {
  const std::string setpriv = "/usr/bin/setpriv";
  if (::geteuid() != 0 || !std::filesystem::exists(setpriv)) {
    GTEST_SKIP() << "needs root and setpriv to run the board as another user";
  }
  ScratchFolder folder;
  namespace fs = std::filesystem;
  fs::create_directory(folder.path() / "shared");
  std::string day = SampleDay();
  RecordSampleDay(folder, day, "shared/day.db");
  const fs::perms read_only = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(folder.path(), read_only);
  fs::permissions(folder.path() / "shared", read_only);
  WatchProcess board({"--reuid=65534", "--regid=65534", "--clear-groups", TORVIK2PAT_BINARY,
                      "board", "--listen", "127.0.0.1:0", "shared/day.db"},
                     {}, kEnglishUtf8, "", setpriv);
  ASSERT_TRUE(board.WaitForLines(1)) << board.err();
  const int port = PortOf(board.OutLines()[0]);
  ASSERT_NE(port, 0) << board.OutLines()[0];
  EXPECT_TRUE(WaitForAnswer(port, "/api/day", "\"versions\":1,"));
  for (const char* odds : {" 1 41.0", " 1 20.5"}) {
    day.replace(day.find(" 1 82.2"), 7, odds);
    RecordSampleDay(folder, day, "shared/day.db");
    day.replace(day.find(odds), 7, " 1 82.2");
  }
  EXPECT_TRUE(WaitForAnswer(port, "/api/race/06801", "\"odds\":[\"82.2\",\"41.0\",\"20.5\"]"))
      << Get(port, "/api/race/06801").substr(0, 300);
  board.Signal(SIGTERM);
  EXPECT_EQ(board.WaitForEnd(), 0);
  EXPECT_EQ(board.err(), "");
}

// The most memory the process at `pid` has held, in KiB.
long PeakKibibytes(pid_t pid) {
  const std::string status = ReadWholeFile("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find("VmHWM:");
  return at == std::string::npos ? -1 : std::stol(status.substr(at + 6));
}

// 200,000 header lines (2.4 MB) are refused at the head's cap and never
// held: the board's peak memory grows by far less than they would take.
TEST(BoardRunTest, AHugeHeadIsRefusedWithoutBeingHeld) {
  ScratchFolder folder;
  RecordSampleDay(folder, SampleDay());
  WatchProcess board({"board", "--listen", "127.0.0.1:0", "day.db"});
  ASSERT_TRUE(board.WaitForLines(1)) << board.err();
  const int port = PortOf(board.OutLines()[0]);
  ASSERT_NE(port, 0) << board.OutLines()[0];
  ASSERT_NE(Get(port, "/api/day"), "");
  const long before = PeakKibibytes(board.pid());

  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  timeval timeout{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  std::string head = "GET /api/day HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
  for (int i = 0; i < 200000; ++i) head += "X-" + std::to_string(100000 + i) + ": 1\r\n";
  head += "\r\n";
  // Sent beside the reading: the board answers before it is all sent.
  std::thread sender([fd, &head] { ::send(fd, head.data(), head.size(), MSG_NOSIGNAL); });
  std::string answer;
  char buffer[4096];
  for (ssize_t got; answer.find("\r\n\r\n") == std::string::npos &&
                    (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
    answer.append(buffer, static_cast<size_t>(got));
  }
  ::shutdown(fd, SHUT_RDWR);
  sender.join();
  ::close(fd);
  EXPECT_EQ(answer.rfind("HTTP/1.1 431 ", 0), 0u) << answer.substr(0, 200);
  EXPECT_NE(Get(port, "/api/day"), "");
  EXPECT_LT(PeakKibibytes(board.pid()) - before, 8 * 1024) << before;
  board.Signal(SIGTERM);
  EXPECT_EQ(board.WaitForEnd(), 0);
}

TEST(BoardRunTest, HtmlPageIsWrittenWholeOrNotAtAll) {
  ScratchFolder folder;
  RecordSampleDay(folder, SampleDay());
  BinaryRun run = RunBinary({"history", "--html", "board.html", "day.db"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const std::string page = ReadWholeFile(folder.path() / "board.html");
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("<script type=\"application/json\" id=\"board-data\">{\"day\":{\"day\":"),
            std::string::npos);
  EXPECT_NE(page.find("</html>"), std::string::npos);
  // No temporary file left beside it.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }

  // A day without versions writes nothing.
  run = RunBinary({"history", "--html", "other.html", "--day", "2000-01-01", "day.db"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "torvik2pat: day.db: nothing recorded on 2000-01-01\n");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "other.html"));

  // The history itself, by its name or another, is never replaced by the
  // page.
  std::filesystem::create_hard_link(folder.path() / "day.db", folder.path() / "again.db");
  const std::string history = ReadWholeFile(folder.path() / "day.db");
  for (const char* name : {"day.db", "again.db"}) {
    run = RunBinary({"history", "--html", name, "day.db"});
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_EQ(run.err, std::string("torvik2pat: ") + name +
                           ": this is the history FILE: the page goes to a file of its own, the "
                           "history is left as it is\n");
    EXPECT_TRUE(ReadWholeFile(folder.path() / "day.db") == history) << name;
  }

  run = RunBinary({"history", "--html", "no/such/folder/board.html", "day.db"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("torvik2pat: no/such/folder/board.html: error ", 0), 0u) << run.err;
}

}  // namespace
}  // namespace torvik2pat
