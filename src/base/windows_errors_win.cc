/*
 * Maps Windows error codes to errno values through one switch, which both functions use. Several
 * codes may share an errno, so the original code cannot be told from the result.
 */
#include <windows.h>

#include <cerrno>

#include "base/windows_errors.h"

namespace torvik2pat {

int ErrnoOfWindowsError(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_WRITE_PROTECT:  // a medium locked against writing, as a read-only mount
      return EROFS;
    // Another user's open handle, locked range or mapped view all come out as busy.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    // Text that cannot be converted to or from Unicode counts as a refused name.
    case ERROR_NO_UNICODE_TRANSLATION:
      return EINVAL;
    case ERROR_DIRECTORY:  // "the directory name is invalid": a file where a folder must be
      return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_NOT_SUPPORTED:
      return ENOTSUP;
    case ERROR_OPERATION_ABORTED:
      return ECANCELED;
    // An unlisted code becomes EIO, and so does ERROR_SUCCESS: call this only after a failure.
    default:
      return EIO;
  }
}

// Call it straight after the failed call, since another system call may overwrite the last error.
int ErrnoOfLastWindowsError() { return ErrnoOfWindowsError(::GetLastError()); }

}  // namespace torvik2pat
