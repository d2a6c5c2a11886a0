// The errno values the program speaks in, for the error codes of the Windows
// system calls: one table for every *_win.cc twin (only they include this),
// so that a failure reads the same whichever piece met it.
#ifndef TORVIK2PAT_BASE_WINDOWS_ERRORS_H_
#define TORVIK2PAT_BASE_WINDOWS_ERRORS_H_

namespace torvik2pat {

// The errno for a Windows error code (a DWORD, as GetLastError() gives it):
// ENOENT, EEXIST, EACCES, EROFS (a medium locked against writing), EBUSY (a
// file another program holds open), ENOSPC, ENAMETOOLONG, EINVAL (a name the
// system refuses), ENOTDIR, ENOTEMPTY, EXDEV, EMFILE, ENOMEM, ENOTSUP,
// ECANCELED; EIO for any other.
int ErrnoOfWindowsError(unsigned long error);

// ErrnoOfWindowsError(GetLastError()).
int ErrnoOfLastWindowsError();

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_WINDOWS_ERRORS_H_
