#include "cli/command_lines.h"

#include <cerrno>
#include <charconv>
#include <mutex>
#include <vector>

#include "base/error.h"
#include "base/file_system.h"
#include "base/sjis.h"
#include "base/stream_output.h"
#include "cli/command_texts.h"
#include "convert/events.h"
#include "history/odds_history.h"

namespace torvik2pat {

int PrintLine(std::FILE* stream, const std::string& line) {
  // One line whole, also when another thread prints (the --exec runner).
  static std::mutex printing;
  std::lock_guard lock(printing);
  int write_error = WriteToStream(stream, line);
  if (write_error == 0) write_error = WriteToStream(stream, "\n");
  const int flush_error = FlushStream(stream);
  return write_error != 0 ? write_error : flush_error;
}

std::string StandardOutputErrorLine(int err) {
  std::string line = std::string(kProgramPrefix) + Translate("standard output") + ": " +
                     NumberedErrorText(ErrorNumberForErrno(err));
  if (err != 0) line += std::string(" (") + SystemErrorWords(err) + ")";
  return line;
}

std::string TargetPath(const std::string& folder, const std::string& name) {
  const std::string shown_name = SjisToShownText(name);
  if (folder == ".") return shown_name;
  return LocaleToShownText(folder) + (EndsWithPathSeparator(folder) ? "" : "/") + shown_name;
}

std::string ErrorLine(const RunError& error, const std::string& source,
                      const std::string& output_folder, bool reads_as_utf8) {
  std::string line = std::string(kProgramPrefix) + LocaleToShownText(source);
  if (error.line() > 0) line += ":" + std::to_string(error.line());
  line += ": ";
  if (error.error_number() == kNoRace) {
    line += ErrorMeaningText(kNoRace);
    if (reads_as_utf8) line += std::string(" (") + Translate(kUtf8SourceHint) + ")";
    return line;
  }
  if (error.error_number() == kOutOfMemory && error.system_error() == ENOMEM) {
    // Memory ran out, and no line was too long: no cause to name.
    return line + FillIn(Translate("error %1$s: %2$s"),
                         {std::to_string(kOutOfMemory), Translate("out of memory")});
  }
  line += NumberedErrorText(error.error_number());
  std::vector<std::string> details;
  std::string failed;
  if (!error.file().empty() && error.file() != source) {
    // A path ending in "/" is a folder of its own (the spool's), not a file
    // of the target folder.
    failed = error.file().ends_with('/') ? LocaleToShownText(error.file())
                                         : TargetPath(output_folder, error.file());
  }
  if (error.system_error() != 0) {
    const std::string message = SystemErrorWords(error.system_error());
    failed = failed.empty() ? message : failed + ": " + message;
  }
  if (!failed.empty()) details.push_back(failed);
  if (!error.unwritten_target().empty()) {
    // TRANSLATORS: a target file that an error left as it was.
    details.push_back(
        FillIn(Translate("%s not written"), {TargetPath(output_folder, error.unwritten_target())}));
  }
  for (size_t i = 0; i < details.size(); ++i) {
    line += (i == 0 ? " (" : "; ") + details[i];
  }
  if (!details.empty()) line += ")";
  return line;
}

std::string WarningPrefix(const std::string& path) {
  return std::string(kProgramPrefix) + LocaleToShownText(path) + ":";
}

void AppendWarning(const Warning& warning, LineTexts& texts, std::string* line) {
  char digits[16];
  const auto number = std::to_chars(digits, digits + sizeof digits, warning.line);
  line->append(digits, number.ptr);
  line->append(": ");
  texts.AppendWarning(warning, line);
}

std::string WarningMessageLine(const std::string& source, const Warning& warning) {
  LineTexts texts;
  std::string line = WarningPrefix(source);
  AppendWarning(warning, texts, &line);
  return line;
}

std::string HistoryErrorLine(const RunError& error, const std::string& file) {
  std::string line = std::string(kProgramPrefix) + LocaleToShownText(file) + ": " +
                     NumberedErrorText(error.error_number());
  const std::vector<std::string>& fields = error.detail_fields();
  std::string detail;
  switch (error.detail_kind()) {
    case kNotAHistory:
      // TRANSLATORS: said of a file given as the odds history database.
      detail = Translate("not an odds history of torvik2pat");
      break;
    case kDamagedHistory:
      // TRANSLATORS: said of a file given as the odds history database.
      detail = Translate("a damaged odds history");
      break;
    case kNewerHistory:
      // TRANSLATORS: the schema version of the file, then the newest this
      // program knows.
      detail = FillIn(Translate("an odds history of schema version %s; this torvik2pat reads up "
                                "to version %s"),
                      {fields.at(0), fields.at(1)});
      break;
    case kHistoryLocked:
      detail = Translate("locked by another writer");
      break;
    case kHistoryFault:
      detail = LocaleToShownText(fields.empty() ? std::string() : fields[0]);
      break;
    default:
      if (error.system_error() != 0) {
        detail = SystemErrorWords(error.system_error());
      } else if (error.error_number() == kPathFileAccessError) {
        detail = Translate("not an odds history of torvik2pat");
      }
      break;
  }
  if (!detail.empty()) line += " (" + detail + ")";
  return line;
}

std::string HistoryWaitingLine(const std::string& file, int waiting) {
  const std::string count = std::to_string(waiting);
  // TRANSLATORS: said of the odds history when another program holds its
  // lock; the count of versions that wait.
  const std::string text =
      FillIn(TranslatePlural("locked by another writer; %s version waits to be recorded",
                             "locked by another writer; %s versions wait to be recorded",
                             static_cast<unsigned long>(waiting)),
             {count});
  return std::string(kProgramPrefix) + LocaleToShownText(file) + ": " +
         FillIn(Translate("warning: %s"), {text});
}

std::string HistoryNeedsWalLine(const std::string& file) {
  // TRANSLATORS: said of the odds history when a reader kept its recorded
  // versions in the write-ahead log; "-wal" is the file beside it.
  const std::string text = FillIn(
      Translate("a reader kept the versions from the database file; it needs its %s file for now"),
      {LocaleToShownText(file) + "-wal"});
  return std::string(kProgramPrefix) + LocaleToShownText(file) + ": " +
         FillIn(Translate("warning: %s"), {text});
}

std::string HistoryOpenedAfreshLine(const std::string& file) {
  // TRANSLATORS: said of the odds history FILE when it was deleted or
  // another file put at its name while watch recorded into it.
  return std::string(kProgramPrefix) + LocaleToShownText(file) + ": " +
         FillIn(Translate("warning: %s"),
                {Translate("removed or replaced while recording; opened afresh, the versions "
                           "from now on are recorded there")});
}

}  // namespace torvik2pat
