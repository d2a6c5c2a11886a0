#include "board/capped_server.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <string_view>

#include "board/request_socket.h"

namespace torvik2pat {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The longest single wait, so that a stop of the server is seen soon.
constexpr milliseconds kWaitSlice(100);
// How long a refused connection's remaining bytes are read and dropped, so
// that the refusal reaches the client before the close resets it.
constexpr milliseconds kLingerTime(1000);

constexpr std::string_view kHeadEnd = "\r\n\r\n";

milliseconds ToMilliseconds(time_t seconds, time_t microseconds) {
  return milliseconds(seconds * 1000 + microseconds / 1000);
}

milliseconds Remaining(Clock::time_point end) {
  return std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(end - Clock::now()));
}

enum class Head { kWhole, kNone, kTooLarge, kTooSlow };

// The connection as the library reads and writes it: first the bytes read
// ahead while the head was awaited, then the socket, each read within the
// request's deadline.
class RequestStream final : public httplib::Stream {
 public:
  RequestStream(socket_t sock, milliseconds read_timeout, milliseconds write_timeout,
                const std::atomic<socket_t>& listening)
      : sock_(sock),
        read_timeout_(read_timeout),
        write_timeout_(write_timeout),
        listening_(listening) {}

  // Reads until the next request's head is whole (then the request's reads
  // end at `deadline`), past `most` bytes, or `deadline`; kNone when no byte
  // came by `idle_end`, the client left or the server stops.
  Head AwaitHead(size_t most, Clock::time_point idle_end, Clock::time_point deadline) {
    ahead_.erase(0, taken_);
    taken_ = 0;
    size_t searched = 0;
    for (;;) {
      const size_t end = ahead_.find(kHeadEnd, searched);
      if (end != std::string::npos) {
        if (end + kHeadEnd.size() > most) return Head::kTooLarge;
        deadline_ = deadline;
        return Head::kWhole;
      }
      if (ahead_.size() >= most) return Head::kTooLarge;
      searched = ahead_.size() < kHeadEnd.size() ? 0 : ahead_.size() - (kHeadEnd.size() - 1);
      const Clock::time_point until = ahead_.empty() ? std::min(idle_end, deadline) : deadline;
      const Head late = ahead_.empty() ? Head::kNone : Head::kTooSlow;
      int ready = 0;
      while (ready == 0) {
        if (listening_ == INVALID_SOCKET) return Head::kNone;
        const milliseconds left = Remaining(until);
        if (left.count() == 0) return late;
        ready = WaitForSocket(sock_, false, std::min(left, kWaitSlice));
      }
      char buffer[4096];
      const ssize_t got = ready < 0 ? -1 : ReceiveSome(sock_, buffer, sizeof buffer);
      if (got <= 0) return Head::kNone;
      ahead_.append(buffer, static_cast<size_t>(got));
    }
  }

  bool is_readable() const override {
    return taken_ < ahead_.size() ||
           WaitForSocket(sock_, false, std::min(read_timeout_, Remaining(deadline_))) > 0;
  }

  bool is_writable() const override {
    return WaitForSocket(sock_, true, write_timeout_) > 0 && PeerStillOpen(sock_);
  }

  ssize_t read(char* ptr, size_t size) override {
    if (taken_ < ahead_.size()) {
      const size_t count = std::min(size, ahead_.size() - taken_);
      std::memcpy(ptr, ahead_.data() + taken_, count);
      taken_ += count;
      return static_cast<ssize_t>(count);
    }
    if (Remaining(deadline_).count() == 0 || !is_readable()) return -1;
    return ReceiveSome(sock_, ptr, size);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    return SendSome(sock_, ptr, size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    SocketEnd(sock_, true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    SocketEnd(sock_, false, ip, port);
  }
  socket_t socket() const override { return sock_; }

 private:
  socket_t sock_;
  milliseconds read_timeout_;
  milliseconds write_timeout_;
  const std::atomic<socket_t>& listening_;
  Clock::time_point deadline_ = Clock::now();
  // Bytes read but not yet taken by the library, from taken_ on.
  std::string ahead_;
  size_t taken_ = 0;
};

}  // namespace

void CappedServer::SetDefaultHeaders(const httplib::Headers& headers) {
  headers_ = headers;
  set_default_headers(headers);
}

bool CappedServer::process_and_close_socket(socket_t sock) {
  RequestStream stream(sock, ToMilliseconds(read_timeout_sec_, read_timeout_usec_),
                       ToMilliseconds(write_timeout_sec_, write_timeout_usec_), svr_sock_);
  bool served = false;
  for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
    const Clock::time_point ready = Clock::now();
    const Head head = stream.AwaitHead(caps_.most_head_bytes,
                                       ready + std::chrono::seconds(keep_alive_timeout_sec_),
                                       ready + caps_.read_deadline);
    if (head == Head::kNone) break;
    if (head != Head::kWhole) {
      Refuse(sock, head == Head::kTooLarge ? 431 : 408);
      served = false;
      break;
    }
    bool closed = false;
    served = process_request(stream, left == 1, closed, nullptr);
    if (!served || closed) break;
  }
  CloseSocket(sock);
  return served;
}

void CappedServer::Refuse(socket_t sock, int status) const {
  const std::string body =
      status == 431 ? "431 Request Header Fields Too Large\n" : "408 Request Timeout\n";
  std::string answer = "HTTP/1.1 " + body.substr(0, body.size() - 1) + "\r\n";
  for (const auto& [name, value] : headers_) answer += name + ": " + value + "\r\n";
  answer +=
      "Content-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
      "\r\nConnection: close\r\n\r\n" + body;
  const Clock::time_point end = Clock::now() + kLingerTime;
  for (size_t sent = 0; sent < answer.size();) {
    if (WaitForSocket(sock, true, std::min(Remaining(end), kWaitSlice)) <= 0) {
      if (Remaining(end).count() == 0 || svr_sock_ == INVALID_SOCKET) return;
      continue;
    }
    const ssize_t count = SendSome(sock, answer.data() + sent, answer.size() - sent);
    if (count <= 0) return;
    sent += static_cast<size_t>(count);
  }
  EndSending(sock);
  // What the client still sends is read and dropped, a little at a time.
  char buffer[4096];
  while (Remaining(end).count() > 0 && svr_sock_ != INVALID_SOCKET) {
    const int ready = WaitForSocket(sock, false, std::min(Remaining(end), kWaitSlice));
    if (ready < 0 || (ready > 0 && ReceiveSome(sock, buffer, sizeof buffer) <= 0)) return;
  }
}

}  // namespace torvik2pat
