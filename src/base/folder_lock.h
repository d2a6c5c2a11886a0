// The lock of a folder on Windows, behind PosixFileSystem::LockFolder: a
// named mutex of the whole machine (as a lock on the folder is on Linux: a
// watch run as a service and one in a user's console see each other),
// named after the folder's identity (its volume and its file id), so that
// every path to one folder (relative or absolute, in any case, with either
// separator, a short name, through a link) is one lock, and the name has
// one length however long the path is.
// The system lets it go when the process ends, however it ends. Only the
// *_win.cc twins use it.
#ifndef TORVIK2PAT_BASE_FOLDER_LOCK_H_
#define TORVIK2PAT_BASE_FOLDER_LOCK_H_

#include <string>

namespace torvik2pat {

// The name of the mutex that stands for the folder at `path`, in *name;
// 0, or the errno of why the folder cannot be told (ENOENT, EACCES, ...;
// ENOTSUP where its file system gives files no id).
int FolderLockName(const std::wstring& path, std::wstring* name);

// Takes the folder at `path` for `holder`: 0 (also when `holder` has it
// already), EWOULDBLOCK when another holder has it, in this process or in
// another, or the errno of the failure. A mutex belongs to the thread that
// took it: the holder lets go of it on that thread, and a thread that ends
// holding it lets it go.
int LockFolderFor(const void* holder, const std::wstring& path);

// Lets go of the folder that `holder` took, if it took one.
void UnlockFolderOf(const void* holder);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_FOLDER_LOCK_H_
