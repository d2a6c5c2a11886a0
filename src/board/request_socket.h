// The few calls on a connected socket that the board's request reading
// makes, one twin per platform.
#ifndef TORVIK2PAT_BOARD_REQUEST_SOCKET_H_
#define TORVIK2PAT_BOARD_REQUEST_SOCKET_H_

#include <httplib.h>

#include <chrono>
#include <string>

namespace torvik2pat {

// Waits up to `wait` until `sock` can be read (or written when `write`):
// 1 when it can, 0 when the wait ended first, -1 when the socket failed.
int WaitForSocket(socket_t sock, bool write, std::chrono::milliseconds wait);
// One receive or send of what is there (a send never raises SIGPIPE); the
// bytes moved, 0 when the peer closed, -1 on a failure.
ssize_t ReceiveSome(socket_t sock, char* buffer, size_t size);
ssize_t SendSome(socket_t sock, const char* bytes, size_t size);
// False once the peer has closed its end (without waiting).
bool PeerStillOpen(socket_t sock);
// Sends the end (FIN) after what was written; reading stays open.
void EndSending(socket_t sock);
void CloseSocket(socket_t sock);
// The numeric address and port of the peer's end (`remote`) or this one.
void SocketEnd(socket_t sock, bool remote, std::string& ip, int& port);
// Forgets the error of the socket calls before, so that SocketErrno tells
// that of the next one to fail.
void ClearSocketErrno();
// The errno of the socket call of this thread that failed last (on Windows
// the system's socket error made an errno: EADDRINUSE, EADDRNOTAVAIL,
// EACCES...), 0 when none failed since ClearSocketErrno.
int SocketErrno();

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BOARD_REQUEST_SOCKET_H_
