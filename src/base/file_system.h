// File access, behind one small interface so that a test can make any open,
// read, write, sync, close or rename fail with a chosen errno. A file system
// is rooted at one folder: names are taken relative to it (a name holding
// "/" reaches further only where a caller allows that, as the command line
// does for the source paths the user names).
#ifndef TORVIK2PAT_BASE_FILE_SYSTEM_H_
#define TORVIK2PAT_BASE_FILE_SYSTEM_H_

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvik2pat {

// Every operation returns 0 on success or the errno of the failure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True when something (a file, a folder, a link) of that name exists.
  virtual bool Exists(const std::string& name) = 0;
  // Stores the names of the folder's entries in *names.
  virtual int ListFolder(std::vector<std::string>* names) = 0;

  // Opens a file for reading; stores its descriptor in *fd. EISDIR when the
  // name is a folder.
  virtual int OpenRead(const std::string& name, int* fd) = 0;
  // Opens `name` for reading only when it is a regular file (a link is
  // followed), never waiting on a pipe or a device: for something else (a
  // folder, a pipe, a device) *regular is false, nothing is left open and
  // 0 is returned. ENOENT when nothing has the name.
  virtual int OpenRegular(const std::string& name, int* fd, bool* regular) {
    *regular = true;
    return OpenRead(name, fd);
  }
  // Reads up to `size` bytes into `buffer`; *got is 0 at the end.
  virtual int Read(int fd, char* buffer, size_t size, size_t* got) = 0;
  // Goes back to the start of the file; ESPIPE for a pipe or a terminal.
  virtual int Rewind(int fd) = 0;
  // The size of an open regular file in *size; nothing for a pipe, a
  // terminal, a device, or a file that tells a size of 0 (as many of /proc
  // do): their end is found only by reading.
  virtual int StoredSize(int fd, std::optional<std::uint64_t>* size) {
    (void)fd;
    size->reset();
    return 0;
  }
  // True only when `name` is a plain file (not a link, a folder or a pipe)
  // holding exactly `bytes`; false for anything else, a failure included.
  virtual bool HoldsBytes(const std::string& name, std::string_view bytes) = 0;

  // Creates a file that must not exist yet, for writing; stores its
  // descriptor in *fd. EEXIST when the name is taken.
  virtual int CreateNew(const std::string& name, int* fd) = 0;
  // Writes all of bytes, or fails.
  virtual int Write(int fd, std::string_view bytes) = 0;
  // Closes the descriptor; it is closed even when this fails.
  virtual int Close(int fd) = 0;
  // 0 when a new file may take the name: nothing has it, a link (which is
  // replaced itself), or a file this process may write. EISDIR for a
  // folder, EACCES for a file it may not write.
  virtual int CheckReplaceable(const std::string& name) = 0;
  // Gives the file `from` the name `to`, replacing any file of that name.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // Takes a hold on the file `name` (no link followed), stored in *fd: the
  // file's contents stay until Close(*fd), even once a rename replaced it,
  // so that whoever closes it bears the cost of freeing them. Reads and
  // writes nothing. ENOTSUP where no hold can be taken.
  virtual int Hold(const std::string& name, int* fd) {
    (void)name;
    *fd = -1;
    return ENOTSUP;
  }
  virtual int Remove(const std::string& name) = 0;
  // Makes every file written in the folder's file system durable at once
  // (one sync for many files; a file system that cannot sync counts as
  // synced).
  virtual int SyncAll() = 0;
  // Makes the folder's entries (names given, renamed, removed) durable.
  virtual int SyncFolder() = 0;

  // From now on a stop by a signal removes the folder's files whose names
  // begin with "." and hold `mark` (the temporary files of this process).
  virtual void RemoveOnStop(std::string_view mark) = 0;

  // Takes the folder for this file system alone: no other that asks may have
  // it until this one is gone (the lock is on the folder itself; no file is
  // made in it). EWOULDBLOCK when another one holds it, at once; ENOTSUP
  // where the folder cannot be locked.
  virtual int LockFolder() { return ENOTSUP; }
};

// The real file system, through the POSIX calls relative to one folder.
class PosixFileSystem : public FileSystem {
 public:
  // The process's current folder, wherever it is when each call is made.
  PosixFileSystem();
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  // The folder at `path`; nothing, with the errno in *err, when it cannot be
  // opened as a folder (ENOENT, ENOTDIR, EACCES, ...).
  static std::unique_ptr<PosixFileSystem> OpenFolder(const std::string& path, int* err);

  bool Exists(const std::string& name) override;
  int ListFolder(std::vector<std::string>* names) override;
  int OpenRead(const std::string& name, int* fd) override;
  int OpenRegular(const std::string& name, int* fd, bool* regular) override;
  int Read(int fd, char* buffer, size_t size, size_t* got) override;
  int Rewind(int fd) override;
  int StoredSize(int fd, std::optional<std::uint64_t>* size) override;
  bool HoldsBytes(const std::string& name, std::string_view bytes) override;
  int CreateNew(const std::string& name, int* fd) override;
  int Write(int fd, std::string_view bytes) override;
  int Close(int fd) override;
  int CheckReplaceable(const std::string& name) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Hold(const std::string& name, int* fd) override;
  int Remove(const std::string& name) override;
  int SyncAll() override;
  int SyncFolder() override;
  void RemoveOnStop(std::string_view mark) override;
  int LockFolder() override;

  // Removes the files named by RemoveOnStop, in every folder of the
  // process: the target files not yet committed. From then on CreateNew
  // makes no file (ECANCELED), and a file another thread is making at that
  // moment is waited for and removed too. Only calls that a signal handler
  // may make; the program is to end right after.
  static void RemoveUnfinishedFiles();

 private:
  explicit PosixFileSystem(int folder_fd);

  int folder_fd_;     // AT_FDCWD for the current folder
  int lock_fd_ = -1;  // the current folder, opened to lock it
};

// The characters that part the folders of a path: "/", and on Windows "\"
// as well.
#ifdef _WIN32
inline constexpr const char* kPathSeparators = "/\\";
#else
inline constexpr const char* kPathSeparators = "/";
#endif

// The folder part of a path as the user gave it ("." for a bare name) and
// the name within it.
std::string FolderOfPath(const std::string& path);
std::string NameOfPath(const std::string& path);
// Whether `path` ends in a separator, as a folder may ("out/", on Windows
// "out\" too): a name joins it without another.
bool EndsWithPathSeparator(std::string_view path);

// A name is a file of the folder itself only when it holds no "/" or "\"
// and no control byte (below 0x20, or 0x7F); an empty name is none either,
// nor are "." and "..".
bool IsPlainFileName(std::string_view name);

// True when the names differ at most in ASCII letter case.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);

// Files copied from the original machine often arrive in upper case. Gives
// `name` itself when it exists, otherwise the first (in byte order) entry of
// the folder whose name differs from it only in ASCII letter case, otherwise
// nothing.
std::optional<std::string> FindFileIgnoringCase(FileSystem& files, const std::string& name);

// Opens `name` of the folder for reading, or, when no file has that name,
// the first (in byte order) entry whose name differs from it only in ASCII
// letter case. Stores the descriptor in *fd and the name opened in
// *opened_name. Returns the errno of the failure: ENOENT when neither
// exists, the system's own errno otherwise (ENAMETOOLONG for a name too long
// for the file system, EACCES, EISDIR for a folder, ...).
int OpenIgnoringCase(FileSystem& files, const std::string& name, int* fd, std::string* opened_name);

// Reads the whole file `name` of the folder into *bytes. Returns the errno of
// the failure (then *bytes holds what was read before it), 0 on success.
int ReadFileBytes(FileSystem& files, const std::string& name, std::string* bytes);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_FILE_SYSTEM_H_
