// Writing the board's page as one file: under a temporary name first, then
// renamed into place, so that a browser never reads half a page.
#ifndef TORVIK2PAT_BOARD_PAGE_FILE_H_
#define TORVIK2PAT_BOARD_PAGE_FILE_H_

#include <optional>
#include <string>
#include <string_view>

namespace torvik2pat {

class FileSystem;
class OddsHistory;

// Writes the board's page for the day `date` of the history (its latest day
// when none is given), with the day's data and every asset inside it, as
// the file `path` (WritePageFile). Raises RunError naming `path`, or as the
// history does.
void WriteBoardPage(OddsHistory& history, const std::optional<std::string>& date,
                    const std::string& path);

// Writes `bytes` as the file `name` of `folder` (replacing one there):
// "." + name + ".part" + the process id, synced, then renamed. A stop by a
// signal meanwhile removes the temporary file (RemoveOnStop). Raises
// RunError naming `shown_name` when it fails; then the file of that name is
// as it was and no temporary file is left.
void WritePageFile(FileSystem& folder, const std::string& name, std::string_view bytes,
                   const std::string& shown_name);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BOARD_PAGE_FILE_H_
