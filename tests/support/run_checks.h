// What the tests of the terminal run share: the words of row 19 of the
// error screen, and a test console that notes, as each error screen begins,
// which files are still open in its folder.
#ifndef TORVIK2PAT_TESTS_SUPPORT_RUN_CHECKS_H_
#define TORVIK2PAT_TESTS_SUPPORT_RUN_CHECKS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/texts.h"
#include "run/screen_texts.h"
#include "support/memory_file_system.h"
#include "support/test_console.h"

namespace torvik2pat {

// --- Meanings on row 19 ---
// "ファイルが見つかりません" (24 bytes): 53
inline constexpr std::string_view kNotFoundMeaning =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9"
    "\x82\xF1";
// "数値が大きすぎます" (18 bytes): 6
inline constexpr std::string_view kOverflowMeaning =
    "\x90\x94\x92\x6C\x82\xAA\x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82\xDC\x82\xB7";
// "ブロックが途中で切れています" (28 bytes): 62
inline constexpr std::string_view kCutOffMeaning =
    "\x83\x75\x83\x8D\x83\x62\x83\x4E\x82\xAA\x93\x72\x92\x86\x82\xC5\x90\xD8\x82\xEA\x82\xC4"
    "\x82\xA2\x82\xDC\x82\xB7";
// "このファイルにはレースが有りません" (34 bytes): a source without a race
inline constexpr std::string_view kNoRaceMeaning =
    "\x82\xB1\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC9\x82\xCD\x83\x8C\x81\x5B\x83\x58"
    "\x82\xAA\x97\x4C\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "ディスクがいっぱいです" (22 bytes): 61
inline constexpr std::string_view kDiskFullMeaning =
    "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xAA\x82\xA2\x82\xC1\x82\xCF\x82\xA2\x82\xC5"
    "\x82\xB7";
// "入出力エラーです" (16 bytes): 57
inline constexpr std::string_view kIoErrorMeaning =
    "\x93\xFC\x8F\x6F\x97\xCD\x83\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7";
// "ファイル名が正しくありません" (28 bytes): 64
inline constexpr std::string_view kBadNameMeaning =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC\x82\xAA\x90\xB3\x82\xB5\x82\xAD\x82\xA0"
    "\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "アクセスが許可されていません" (28 bytes): 70
inline constexpr std::string_view kAccessDeniedMeaning =
    "\x83\x41\x83\x4E\x83\x5A\x83\x58\x82\xAA\x8B\x96\x89\xC2\x82\xB3\x82\xEA\x82\xC4"
    "\x82\xA2\x82\xDC\x82\xB9\x82\xF1";
// "パスまたはファイルにアクセスできません" (38 bytes): 75
inline constexpr std::string_view kNoAccessMeaning =
    "\x83\x70\x83\x58\x82\xDC\x82\xBD\x82\xCD\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC9"
    "\x83\x41\x83\x4E\x83\x5A\x83\x58\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";

// The meaning row 19 shows for the numbers these tests raise.
inline std::string_view MeaningOf(int error_number) {
  switch (error_number) {
    case 6:
      return kOverflowMeaning;
    case 53:
      return kNotFoundMeaning;
    case 57:
      return kIoErrorMeaning;
    case 61:
      return kDiskFullMeaning;
    case 62:
      return kCutOffMeaning;
    case 64:
      return kBadNameMeaning;
    case 70:
      return kAccessDeniedMeaning;
    case 75:
      return kNoAccessMeaning;
  }
  return "(no meaning written out in the tests)";
}
// "月日を4桁で入力してください(例 1224)" (38 bytes): after an answer that is
// not four digits
inline constexpr std::string_view kDateFormHintText =
    "\x8C\x8E\x93\xFA\x82\xF0"
    "4\x8C\x85\x82\xC5\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3"
    "\x82\xA2(\x97\xE1 1224)";
// "未更新" (6 bytes): after the target file an error left as it was
inline constexpr std::string_view kNotUpdated = "\x96\xA2\x8D\x58\x90\x56";

// Row 19 of the error screen: the file, "の" + line + "行目" when there is a
// line, ": ", the meaning, and " (" + target + "未更新)" when a target file was
// left unwritten. For example
//   nif1224.jraの16行目: 数値が大きすぎます (uo-06811.jra未更新)
inline std::string DetailText(const std::string& file, int line, std::string_view meaning,
                              const std::string& unwritten = "") {
  std::string text = file;
  if (line > 0) {
    text += kLineNumberOpen;
    text += std::to_string(line);
    text += kLineSuffix;
  }
  text += ": ";
  text += meaning;
  if (!unwritten.empty()) text += " (" + unwritten + std::string(kNotUpdated) + ")";
  return text;
}

// "エラーです。Error No:" and the number between blanks, as row 10 shows it.
inline std::string ErrorNumberText(int number) {
  return std::string(kErrorMessage) + " " + std::to_string(number) + " ";
}

// `text` on a row from column `column` on, and blanks on the rest of it.
inline std::string RowWith(int column, std::string_view text) {
  std::string row(static_cast<size_t>(column - 1), ' ');
  row += text;
  row.resize(80, ' ');
  return row;
}

// Hidden files of the folder: the temporary files of unfinished targets.
inline std::vector<std::string> HiddenFiles(const MemoryFileSystem& files) {
  std::vector<std::string> hidden;
  for (const auto& [name, bytes] : files.files) {
    if (name.starts_with(".")) hidden.push_back(name);
  }
  return hidden;
}

// A test console over a folder in memory. At the first beep of each error
// screen it notes how many descriptors are still open and which temporary
// files are there: the source and an unfinished target must be closed, and
// the temporary file gone, before the error screen is shown.
class FolderWatchingConsole : public TestConsole {
 public:
  explicit FolderWatchingConsole(const MemoryFileSystem& files) : files_(files) {}

  void Beep() override {
    if (sounds.empty() || sounds.back().kind != Sound::kBeep) {
      open_at_error.push_back(files_.OpenDescriptors());
      hidden_at_error.push_back(HiddenFiles(files_));
    }
    TestConsole::Beep();
  }

  std::vector<size_t> open_at_error;
  std::vector<std::vector<std::string>> hidden_at_error;

 private:
  const MemoryFileSystem& files_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_RUN_CHECKS_H_
