// A failed write on Windows, which sends no signal when the reader of a pipe
// goes away: the write fails, with the system's error ERROR_NO_DATA ("the
// pipe is being closed"), ERROR_BROKEN_PIPE, or ERROR_PIPE_NOT_CONNECTED
// (wine's), which the C library makes EPIPE or EINVAL. Such a failure of a
// pipe is the stop SIGPIPE is on POSIX.
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "base/stop_signals.h"
#include "base/stream_output.h"

namespace torvik2pat {
namespace {

bool ReaderGone(DWORD system_error) {
  return system_error == ERROR_NO_DATA || system_error == ERROR_BROKEN_PIPE ||
         system_error == ERROR_PIPE_NOT_CONNECTED;
}

}  // namespace

int ErrnoOfFailedWrite(std::FILE* stream) {
  // Before any other call can set another: the failed write's own.
  const DWORD system_error = ::GetLastError();
  const int err = errno != 0 ? errno : EIO;
  if ((err == EPIPE || err == EINVAL) && ReaderGone(system_error)) {
    const intptr_t handle = ::_get_osfhandle(::_fileno(stream));
    if (handle != -1 && ::GetFileType(reinterpret_cast<HANDLE>(handle)) == FILE_TYPE_PIPE) {
      StopNow(kReaderGoneSignal);
    }
  }
  return err;
}

}  // namespace torvik2pat
