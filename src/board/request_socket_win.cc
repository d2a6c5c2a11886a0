// The socket calls through WSAPoll, recv and send.
#include <winsock2.h>
// After winsock2.h, which it needs.
#include <ws2tcpip.h>

#include <cerrno>
#include <cstdlib>

#include "board/request_socket.h"

namespace torvik2pat {

int WaitForSocket(socket_t sock, bool write, std::chrono::milliseconds wait) {
  WSAPOLLFD one{};
  one.fd = sock;
  one.events = static_cast<short>(write ? POLLWRNORM : POLLRDNORM);
  const int ready = ::WSAPoll(&one, 1, static_cast<INT>(wait.count()));
  // A failed WSAPoll is reported as a failure whatever its cause; no error is turned into an ended
  // wait here.
  if (ready < 0) return -1;
  if (ready == 0) return 0;
  if ((one.revents & POLLNVAL) != 0) return -1;
  // When writing, an error or hang-up outweighs writability; when reading, it gives 1 and is left
  // for the next receive to report.
  return write && (one.revents & (POLLERR | POLLHUP)) != 0 ? -1 : 1;
}

// Winsock takes the length as an int, and its SOCKET_ERROR is -1, so the result passes through
// unchanged.
ssize_t ReceiveSome(socket_t sock, char* buffer, size_t size) {
  return ::recv(sock, buffer, static_cast<int>(size), 0);
}

// No flag is needed against SIGPIPE, which Windows does not have. As few as one byte may be sent,
// so the caller has to go on from the returned count.
ssize_t SendSome(socket_t sock, const char* bytes, size_t size) {
  return ::send(sock, bytes, static_cast<int>(size), 0);
}

bool PeerStillOpen(socket_t sock) {
  u_long waiting = 0;
  // FIONREAD counts the bytes waiting without taking them. While some are unread the peer counts
  // as open, even if its end follows them.
  if (::ioctlsocket(sock, FIONREAD, &waiting) != 0) return false;
  if (waiting > 0) return true;
  // Readable with nothing to read: the peer's end came.
  WSAPOLLFD one{};
  one.fd = sock;
  one.events = POLLRDNORM;
  // A wait of 0 ms only looks: 0 means not readable, so the connection is quiet but open. A failed
  // poll (-1) counts as closed.
  return ::WSAPoll(&one, 1, 0) == 0;
}

void EndSending(socket_t sock) { ::shutdown(sock, SD_SEND); }

void CloseSocket(socket_t sock) {
  ::shutdown(sock, SD_BOTH);
  ::closesocket(sock);
}

void SocketEnd(socket_t sock, bool remote, std::string& ip, int& port) {
  sockaddr_storage address{};
  int size = sizeof address;
  sockaddr* at = reinterpret_cast<sockaddr*>(&address);
  // Reset before the calls that can fail, so that a failure shows as an empty address and port 0.
  ip.clear();
  port = 0;
  if ((remote ? ::getpeername(sock, at, &size) : ::getsockname(sock, at, &size)) != 0) return;
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  // Numeric forms only: no name is looked up, and the port comes as digits for atoi.
  if (::getnameinfo(at, size, host, sizeof host, service, sizeof service,
                    NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host;
    port = std::atoi(service);
  }
}

// Winsock keeps its last error per thread and apart from errno, so clearing errno would have no
// effect on SocketErrno.
void ClearSocketErrno() { ::WSASetLastError(0); }

// Each errno returned here other than 0 has an entry in kSystemErrorWords, so SystemErrorWords can
// give translated words for it.
int SocketErrno() {
  switch (const int error = ::WSAGetLastError()) {
    case 0:
      return 0;
    case WSAEADDRINUSE:
      return EADDRINUSE;
    case WSAEADDRNOTAVAIL:
      return EADDRNOTAVAIL;
    case WSAEACCES:
      return EACCES;
    case WSAEAFNOSUPPORT:
      return EAFNOSUPPORT;
    case WSAEINVAL:
      return EINVAL;
    case WSAEMFILE:
      return EMFILE;
    case WSAENOBUFS:
      return ENOBUFS;
    default:
      // A host name that cannot be resolved is told as an address that cannot be used. Errors
      // without a case of their own become EIO: WSAECONNRESET, for one.
      return error == WSAHOST_NOT_FOUND || error == WSANO_DATA ? EADDRNOTAVAIL : EIO;
  }
}

}  // namespace torvik2pat
