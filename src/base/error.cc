/*
 * Reduces the many errno values to the program's few error numbers and throws them as RunError,
 * which keeps the errno beside the number.
 */
#include "base/error.h"

#include <cerrno>

namespace torvik2pat {

int ErrorNumberForErrno(int err) {
  switch (err) {
    case ENOENT:
      return kFileNotFound;
    case ENOSPC:
#ifdef EDQUOT
    // Compiled only where the platform defines a quota errno.
    case EDQUOT:
#endif
    case EFBIG:
      return kDiskFull;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return kBadFileName;
    case EACCES:
    case EPERM:
    case EROFS:
      return kPermissionDenied;
    case EISDIR:
    case ENOTDIR:
    case ELOOP:
    case ENOEXEC:
    case ETXTBSY:
      return kPathFileAccessError;
    case EBUSY:  // a file another program holds open (Windows' sharing)
      return kFileAlreadyOpen;
    default:
      // EIO and ENOMEM, for example, both end here as 57.
      return kDeviceIoError;
  }
}

void RaiseSystemError(int err, const std::string& file) {
  throw RunError(ErrorNumberForErrno(err), file, err);
}

}  // namespace torvik2pat
