/*
 * Builds the board's page in memory and puts it on disk by way of a temporary file in the target's
 * own folder. WriteBoardPage reads the day, makes the page and opens the folder; WritePageFile
 * then creates, writes, closes, syncs and renames, in that order. The first errno that is not 0
 * skips the later steps up to the rename and is raised under the name the user knows.
 */
#include "board/page_file.h"

#include <unistd.h>

#include "base/error.h"
#include "base/file_system.h"
#include "board/board_day.h"
#include "board/board_json.h"
#include "board/board_page.h"

namespace torvik2pat {

void WritePageFile(FileSystem& folder, const std::string& name, std::string_view bytes,
                   const std::string& shown_name) {
  const std::string mark = ".part" + std::to_string(::getpid());
  const std::string temporary = "." + name + mark;
  // Registered before the file is created, so that no stop can fall between the two. The mark is
  // the suffix of the temporary name.
  folder.RemoveOnStop(mark);
  if (const int err = folder.CheckReplaceable(name); err != 0) RaiseSystemError(err, shown_name);
  int fd = -1;
  if (int err = folder.CreateNew(temporary, &fd); err == EEXIST) {
    // Left by an earlier run of this process id that was killed outright.
    folder.Remove(temporary);
    if (err = folder.CreateNew(temporary, &fd); err != 0) RaiseSystemError(err, shown_name);
  } else if (err != 0) {
    RaiseSystemError(err, shown_name);
  }
  int err = folder.Write(fd, bytes);
  // The descriptor is closed even after a failed write, but the write's error is the one kept.
  if (const int closed = folder.Close(fd); err == 0) err = closed;
  // Synced before the rename, so that the name does not come to stand for bytes that are not yet
  // on disk.
  if (err == 0) err = folder.SyncAll();
  if (err == 0) err = folder.Rename(temporary, name);
  if (err != 0) {
    folder.Remove(temporary);
    RaiseSystemError(err, shown_name);
  }
  // The new page already stands under its name here, so a failure of this step is not raised.
  folder.SyncFolder();
}

void WriteBoardPage(OddsHistory& history, const std::optional<std::string>& date,
                    const std::string& path) {
  // Made before the folder is touched: an error of the history leaves the old page alone.
  const std::string page = SelfContainedPage(PageDataJson(ReadBoardDay(history, date)));
  const std::string name = NameOfPath(path);
  if (!IsPlainFileName(name)) throw RunError(kPathFileAccessError, path);
  int err = 0;
  std::unique_ptr<PosixFileSystem> folder = PosixFileSystem::OpenFolder(FolderOfPath(path), &err);
  if (folder == nullptr) RaiseSystemError(err, path);
  WritePageFile(*folder, name, page, path);
}

}  // namespace torvik2pat
