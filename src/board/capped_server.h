// The HTTP library's server with a cap on each request's head and on the
// time to read each request, the later ones of a kept-alive connection
// included: a head past the cap is answered 431, one not whole by the
// deadline 408, and the connection is closed. The library reads a head
// without either limit.
#ifndef TORVIK2PAT_BOARD_CAPPED_SERVER_H_
#define TORVIK2PAT_BOARD_CAPPED_SERVER_H_

#include <httplib.h>

#include <chrono>
#include <cstddef>

namespace torvik2pat {

struct RequestCaps {
  // The most bytes of a head: request line, header lines and the blank line.
  size_t most_head_bytes = 16 * 1024;
  // How long a request (its head and any body) may take to come, counted
  // from when the connection is ready for it.
  std::chrono::milliseconds read_deadline = std::chrono::seconds(10);
};

class CappedServer : public httplib::Server {
 public:
  explicit CappedServer(RequestCaps caps) : caps_(caps) {}

  // The headers of every answer, the refusals of a head included.
  void SetDefaultHeaders(const httplib::Headers& headers);

 private:
  // Serves the connection's requests in turn, each read within the caps.
  bool process_and_close_socket(socket_t sock) override;
  // Answers `status` and closes the connection.
  void Refuse(socket_t sock, int status) const;

  RequestCaps caps_;
  httplib::Headers headers_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BOARD_CAPPED_SERVER_H_
