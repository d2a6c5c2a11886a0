#include "cli/command_texts.h"

#include <string_view>

#include "base/error.h"
#include "base/fields.h"
#include "base/sjis.h"
#include "cli/translate.h"

namespace torvik2pat {
namespace {

// "中山 meeting 5 day 8 race 12 (line 21), a block (line 22)".
std::string OverrunText(const Warning& warning) {
  std::string list;
  for (const OverrunLine& line : warning.overrun) {
    const std::string what = line.race ? RaceText(*line.race) : std::string(Translate("a block"));
    const std::string item =
        // TRANSLATORS: a race or "a block", and the line of the source it stands on.
        FillIn(Translate("%1$s (line %2$s)"), {what, std::to_string(line.line_number)});
    list = list.empty() ? item
                        // TRANSLATORS: the list so far, and one more of its items.
                        : FillIn(Translate("%1$s, %2$s"), {list, item});
  }
  return list;
}

}  // namespace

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

std::string RaceText(const RaceHeader& race) {
  const bool empty =
      race.meeting.empty() && race.course.empty() && race.day.empty() && race.race_number == 0;
  if (empty) return Translate("(no race header)");
  return FillIn(
      // TRANSLATORS: course, meeting, day and race number of a race.
      Translate("%1$s meeting %2$s day %3$s race %4$s"),
      {SjisToShownText(TrimBlanks(race.course)), SjisToShownText(TrimBlanks(race.meeting)),
       SjisToShownText(TrimBlanks(race.day)), ShortestNumberText(race.race_number)});
}

std::string WarningLineText(const Warning& warning) {
  const std::string race = RaceText(warning.race);
  const std::string target = SjisToShownText(warning.target);
  std::string text;
  switch (warning.kind) {
    case WarningKind::kQuinellaOverran:
      text = FillIn(
          // TRANSLATORS: the race whose quinella block ran over, and the list
          // of the races and blocks it ran over.
          Translate("the quinella block of %1$s has no \"===\" of its own and ran over %2$s; "
                    "they get no files"),
          {race, OverrunText(warning)});
      break;
    case WarningKind::kNoCourseCode:
      // TRANSLATORS: the race, and the course name as the source wrote it.
      text = FillIn(Translate("the course \"%2$s\" of %1$s has no course code; its files are "
                              "named without one"),
                    {race, SjisToShownText(warning.race.course)});
      break;
    case WarningKind::kBlockBeforeRace:
      text = Translate("a block before any race header line");
      break;
    case WarningKind::kValueTooWide:
      // TRANSLATORS: the target file, the value, and what was written for it.
      text = FillIn(Translate("%1$s: the value %2$s is too wide for its field and is written as "
                              "\"%3$s\""),
                    {target, ShortestNumberText(warning.value), SjisToShownText(warning.written)});
      break;
    case WarningKind::kNameWrittenTwice:
      text = FillIn(Translate("%s was already written in this run; the later file replaces it"),
                    {target});
      break;
  }
  return FillIn(Translate("warning: %s"), {text});
}

std::string SummaryText(int races, int files, int warnings) {
  const auto count = [](int n) { return static_cast<unsigned long>(n); };
  const std::string races_text =
      FillIn(TranslatePlural("%s race", "%s races", count(races)), {std::to_string(races)});
  const std::string files_text =
      FillIn(TranslatePlural("%s file", "%s files", count(files)), {std::to_string(files)});
  const std::string warnings_text = FillIn(
      TranslatePlural("%s warning", "%s warnings", count(warnings)), {std::to_string(warnings)});
  // TRANSLATORS: the numbers of races, files and warnings of one source.
  return FillIn(Translate("%1$s, %2$s, %3$s"), {races_text, files_text, warnings_text});
}

}  // namespace torvik2pat
