// The board's HTTP server on a loopback port, spoken to over plain sockets:
// its routes, the methods and Host names it refuses, the headers every
// answer carries, and its event streams (the versions they tell, their
// comments and end, and the most open at once).
#include "board/board_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/board_content.h"
#include "board/board_day.h"
#include "board/board_events.h"
#include "board/board_json.h"

namespace torvik2pat {
namespace {

// How long any read of an answer may wait.
constexpr int kReadTimeoutSeconds = 10;

// One connection to the board.
class Connection {
 public:
  // A failed connect is not reported here: it leaves connected_ false, and then Send returns
  // false, which the tests check.
  explicit Connection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // With this timeout a silent board makes recv return -1 after 10 seconds, so ReadUntil gives
    // up instead of hanging the test.
    timeval timeout{kReadTimeoutSeconds, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Connection() { ::close(fd_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // MSG_NOSIGNAL turns a write to a connection the board has already closed into a failed send;
  // without it SIGPIPE would end the whole test program. A send of only part of the text counts as
  // a failure too.
  bool Send(const std::string& text) {
    return connected_ &&
           ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  }
  // What came until `marker` came (true), or the connection ended or a read
  // timed out (false).
  bool ReadUntil(const std::string& marker) {
    // The search covers all that was ever received, so a marker split over two reads is found, and
    // one that came earlier returns true at once without reading. To wait for something new, a
    // test needs a marker that has not come yet.
    while (received_.find(marker) == std::string::npos) {
      char buffer[4096];
      const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
      if (got <= 0) return false;
      received_.append(buffer, static_cast<size_t>(got));
    }
    return true;
  }
  // Whether anything came, or the end, without waiting.
  bool Heard() {
    // With MSG_DONTWAIT, recv gives -1 when nothing is there yet and 0 at the end of the
    // connection. Text kept from an earlier read counts as heard as well.
    char buffer[4096];
    const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0) received_.append(buffer, static_cast<size_t>(got));
    return got == 0 || !received_.empty();
  }
  // Everything until the board closes the connection.
  void ReadToEnd() { ReadUntil(std::string(1, '\0') + "never"); }
  const std::string& received() const { return received_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
  std::string received_;
};

// "Connection: close" has the board end the connection after its answer, which is what lets
// ReadToEnd return before its read timeout. An empty host leaves the Host line out altogether. The
// foreign Origin gives the board a cross-origin request to answer, so that the check for no
// Access-Control-Allow-Origin means something.
std::string Request(const std::string& method, const std::string& target, const std::string& host) {
  std::string text = method + " " + target + " HTTP/1.1\r\n";
  if (!host.empty()) text += "Host: " + host + "\r\n";
  return text + "Origin: http://evil.example\r\nConnection: close\r\n\r\n";
}

// The status of an answer ("HTTP/1.1 404 Not Found" gives 404).
int StatusOf(const std::string& answer) {
  // "HTTP/1.1 " is 9 characters, so the three digits start at index 9. An answer too short to hold
  // them, such as an empty one, gives 0.
  return answer.size() > 12 ? std::stoi(answer.substr(9, 3)) : 0;
}

// A header's value in an answer, "" when it has none.
std::string HeaderOf(const std::string& answer, const std::string& name) {
  // The name is looked for in a lower-case copy of the head, while the value is cut from the
  // answer itself and so keeps its case. Lowering changes no length, so positions in the copy hold
  // in the answer too.
  const size_t end = answer.find("\r\n\r\n");
  std::string head = answer.substr(0, end);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The leading line break ties the match to the start of a header line, so a longer name that
  // ends in the same letters does not match.
  const size_t at = head.find("\r\n" + lower + ": ");
  if (at == std::string::npos) return "";
  // The 4 skips the line break before the name and the ": " after it. The value of the last header
  // ends at the first half of the blank line, which is why the end is sought in the answer and not
  // in the shortened head.
  const size_t from = at + 4 + lower.size();
  return answer.substr(from, answer.find("\r\n", from) - from);
}

std::string BodyOf(const std::string& answer) {
  const size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? "" : answer.substr(end + 4);
}

// The statuses of the answers one after another on a connection.
std::vector<int> StatusesOf(const std::string& answers) {
  std::vector<int> statuses;
  // Counts on no body holding "HTTP/1.1 ", which would be taken for another answer.
  for (size_t at = answers.find("HTTP/1.1 "); at != std::string::npos;
       at = answers.find("HTTP/1.1 ", at + 1)) {
    statuses.push_back(StatusOf(answers.substr(at)));
  }
  return statuses;
}

// Its one race, "06801", is the id the tests ask for; "06899" is not in it and so must give 404.
// Of its 18 horses only the first two are filled in.
BoardDay SmallDay() {
  BoardDay day;
  day.date = "2024-12-24";
  day.versions = {{3, 1735002000000, 540}};
  BoardRace race;
  race.race_id = "06801";
  race.course = "\x92\x86\x8e\x52";  // 中山 in Shift-JIS
  race.race_number = 1;
  race.versions.push_back({0, "09:10", false, std::vector<BoardWinOdds>(18)});
  race.versions[0].horses[0] = {"12.4", false};
  race.versions[0].horses[1] = {"", true};
  day.races.push_back(race);
  return day;
}

class BoardServerTest : public ::testing::Test {
 protected:
  // The content and the events are set up before the server that is built on them. Port 0 lets the
  // system pick a free port, so test runs side by side do not collide; the real one is known only
  // after Bind, and host_ is made from it. A failed ASSERT leaves only Start, with no thread
  // begun, which TearDown allows for.
  void Start(size_t most_streams, BoardServerOptions options = {}) {
    content_.Set(MakeSnapshot(SmallDay()));
    events_ = std::make_unique<BoardEvents>(most_streams);
    options.host = "127.0.0.1";
    options.port = 0;
    server_ = std::make_unique<BoardServer>(content_, *events_, options);
    int err = 0;
    port_ = server_->Bind(&err);
    ASSERT_NE(port_, 0) << err;
    host_ = "127.0.0.1:" + std::to_string(port_);
    serving_ = std::thread([this] { server_->Serve(); });
  }

  // Stop has to come before join, as the thread runs Serve until then. The join cannot be left
  // out: destroying a std::thread that is still joinable ends the program.
  void TearDown() override {
    if (server_ != nullptr) server_->Stop();
    if (serving_.joinable()) serving_.join();
  }

  std::string Answer(const std::string& method, const std::string& target,
                     const std::string& host) {
    Connection connection(port_);
    EXPECT_TRUE(connection.Send(Request(method, target, host)));
    connection.ReadToEnd();
    return connection.received();
  }

  // A stream asked for on `connection`; its status.
  int OpenStream(Connection& connection) {
    // Reads only as far as the end of the head, because the body of a stream goes on. Any part of
    // the body that came along stays in received() for later ReadUntil calls.
    EXPECT_TRUE(connection.Send(Request("GET", "/api/events", host_)));
    EXPECT_TRUE(connection.ReadUntil("\r\n\r\n"));
    return StatusOf(connection.received());
  }

  // Members are destroyed in reverse order, so server_ goes before the events_ and content_ it was
  // built on.
  BoardContent content_;
  std::unique_ptr<BoardEvents> events_;
  std::unique_ptr<BoardServer> server_;
  std::thread serving_;
  int port_ = 0;
  std::string host_;
};

TEST_F(BoardServerTest, RoutesMethodsAndHosts) {
  Start(4);
  const std::string port = std::to_string(port_);
  // PATCH of "/nothing" expects 405 and not 404: the method is refused whether or not the path
  // exists. A Host with the right name but no port, or with the next port, is refused like a
  // foreign one.
  const struct {
    const char* method;
    std::string target;
    std::string host;
    int status;
    const char* type;  // the start of the Content-Type
  } cases[] = {
      {"GET", "/", host_, 200, "text/html; charset=utf-8"},
      {"GET", "/#race=06801", host_, 200, "text/html"},
      {"GET", "/board.js", host_, 200, "text/javascript"},
      {"GET", "/board.css", host_, 200, "text/css"},
      {"GET", "/api/day", host_, 200, "application/json"},
      {"GET", "/api/race/06801", host_, 200, "application/json"},
      {"GET", "/api/race/06801?x=1", host_, 200, "application/json"},
      {"GET", "/api/race/06899", host_, 404, "text/plain"},
      {"GET", "/api/race/..%2F..%2Fday.sqlite", host_, 404, "text/plain"},
      {"GET", "/api/race/06801'%20OR%20'1'='1", host_, 404, "text/plain"},
      {"GET", "/api/race/", host_, 404, "text/plain"},
      {"GET", "/api/races", host_, 404, "text/plain"},
      {"GET", "/web/board.js", host_, 404, "text/plain"},
      {"GET", "/../CMakeLists.txt", host_, 404, "text/plain"},
      {"GET", "/index.html", host_, 404, "text/plain"},
      {"POST", "/", host_, 405, "text/plain"},
      {"PUT", "/api/day", host_, 405, "text/plain"},
      {"DELETE", "/api/race/06801", host_, 405, "text/plain"},
      {"OPTIONS", "/", host_, 405, "text/plain"},
      {"PATCH", "/nothing", host_, 405, "text/plain"},
      {"GET", "/", "localhost:" + port, 200, "text/html"},
      {"GET", "/", "LocalHost:" + port, 200, "text/html"},
      {"GET", "/", "[::1]:" + port, 200, "text/html"},
      {"GET", "/api/day", "evil.example:" + port, 403, "text/plain"},
      {"GET", "/api/day", "evil.example", 403, "text/plain"},
      {"GET", "/api/day", "127.0.0.1", 403, "text/plain"},
      {"GET", "/api/day", "127.0.0.1:" + std::to_string(port_ + 1), 403, "text/plain"},
      {"GET", "/api/day", "", 403, "text/plain"},
  };
  for (const auto& c : cases) {
    const std::string answer = Answer(c.method, c.target, c.host);
    const std::string what = std::string(c.method) + " " + c.target + " Host " + c.host;
    EXPECT_EQ(StatusOf(answer), c.status) << what << "\n" << answer;
    // rfind with position 0 matches only at the start, so this is a prefix test, and "text/html"
    // also accepts a value with a charset after it.
    EXPECT_EQ(HeaderOf(answer, "Content-Type").rfind(c.type, 0), 0u) << what;
    EXPECT_EQ(HeaderOf(answer, "Content-Security-Policy").rfind("default-src 'self'", 0), 0u)
        << what;
    EXPECT_EQ(HeaderOf(answer, "X-Content-Type-Options"), "nosniff") << what;
    EXPECT_EQ(HeaderOf(answer, "Access-Control-Allow-Origin"), "") << what;
    if (c.status == 405) {
      EXPECT_EQ(HeaderOf(answer, "Allow"), "GET, HEAD") << what;
    }
    // This holds for refusals under /api/ too, such as the 404 for "/api/races" and the 403 for a
    // foreign Host.
    if (c.target.rfind("/api/", 0) == 0) {
      EXPECT_EQ(HeaderOf(answer, "Cache-Control"), "no-store") << what;
    }
  }
}

TEST_F(BoardServerTest, AnswersWithTheContentOfTheMoment) {
  Start(4);
  EXPECT_EQ(BodyOf(Answer("GET", "/api/race/06801", host_)), *RaceJson(SmallDay(), "06801"));
  EXPECT_EQ(BodyOf(Answer("GET", "/api/day", host_)), DayJson(SmallDay()));
  // Set while the server is running: the next answers must show the empty day, and the race that
  // was served a moment ago must now be 404.
  content_.Set(MakeSnapshot(BoardDay{}));
  EXPECT_EQ(BodyOf(Answer("GET", "/api/day", host_)), DayJson(BoardDay{}));
  EXPECT_EQ(StatusOf(Answer("GET", "/api/race/06801", host_)), 404);
  const std::string head = Answer("HEAD", "/", host_);
  EXPECT_EQ(StatusOf(head), 200);
  EXPECT_EQ(BodyOf(head), "");
}

TEST_F(BoardServerTest, StreamTellsEachVersionAndCommentsInTheQuiet) {
  BoardServerOptions options;
  // Short enough for the comment awaited at the end to come well inside the 10 second read
  // timeout.
  options.comment_interval = std::chrono::milliseconds(100);
  Start(4, options);
  Connection stream(port_);
  ASSERT_EQ(OpenStream(stream), 200);
  EXPECT_EQ(HeaderOf(stream.received(), "Content-Type"), "text/event-stream");
  EXPECT_EQ(HeaderOf(stream.received(), "Cache-Control"), "no-store");
  EXPECT_EQ(HeaderOf(stream.received(), "Content-Encoding"), "");
  // Waiting for the stream's opening text makes sure that it is under way before the first
  // Publish.
  ASSERT_TRUE(stream.ReadUntil("retry: 3000\n\n"));
  events_->Publish(4);
  EXPECT_TRUE(stream.ReadUntil("event: version\ndata: 4\n\n"));
  events_->Publish(9);
  EXPECT_TRUE(stream.ReadUntil("event: version\ndata: 9\n\n"));
  EXPECT_TRUE(stream.ReadUntil(": still here\n\n"));
}

TEST_F(BoardServerTest, StreamEndsAfterItsLifetime) {
  BoardServerOptions options;
  options.stream_lifetime = std::chrono::milliseconds(100);
  // With one place in all, the second stream can get its 200 only if the first has given its place
  // back.
  Start(1, options);
  Connection stream(port_);
  ASSERT_EQ(OpenStream(stream), 200);
  // The end of the chunked answer; then its place is free again.
  EXPECT_TRUE(stream.ReadUntil("\r\n0\r\n\r\n"));
  Connection next(port_);
  // The client may see the last chunk before the board has given the place back, so the count is
  // polled for up to 10 seconds instead of checked once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (events_->OpenStreams() != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(OpenStream(next), 200);
}

TEST_F(BoardServerTest, StreamsPastTheMostAreRefusedAndPagesStillAnswered) {
  Start(32);
  std::vector<std::unique_ptr<Connection>> streams;
  int open = 0;
  int refused = 0;
  for (int i = 0; i < 100; ++i) {
    // The connections are kept in the vector because destroying one closes its socket, which could
    // free a place and let more than 32 in. Of 100 requests 32 are then open and 68 refused.
    streams.push_back(std::make_unique<Connection>(port_));
    const int status = OpenStream(*streams.back());
    open += status == 200;
    if (status == 503) {
      ++refused;
      EXPECT_EQ(HeaderOf(streams.back()->received(), "Retry-After"), "5");
    }
  }
  EXPECT_EQ(open, 32);
  EXPECT_EQ(refused, 68);
  EXPECT_EQ(events_->OpenStreams(), 32u);
  // The 32 streams held open take no page's turn.
  for (const char* target : {"/", "/api/day", "/api/race/06801"}) {
    EXPECT_EQ(StatusOf(Answer("GET", target, host_)), 200) << target;
  }
}

TEST_F(BoardServerTest, AHeadOfTheStreamKeepsNoPlace) {
  // With a single place, a HEAD that held on to it would turn the GET below into a 503.
  Start(1);
  EXPECT_EQ(StatusOf(Answer("HEAD", "/api/events", host_)), 200);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (events_->OpenStreams() != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Connection stream(port_);
  EXPECT_EQ(OpenStream(stream), 200);
}

// A head is read up to its cap, on every request of a kept-alive connection
// and past what the client sent ahead.
TEST_F(BoardServerTest, HeadsPastTheirCapAreRefused) {
  Start(4);
  // GET /api/day whose head is `size` bytes in lines of at most 1000, the
  // connection kept open or not.
  const auto padded = [this](size_t size, bool keep) {
    std::string head =
        "GET /api/day HTTP/1.1\r\nHost: " + host_ + "\r\n" + (keep ? "" : "Connection: close\r\n");
    // The 2 bytes kept back are for the blank line that ends the head. The size asked for must
    // leave room for the lines already in it, as the subtraction is unsigned.
    for (size_t left = size - head.size() - 2; left > 0;) {
      // "X-Pad: " and the line break take 9 bytes, so a line needs at least 10 to carry one "p".
      // Taking 1000 only from 1010 up leaves that much for the last line: 1000 out of 1005 would
      // leave 5, and 5 - 9 would wrap round to a huge length.
      const size_t line = left >= 1010 ? 1000 : left;
      head += "X-Pad: " + std::string(line - 9, 'p') + "\r\n";
      left -= line;
    }
    return head + "\r\n";
  };
  std::string many = "GET /api/day HTTP/1.1\r\nHost: " + host_ + "\r\n";
  // Each line, such as "X-10000: 1" with its line break, is 12 bytes, so 3000 of them make 36000,
  // far past the cap of 16384 though each is tiny.
  for (int i = 0; i < 3000; ++i) many += "X-" + std::to_string(10000 + i) + ": 1\r\n";
  many += "\r\n";
  // The last two cases show that the cap counts for each head by itself: bytes of an earlier
  // request are not charged to a later one, nor those sent ahead to the one being read.
  const struct {
    const char* what;
    std::string sent;
    std::vector<int> statuses;
  } cases[] = {
      {"a head of the cap", padded(16384, false), {200}},
      {"a byte past the cap", padded(16385, false), {431}},
      {"many small headers", many, {431}},
      {"past the cap after a kept-alive request",
       padded(500, true) + padded(16385, false),
       {200, 431}},
      {"three sent at once",
       padded(16384, true) + padded(300, true) + padded(16384, false),
       {200, 200, 200}},
  };
  for (const auto& c : cases) {
    Connection connection(port_);
    EXPECT_TRUE(connection.Send(c.sent)) << c.what;
    connection.ReadToEnd();
    const std::string& answers = connection.received();
    EXPECT_EQ(StatusesOf(answers), c.statuses) << c.what << "\n" << answers.substr(0, 500);
    if (c.statuses.back() == 431) {
      // The refusal is the last answer on its connection, after any 200 for a request before it.
      const std::string refusal = answers.substr(answers.rfind("HTTP/1.1 "));
      EXPECT_EQ(BodyOf(refusal), "431 Request Header Fields Too Large\n") << c.what;
      EXPECT_EQ(HeaderOf(refusal, "Connection"), "close") << c.what;
      EXPECT_EQ(HeaderOf(refusal, "X-Content-Type-Options"), "nosniff") << c.what;
    }
  }
  EXPECT_EQ(StatusOf(Answer("GET", "/api/day", host_)), 200);
}

// A client that sends its head a line at a time is cut off by the
// deadline, one that sends nothing is closed without an answer.
TEST_F(BoardServerTest, RequestsNotWholeByTheDeadlineAreRefused) {
  BoardServerOptions options;
  // A line goes out about every 20 ms, so a limit that began anew with each read would not run out
  // at 300 ms; only one over the whole request cuts this client off.
  options.request_deadline = std::chrono::milliseconds(300);
  Start(4, options);
  Connection slow(port_);
  ASSERT_TRUE(slow.Send("GET /api/day HTTP/1.1\r\nHost: " + host_ + "\r\n"));
  // Lines for up to 10 s, far past the deadline.
  for (int i = 0; i < 500 && !slow.Heard(); ++i) {
    if (!slow.Send("X-Slow: " + std::to_string(i) + "\r\n")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  slow.ReadToEnd();
  EXPECT_EQ(StatusesOf(slow.received()), std::vector<int>{408}) << slow.received();
  EXPECT_EQ(BodyOf(slow.received()), "408 Request Timeout\n");

  // No request was begun here, so not even a 408 is expected.
  Connection idle(port_);
  idle.ReadToEnd();
  EXPECT_EQ(idle.received(), "");
  EXPECT_EQ(StatusOf(Answer("GET", "/api/day", host_)), 200);
}

}  // namespace
}  // namespace torvik2pat
