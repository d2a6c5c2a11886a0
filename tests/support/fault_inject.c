/* Makes one call of a libc function fail in the real program, for the
 * end-to-end tests. Loaded with LD_PRELOAD; driven by the environment:
 *
 *   TORVIK2PAT_FAULT_OP     write, openat_creat, close, syncfs, fsync or
 *                           renameat
 *   TORVIK2PAT_FAULT_AT     the call that fails, counting from 1
 *   TORVIK2PAT_FAULT_ERRNO  its errno (28 for ENOSPC, ...)
 *   TORVIK2PAT_FAULT_COUNTS a file that gets, when the program exits, how
 *                           often each function was called ("write 72") and
 *                           how many calls were made to fail ("failed 1")
 *
 * Only the calls on files the program creates count: openat with O_CREAT,
 * and writes and closes of the descriptors those returned. syncfs, fsync and
 * renameat count every call. Every other call goes to libc unchanged.
 *
 * A failing write first writes half its bytes, as a disk filling up does; a
 * failing close closes the descriptor all the same, as Linux does. */
#undef _FORTIFY_SOURCE
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

enum Op { kWrite, kOpenatCreat, kClose, kSyncfs, kFsync, kRenameat, kOpCount };

static const char* const kOpNames[kOpCount] = {"write",  "openat_creat", "close",
                                               "syncfs", "fsync",        "renameat"};

/* Descriptors below this are followed; a program with more open is not the
 * one these tests run. */
#define kMaxFollowed 4096

static long g_calls[kOpCount];
static long g_failed;
static int g_fault_op = -1;
static long g_fault_at;
static int g_fault_errno = EIO;
static unsigned char g_created[kMaxFollowed];

/* Sets *function to the next definition of `name` (libc's) on first use. */
static void Resolve(void* function, const char* name) {
  void* found;
  memcpy(&found, function, sizeof found);
  if (found != NULL) return;
  found = dlsym(RTLD_NEXT, name);
  if (found == NULL) {
    fprintf(stderr, "fault_inject: no %s in libc\n", name);
    abort();
  }
  memcpy(function, &found, sizeof found);
}

__attribute__((constructor)) static void ReadSettings(void) {
  const char* op = getenv("TORVIK2PAT_FAULT_OP");
  const char* at = getenv("TORVIK2PAT_FAULT_AT");
  const char* err = getenv("TORVIK2PAT_FAULT_ERRNO");
  if (op == NULL || at == NULL) return;
  for (int i = 0; i < kOpCount; ++i) {
    if (strcmp(op, kOpNames[i]) == 0) g_fault_op = i;
  }
  g_fault_at = atol(at);
  if (err != NULL) g_fault_errno = atoi(err);
}

__attribute__((destructor)) static void WriteCounts(void) {
  const char* path = getenv("TORVIK2PAT_FAULT_COUNTS");
  if (path == NULL) return;
  FILE* out = fopen(path, "w");
  if (out == NULL) return;
  for (int i = 0; i < kOpCount; ++i) fprintf(out, "%s %ld\n", kOpNames[i], g_calls[i]);
  fprintf(out, "failed %ld\n", g_failed);
  fclose(out);
}

/* Counts a call of `op`; true when it is the one to fail. */
static int Hit(enum Op op) {
  const long n = __atomic_add_fetch(&g_calls[op], 1, __ATOMIC_SEQ_CST);
  if ((int)op != g_fault_op || n != g_fault_at) return 0;
  __atomic_add_fetch(&g_failed, 1, __ATOMIC_SEQ_CST);
  return 1;
}

static int Created(int fd) { return fd >= 0 && fd < kMaxFollowed && g_created[fd]; }

static int OpenCounted(const char* real_name, int dirfd, const char* path, int flags, mode_t mode) {
  typedef int (*OpenatFunction)(int, const char*, int, ...);
  static OpenatFunction real_openat[2];
  const int which = strcmp(real_name, "openat") == 0 ? 0 : 1;
  Resolve(&real_openat[which], real_name);
  if ((flags & O_CREAT) == 0) return real_openat[which](dirfd, path, flags, mode);
  if (Hit(kOpenatCreat)) {
    errno = g_fault_errno;
    return -1;
  }
  const int fd = real_openat[which](dirfd, path, flags, mode);
  if (fd >= 0 && fd < kMaxFollowed) g_created[fd] = 1;
  return fd;
}

int openat(int dirfd, const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  return OpenCounted("openat", dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  return OpenCounted("openat64", dirfd, path, flags, mode);
}

ssize_t write(int fd, const void* buffer, size_t size) {
  typedef ssize_t (*WriteFunction)(int, const void*, size_t);
  static WriteFunction real_write;
  Resolve(&real_write, "write");
  if (!Created(fd) || !Hit(kWrite)) return real_write(fd, buffer, size);
  const int err = g_fault_errno;
  if (size / 2 > 0) (void)!real_write(fd, buffer, size / 2);
  errno = err;
  return -1;
}

int close(int fd) {
  typedef int (*CloseFunction)(int);
  static CloseFunction real_close;
  Resolve(&real_close, "close");
  if (!Created(fd)) return real_close(fd);
  g_created[fd] = 0;
  const int failed = Hit(kClose);
  const int result = real_close(fd);
  if (!failed) return result;
  errno = g_fault_errno;
  return -1;
}

int syncfs(int fd) {
  typedef int (*SyncfsFunction)(int);
  static SyncfsFunction real_syncfs;
  Resolve(&real_syncfs, "syncfs");
  if (Hit(kSyncfs)) {
    errno = g_fault_errno;
    return -1;
  }
  return real_syncfs(fd);
}

int fsync(int fd) {
  typedef int (*FsyncFunction)(int);
  static FsyncFunction real_fsync;
  Resolve(&real_fsync, "fsync");
  if (Hit(kFsync)) {
    errno = g_fault_errno;
    return -1;
  }
  return real_fsync(fd);
}

int renameat(int old_dirfd, const char* old_path, int new_dirfd, const char* new_path) {
  typedef int (*RenameatFunction)(int, const char*, int, const char*);
  static RenameatFunction real_renameat;
  Resolve(&real_renameat, "renameat");
  if (Hit(kRenameat)) {
    errno = g_fault_errno;
    return -1;
  }
  return real_renameat(old_dirfd, old_path, new_dirfd, new_path);
}
