// A failed write on POSIX: SIGPIPE has stopped the program already when the
// reader of a pipe went away (unless it is ignored); what is left is the
// errno.
#include <cerrno>

#include "base/stream_output.h"

namespace torvik2pat {

int ErrnoOfFailedWrite(std::FILE*) { return errno != 0 ? errno : EIO; }

}  // namespace torvik2pat
