/*
 * Turns error numbers, warning counts and the mark for an unwritten file into short texts in the
 * language asked for. The error texts stand in one table that ErrorMeaning searches, with a
 * general pair of texts for numbers the table lacks. The Japanese is written as hex escapes, so
 * its bytes are Shift-JIS whatever encoding the source is read in. The views handed out point at
 * constants and stay valid for the whole run; WarningCount alone builds a new string.
 */
#include "base/messages.h"

#include "base/error.h"

namespace torvik2pat {
namespace {

// Both texts of a row have to be filled in: ErrorMeaning hands out the one asked for without
// checking whether it is empty.
struct Meaning {
  int error_number;
  std::string_view english;
  std::string_view japanese;
};

// The compiler joins neighbouring literals, so a text may be split even inside a character: the
// first row breaks between 0x82 and 0xB7. Second bytes can equal ASCII codes, such as 0x5B, so
// these texts must not be searched or cut byte by byte.
constexpr Meaning kMeanings[] = {
    // "不正な関数呼び出しです" (22 bytes)
    {kIllegalFunctionCall, "illegal function call",
     "\x95\x73\x90\xB3\x82\xC8\x8A\xD6\x90\x94\x8C\xC4\x82\xD1\x8F\x6F\x82\xB5\x82\xC5\x82"
     "\xB7"},
    // "数値が大きすぎます" (18 bytes)
    {kOverflow, "a number too large for the target files",
     "\x90\x94\x92\x6C\x82\xAA\x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82\xDC\x82\xB7"},
    // "メモリが足りません" (18 bytes)
    {kOutOfMemory, "out of memory (a source line too long)",
     "\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1"},
    // "ファイルが見つかりません" (24 bytes)
    {kFileNotFound, "file not found",
     "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82"
     "\xB9\x82\xF1"},
    // "ファイルは既に開いています" (26 bytes)
    {kFileAlreadyOpen, "file already open",
     "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCD\x8A\xF9\x82\xC9\x8A\x4A\x82\xA2\x82\xC4\x82"
     "\xA2\x82\xDC\x82\xB7"},
    // "入出力エラーです" (16 bytes)
    {kDeviceIoError, "input/output error",
     "\x93\xFC\x8F\x6F\x97\xCD\x83\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7"},
    // "ディスクがいっぱいです" (22 bytes)
    {kDiskFull, "disk full",
     "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xAA\x82\xA2\x82\xC1\x82\xCF\x82\xA2\x82\xC5\x82"
     "\xB7"},
    // "ブロックが途中で切れています" (28 bytes)
    {kInputPastEnd, "the file ends inside a block",
     "\x83\x75\x83\x8D\x83\x62\x83\x4E\x82\xAA\x93\x72\x92\x86\x82\xC5\x90\xD8\x82\xEA\x82"
     "\xC4\x82\xA2\x82\xDC\x82\xB7"},
    // "ファイル名が正しくありません" (28 bytes)
    {kBadFileName, "bad file name",
     "\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC\x82\xAA\x90\xB3\x82\xB5\x82\xAD\x82\xA0\x82"
     "\xE8\x82\xDC\x82\xB9\x82\xF1"},
    // "アクセスが許可されていません" (28 bytes)
    {kPermissionDenied, "permission denied",
     "\x83\x41\x83\x4E\x83\x5A\x83\x58\x82\xAA\x8B\x96\x89\xC2\x82\xB3\x82\xEA\x82\xC4\x82"
     "\xA2\x82\xDC\x82\xB9\x82\xF1"},
    // "パスまたはファイルにアクセスできません" (38 bytes)
    {kPathFileAccessError, "path/file access error",
     "\x83\x70\x83\x58\x82\xDC\x82\xBD\x82\xCD\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC9\x83"
     "\x41\x83\x4E\x83\x5A\x83\x58\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1"},
    // "パスが見つかりません" (20 bytes)
    {kPathNotFound, "path not found",
     "\x83\x70\x83\x58\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1"},
    // "このファイルにはレースが有りません" (34 bytes)
    {kNoRace, "no race in this file",
     "\x82\xB1\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC9\x82\xCD\x83\x8C\x81\x5B\x83"
     "\x58\x82\xAA\x97\x4C\x82\xE8\x82\xDC\x82\xB9\x82\xF1"},
};

constexpr std::string_view kOtherEnglish = "error";
// "エラーです" (10 bytes)
constexpr std::string_view kOtherJapanese = "\x83\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7";

// "警告" (4 bytes)
constexpr std::string_view kWarningWordJa = "\x8C\x78\x8D\x90";
// "未更新" (6 bytes)
constexpr std::string_view kNotUpdatedJa = "\x96\xA2\x8D\x58\x90\x56";
// "件" (2 bytes): after a number of warnings
constexpr std::string_view kCounterJa = "\x8C\x8F";

}  // namespace

std::string_view NotUpdatedWord(Language language) {
  return language == Language::kJapanese ? kNotUpdatedJa : "not written";
}

std::string WarningCount(int warnings, Language language) {
  if (language == Language::kJapanese) {
    // With 3 warnings this gives 4 + 1 + 2 = 7 bytes. Japanese needs no separate plural form.
    return std::string(kWarningWordJa) + std::to_string(warnings) + std::string(kCounterJa);
  }
  // Only exactly 1 takes the singular, so 0 gives "0 warnings".
  return std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
}

std::string_view ErrorMeaning(int error_number, Language language) {
  // The first row with the number wins, so a second row for the same number would never be
  // reached.
  for (const Meaning& meaning : kMeanings) {
    if (meaning.error_number == error_number) {
      return language == Language::kJapanese ? meaning.japanese : meaning.english;
    }
  }
  return language == Language::kJapanese ? kOtherJapanese : kOtherEnglish;
}

}  // namespace torvik2pat
