// The odds board's HTTP server: the page, the day's JSON and the event
// stream of new versions, GET and HEAD only, for the Host names of its own
// addresses only.
#ifndef TORVIK2PAT_BOARD_BOARD_SERVER_H_
#define TORVIK2PAT_BOARD_BOARD_SERVER_H_

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "board/board_content.h"
#include "board/board_events.h"

namespace torvik2pat {

struct BoardServerOptions {
  std::string host = "127.0.0.1";  // without brackets for IPv6
  int port = 8711;                 // 0 for a free one
  // The Host values answered (AcceptedHosts); filled in by Bind when empty.
  std::vector<std::string> accepted_hosts;
  // The machine's names, for AcceptedHosts when the host is not loopback.
  std::vector<std::string> machine_names;
  // Requests served at once, streams included.
  size_t threads = 96;
  // A stream ends after this long (the page opens a new one), and is sent a
  // comment after this long without an event.
  std::chrono::milliseconds stream_lifetime = std::chrono::minutes(10);
  std::chrono::milliseconds comment_interval = std::chrono::seconds(15);
  // How long a request may take to come whole; its head is at most 16 KiB.
  std::chrono::milliseconds request_deadline = std::chrono::seconds(10);
};

class BoardServer {
 public:
  // `events` counts the open streams (its own limit is the most).
  BoardServer(const BoardContent& content, BoardEvents& events, BoardServerOptions options);
  ~BoardServer();
  BoardServer(const BoardServer&) = delete;
  BoardServer& operator=(const BoardServer&) = delete;

  // Binds the address; returns the port taken, or 0 with *err set to the
  // errno of the failure (EADDRINUSE, EADDRNOTAVAIL, ...).
  int Bind(int* err);
  // Serves until Stop; false when it could not.
  bool Serve();
  // Ends the streams and the serving; from any thread.
  void Stop();

 private:
  class Routes;
  std::unique_ptr<Routes> routes_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BOARD_BOARD_SERVER_H_
