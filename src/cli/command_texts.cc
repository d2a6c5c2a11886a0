#include "cli/command_texts.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <string_view>

#include "base/error.h"
#include "base/fields.h"
#include "base/sjis.h"
#include "base/system.h"
#include "cli/translate.h"

namespace torvik2pat {
namespace {

// The longest text from the source kept converted.
constexpr size_t kLongestKept = 64;
// How many converted texts are kept: a source naming more courses than this
// only costs each text its conversion again.
constexpr size_t kMostKept = 256;

// The English words of the C library of Linux for the errno values that
// file access, the history, the board and --exec meet.
constexpr struct {
  int err;
  const char* english;
} kSystemErrorWords[] = {
    {EPERM, TranslatedLater("Operation not permitted")},
    {ENOENT, TranslatedLater("No such file or directory")},
    {EIO, TranslatedLater("Input/output error")},
    {ENXIO, TranslatedLater("No such device or address")},
    {EBADF, TranslatedLater("Bad file descriptor")},
    {EAGAIN, TranslatedLater("Resource temporarily unavailable")},
    {ENOMEM, TranslatedLater("Cannot allocate memory")},
    {EACCES, TranslatedLater("Permission denied")},
    {EBUSY, TranslatedLater("Device or resource busy")},
    {EEXIST, TranslatedLater("File exists")},
    {EXDEV, TranslatedLater("Invalid cross-device link")},
    {ENODEV, TranslatedLater("No such device")},
    {ENOTDIR, TranslatedLater("Not a directory")},
    {EISDIR, TranslatedLater("Is a directory")},
    {EINVAL, TranslatedLater("Invalid argument")},
    {EMFILE, TranslatedLater("Too many open files")},
    {EFBIG, TranslatedLater("File too large")},
    {ENOSPC, TranslatedLater("No space left on device")},
    {EROFS, TranslatedLater("Read-only file system")},
    {EPIPE, TranslatedLater("Broken pipe")},
    {ENAMETOOLONG, TranslatedLater("File name too long")},
    {ENOTEMPTY, TranslatedLater("Directory not empty")},
    {ELOOP, TranslatedLater("Too many levels of symbolic links")},
    {EILSEQ, TranslatedLater("Invalid or incomplete multibyte or wide character")},
    {ENOTSUP, TranslatedLater("Operation not supported")},
    {EAFNOSUPPORT, TranslatedLater("Address family not supported by protocol")},
    {EADDRINUSE, TranslatedLater("Address already in use")},
    {EADDRNOTAVAIL, TranslatedLater("Cannot assign requested address")},
    {ENOBUFS, TranslatedLater("No buffer space available")},
    {ECONNRESET, TranslatedLater("Connection reset by peer")},
    {ETIMEDOUT, TranslatedLater("Connection timed out")},
    {ECONNREFUSED, TranslatedLater("Connection refused")},
    {ECANCELED, TranslatedLater("Operation canceled")},
};

}  // namespace

std::string SystemErrorWords(int err) {
  for (const auto& words : kSystemErrorWords) {
    if (words.err != err) continue;
    // No translation: the system's words, in a language without a
    // catalogue of the program's own too.
    const char* translated = Translate(words.english);
    if (translated != words.english) return translated;
    break;
  }
  return SystemErrorText(err);
}

const char* ErrorMeaningEnglish(int error_number) {
  switch (error_number) {
    case kIllegalFunctionCall:
      return TranslatedLater("illegal function call");
    case kOverflow:
      return TranslatedLater("a number too large for the target files");
    case kOutOfMemory:
      return TranslatedLater("out of memory (a source line too long)");
    case kFileNotFound:
      return TranslatedLater("file not found");
    case kFileAlreadyOpen:
      return TranslatedLater("file already open");
    case kDeviceIoError:
      return TranslatedLater("input/output error");
    case kDiskFull:
      return TranslatedLater("disk full");
    case kInputPastEnd:
      return TranslatedLater("the file ends inside a block");
    case kBadFileName:
      return TranslatedLater("bad file name");
    case kPermissionDenied:
      return TranslatedLater("permission denied");
    case kPathFileAccessError:
      return TranslatedLater("path/file access error");
    case kPathNotFound:
      return TranslatedLater("path not found");
    case kNoRace:
      return TranslatedLater("no race in this file");
  }
  // TRANSLATORS: the meaning of an error number that has none of its own.
  return TranslatedLater("error");
}

std::string ErrorMeaningText(int error_number) {
  return Translate(ErrorMeaningEnglish(error_number));
}

std::string NumberedErrorText(int error_number) {
  // TRANSLATORS: an error number and its meaning.
  return FillIn(Translate("error %1$s: %2$s"),
                {std::to_string(error_number), ErrorMeaningText(error_number)});
}

const char* LineTexts::Translated(const char* english) {
  for (const auto& [key, translation] : translations_) {
    if (key == english) return translation;
  }
  const char* translation = Translate(english);
  translations_.emplace_back(english, translation);
  return translation;
}

void LineTexts::AppendShown(std::string_view sjis, std::string* out) {
  bool plain = true;
  for (const char c : sjis) plain = plain && c >= 0x20 && c < 0x7F;
  if (plain) {
    out->append(sjis);
    return;
  }
  if (sjis.size() > kLongestKept) {
    out->append(SjisToShownText(sjis));
    return;
  }
  if (auto found = shown_.find(sjis); found != shown_.end()) {
    out->append(found->second);
    return;
  }
  if (shown_.size() >= kMostKept) shown_.clear();
  out->append(shown_.emplace(std::string(sjis), SjisToShownText(sjis)).first->second);
}

void LineTexts::AppendRace(const RaceHeader& race, std::string* out) {
  const bool empty =
      race.meeting.empty() && race.course.empty() && race.day.empty() && race.race_number == 0;
  if (empty) {
    out->append(Translated("(no race header)"));
    return;
  }
  // A race's warnings and its line follow one another: the last race's text
  // is kept. (The number by its bits: 0 and -0 read differently.)
  const auto number_bits = std::bit_cast<std::uint32_t>(race.race_number);
  if (has_last_race_ && number_bits == last_race_number_ && race.course == last_race_.course &&
      race.meeting == last_race_.meeting && race.day == last_race_.day) {
    out->append(last_race_text_);
    return;
  }
  course_.clear();
  AppendShown(TrimBlanks(race.course), &course_);
  meeting_.clear();
  AppendShown(TrimBlanks(race.meeting), &meeting_);
  day_.clear();
  AppendShown(TrimBlanks(race.day), &day_);
  number_ = ShortestNumberText(race.race_number);
  last_race_text_.clear();
  AppendFilledIn(
      // TRANSLATORS: course, meeting, day and race number of a race.
      Translated("%1$s meeting %2$s day %3$s race %4$s"), {course_, meeting_, day_, number_},
      &last_race_text_);
  out->append(last_race_text_);
  last_race_.course = race.course;
  last_race_.meeting = race.meeting;
  last_race_.day = race.day;
  last_race_number_ = number_bits;
  has_last_race_ = true;
}

void LineTexts::AppendWarning(const Warning& warning, std::string* out) {
  race_.clear();
  AppendRace(warning.race, &race_);
  target_.clear();
  AppendShown(warning.target, &target_);
  text_.clear();
  switch (warning.kind) {
    case WarningKind::kQuinellaOverran: {
      // "中山 meeting 5 day 8 race 12 (line 21), a block (line 22)".
      std::string list;
      for (const OverrunLine& line : warning.overrun) {
        std::string what;
        if (line.race) {
          AppendRace(*line.race, &what);
        } else {
          what = Translated("a block");
        }
        const std::string item =
            // TRANSLATORS: a race or "a block", and the line of the source it stands on.
            FillIn(Translated("%1$s (line %2$s)"), {what, std::to_string(line.line_number)});
        list = list.empty() ? item
                            // TRANSLATORS: the list so far, and one more of its items.
                            : FillIn(Translated("%1$s, %2$s"), {list, item});
      }
      AppendFilledIn(
          // TRANSLATORS: the race whose quinella block ran over, and the list
          // of the races and blocks it ran over.
          Translated("the quinella block of %1$s has no \"===\" of its own and ran over %2$s; "
                     "they get no files"),
          {race_, list}, &text_);
      break;
    }
    case WarningKind::kNoCourseCode:
      course_.clear();
      AppendShown(warning.race.course, &course_);
      // TRANSLATORS: the race, and the course name as the source wrote it.
      AppendFilledIn(Translated("the course \"%2$s\" of %1$s has no course code; its files are "
                                "named without one"),
                     {race_, course_}, &text_);
      break;
    case WarningKind::kBlockBeforeRace:
      text_ = Translated("a block before any race header line");
      break;
    case WarningKind::kValueTooWide: {
      number_ = ShortestNumberText(warning.value);
      std::string written;
      AppendShown(warning.written, &written);
      // TRANSLATORS: the target file, the value, and what was written for it.
      AppendFilledIn(Translated("%1$s: the value %2$s is too wide for its field and is written as "
                                "\"%3$s\""),
                     {target_, number_, written}, &text_);
      break;
    }
    case WarningKind::kNameWrittenTwice:
      AppendFilledIn(Translated("%s was already written in this run; the later file replaces it"),
                     {target_}, &text_);
      break;
  }
  AppendFilledIn(Translated("warning: %s"), {text_}, out);
}

std::string RaceText(const RaceHeader& race) {
  LineTexts texts;
  std::string text;
  texts.AppendRace(race, &text);
  return text;
}

std::string WarningLineText(const Warning& warning) {
  LineTexts texts;
  std::string text;
  texts.AppendWarning(warning, &text);
  return text;
}

std::string SummaryText(int races, int files, int warnings, bool final_odds,
                        const std::string& final_odds_time) {
  const auto count = [](int n) { return static_cast<unsigned long>(n); };
  const std::string races_text =
      FillIn(TranslatePlural("%s race", "%s races", count(races)), {std::to_string(races)});
  const std::string files_text =
      FillIn(TranslatePlural("%s file", "%s files", count(files)), {std::to_string(files)});
  const std::string warnings_text = FillIn(
      TranslatePlural("%s warning", "%s warnings", count(warnings)), {std::to_string(warnings)});
  if (final_odds) {
    // TRANSLATORS: every race's odds are final (after the race).
    std::string final_text = Translate("final odds");
    if (!final_odds_time.empty()) {
      // TRANSLATORS: the latest odds time of a source whose odds are all
      // final, and those words.
      final_text = FillIn(Translate("%1$s %2$s"), {final_odds_time, final_text});
    }
    // TRANSLATORS: the numbers of races and files of one source, that its
    // odds are final, and its number of warnings.
    return FillIn(Translate("%1$s, %2$s, %3$s, %4$s"),
                  {races_text, files_text, final_text, warnings_text});
  }
  // TRANSLATORS: the numbers of races, files and warnings of one source.
  return FillIn(Translate("%1$s, %2$s, %3$s"), {races_text, files_text, warnings_text});
}

}  // namespace torvik2pat
