/*
 * Checks the English and Japanese words for error numbers and for warning counts. A list of
 * numbers drives the main test, which wants words of its own for each of them in both languages,
 * made of the bytes allowed for that language. The other tests compare single texts byte for byte.
 */
#include "base/messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/error.h"
#include "base/sjis.h"

namespace torvik2pat {
namespace {

// A number is tested for words of its own only if it stands here. One that gets the general words
// must stay out, or the insert checks below fail.
constexpr int kNumbersWithAMeaning[] = {
    kIllegalFunctionCall, kOverflow,     kOutOfMemory,  kFileNotFound, kFileAlreadyOpen,
    kDeviceIoError,       kDiskFull,     kInputPastEnd, kBadFileName,  kPermissionDenied,
    kPathFileAccessError, kPathNotFound, kNoRace,
};

// True when the text is whole two-byte Shift-JIS characters only.
bool IsWholeTwoByteCharacters(std::string_view text) {
  // Steps of two stay on character starts because the first character of another length ends the
  // loop. An empty text passes, so the caller tests for that separately.
  for (size_t at = 0; at < text.size(); at += 2) {
    if (SjisCharLength(text, at) != 2) return false;
  }
  return true;
}

TEST(ErrorMeaningTest, EveryNumberHasAMeaningOfItsOwn) {
  // 99 has no words of its own. Its general words go into the sets first, so a listed number that
  // falls back to them fails its insert.
  const std::string_view other_english = ErrorMeaning(99, Language::kEnglish);
  const std::string_view other_japanese = ErrorMeaning(99, Language::kJapanese);
  std::set<std::string_view> english{other_english};
  std::set<std::string_view> japanese{other_japanese};
  for (int number : kNumbersWithAMeaning) {
    const std::string_view en = ErrorMeaning(number, Language::kEnglish);
    const std::string_view ja = ErrorMeaning(number, Language::kJapanese);
    // The second member is false when the words are already in the set, so the failure is reported
    // at the number that repeats them.
    EXPECT_TRUE(english.insert(en).second) << number << " " << en;
    EXPECT_TRUE(japanese.insert(ja).second) << number;
    // Where char is signed, bytes from 0x80 up are negative and fail the first comparison; where
    // it is unsigned they fail the second.
    for (char c : en) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << number << " " << en;
    EXPECT_FALSE(ja.empty()) << number;
    EXPECT_TRUE(IsWholeTwoByteCharacters(ja)) << number;
  }
}

TEST(ErrorMeaningTest, KnownWords) {
  EXPECT_EQ(ErrorMeaning(kFileNotFound, Language::kEnglish), "file not found");
  EXPECT_EQ(ErrorMeaning(kDiskFull, Language::kEnglish), "disk full");
  // "ディスクがいっぱいです"
  EXPECT_EQ(ErrorMeaning(kDiskFull, Language::kJapanese),
            "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xAA\x82\xA2\x82\xC1\x82\xCF\x82\xA2\x82\xC5\x82"
            "\xB7");
  // A number without a meaning of its own: "error" / "エラーです".
  for (int number : {1, 4, 52, 99, -1}) {
    EXPECT_EQ(ErrorMeaning(number, Language::kEnglish), "error") << number;
    EXPECT_EQ(ErrorMeaning(number, Language::kJapanese), "\x83\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7")
        << number;
  }
}

// Only 1 takes the singular; 0 goes with the plural. The Japanese literal is split before its "3"
// because a hex escape runs on over hex digits, and \x90 would take the 3 in.
TEST(MessageWordsTest, WarningCounts) {
  EXPECT_EQ(WarningCount(1, Language::kEnglish), "1 warning");
  EXPECT_EQ(WarningCount(3, Language::kEnglish), "3 warnings");
  EXPECT_EQ(WarningCount(0, Language::kEnglish), "0 warnings");
  // "警告3件"
  EXPECT_EQ(WarningCount(3, Language::kJapanese),
            "\x8C\x78\x8D\x90"
            "3\x8C\x8F");
}

}  // namespace
}  // namespace torvik2pat
