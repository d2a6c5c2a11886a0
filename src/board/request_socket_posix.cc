// The socket calls through poll, recv and send.
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "board/request_socket.h"

namespace torvik2pat {

// `wait` reaches poll as whole milliseconds; a negative one would wait without end.
int WaitForSocket(socket_t sock, bool write, std::chrono::milliseconds wait) {
  pollfd one{sock, static_cast<short>(write ? POLLOUT : POLLIN), 0};
  const int ready = ::poll(&one, 1, static_cast<int>(wait.count()));
  // A signal ends the wait early and counts as 0, so 0 does not prove that the whole of `wait` has
  // passed.
  if (ready < 0) return errno == EINTR ? 0 : -1;
  if (ready == 0) return 0;
  // A closed or failed socket reads (its end or its error) at once.
  if ((one.revents & POLLNVAL) != 0) return -1;
  // For a write, an error or hang-up is a failure even when POLLOUT is set beside it. For a read
  // it gives 1, and the next receive tells the end or the error.
  return write && (one.revents & (POLLERR | POLLHUP)) != 0 ? -1 : 1;
}

// A signal before any byte came only repeats the call, so -1 stands for a real failure with its
// errno intact.
ssize_t ReceiveSome(socket_t sock, char* buffer, size_t size) {
  ssize_t got;
  do got = ::recv(sock, buffer, size, 0);
  while (got < 0 && errno == EINTR);
  return got;
}

// May move fewer than `size` bytes; the caller has to send the rest.
ssize_t SendSome(socket_t sock, const char* bytes, size_t size) {
  ssize_t sent;
  do sent = ::send(sock, bytes, size, MSG_NOSIGNAL);
  while (sent < 0 && errno == EINTR);
  return sent;
}

bool PeerStillOpen(socket_t sock) {
  char byte;
  // The peek leaves the byte queued for the next ReceiveSome, and MSG_DONTWAIT keeps a quiet
  // connection from blocking here.
  const ssize_t got = ::recv(sock, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  // 0 is the peer's end. A quiet but open connection fails with EAGAIN or EWOULDBLOCK, so those
  // count as open.
  return got > 0 || (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
}

void EndSending(socket_t sock) { ::shutdown(sock, SHUT_WR); }

void CloseSocket(socket_t sock) {
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
}

void SocketEnd(socket_t sock, bool remote, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  sockaddr* at = reinterpret_cast<sockaddr*>(&address);
  // Cleared first: on any failure the caller gets an empty address and port 0, not old values.
  ip.clear();
  port = 0;
  if ((remote ? ::getpeername(sock, at, &size) : ::getsockname(sock, at, &size)) != 0) return;
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  // The numeric flags avoid a name lookup, which could block, and make `service` digits for atoi.
  if (::getnameinfo(at, size, host, sizeof host, service, sizeof service,
                    NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host;
    port = std::atoi(service);
  }
}

void ClearSocketErrno() { errno = 0; }

// Any later library call may change errno, so this has to be read straight after the call that
// failed.
int SocketErrno() { return errno; }

}  // namespace torvik2pat
