#include "run/run_driver.h"

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/error.h"
#include "base/file_system.h"
#include "base/sjis.h"
#include "console/console.h"
#include "convert/convert.h"
#include "convert/warnings.h"
#include "files/target_folder.h"
#include "run/error_recovery.h"
#include "run/screens.h"

namespace torvik2pat {
namespace {

// The headers' date is the console's.
class ConsoleClock : public Clock {
 public:
  explicit ConsoleClock(Console& console) : console_(console) {}
  std::string TodayText() override { return console_.TodayText(); }

 private:
  Console& console_;
};

// The conversion's steps on the screen.
class ScreenEvents : public ConversionEvents {
 public:
  explicit ScreenEvents(Console& console) : console_(console) {}

  void RaceFound(const RaceHeader& race) override { ShowRaceBanner(console_, race); }
  void QuinellaBlockStarted() override { StartQuinellaColor(console_); }
  void TargetOpening(TargetKind kind, const std::string& name) override {
    if (kind == TargetKind::kBracketWinPlace) ShowBracketWinPlaceName(console_, name);
  }
  void TargetOpened(TargetKind kind, const std::string& name) override {
    if (kind == TargetKind::kQuinella) ShowQuinellaName(console_, name);
  }
  void WarningFound(const Warning& warning) override {
    if (warnings_++ == 0) first_warning_ = WarningText(warning, Language::kJapanese);
  }

  int warnings() const { return warnings_; }
  const std::string& first_warning() const { return first_warning_; }

 private:
  Console& console_;
  int warnings_ = 0;
  std::string first_warning_;
};

// Full-width digits and letters ("１", "Ａ", "ａ") as their ASCII forms, the
// other characters as they are.
std::string WithAsciiAlphanumerics(std::string_view name) {
  std::string ascii;
  for (size_t at = 0; at < name.size();) {
    const int length = SjisCharLength(name, at);
    if (length == 2 && static_cast<unsigned char>(name[at]) == 0x82) {
      const auto trail = static_cast<unsigned char>(name[at + 1]);
      if (trail >= 0x4F && trail <= 0x58) {
        ascii += static_cast<char>('0' + (trail - 0x4F));
      } else if (trail >= 0x60 && trail <= 0x79) {
        ascii += static_cast<char>('A' + (trail - 0x60));
      } else if (trail >= 0x81 && trail <= 0x9A) {
        ascii += static_cast<char>('a' + (trail - 0x81));
      } else {
        ascii.append(name, at, 2);
      }
    } else {
      ascii.append(name, at, static_cast<size_t>(length));
    }
    at += static_cast<size_t>(length);
  }
  return ascii;
}

// One pass from the title screen to the hand-over. Raises RunError.
void RunPass(Console& console, FileSystem& files) {
  ShowTitleScreen(console);
  const std::string source_file_name = SourceFileName(AskSourceDate(console));
  ShowStatusLine(console);
  ScreenEvents events(console);
  {
    SourceReader source = OpenSourceFile(files, source_file_name);
    TargetFolder targets(files);
    ConsoleClock clock(console);
    ConvertSource(source, targets, clock, events);
  }
  ClosingTones(console);
  ShowLoadingScreen(console, events.warnings(), events.first_warning());
  try {
    console.RunProgram("mkb");
  } catch (RunError& error) {
    if (error.file().empty()) error.set_file("mkb");
    throw;
  }
}

}  // namespace

std::string SourceFileName(const std::string& source_date) { return "nif" + source_date + ".jra"; }

SourceReader OpenSourceFile(FileSystem& files, const std::string& name) {
  if (!IsPlainFileName(name)) throw RunError(kBadFileName, name);
  int fd = -1;
  std::string opened;
  int err = OpenIgnoringCase(files, name, &fd, &opened);
  // A date typed with a Japanese input method comes in full-width digits.
  // Found by their ASCII forms, the file is named as found; not found at
  // all, it is named as typed.
  if (const std::string ascii = WithAsciiAlphanumerics(name); err == ENOENT && ascii != name) {
    err = OpenIgnoringCase(files, ascii, &fd, &opened);
    if (err != 0 && err != ENOENT) RaiseSystemError(err, ascii);
  }
  if (err != 0) RaiseSystemError(err, name);
  return SourceReader(std::make_unique<FileInput>(files, fd), opened);
}

int RunDriver(Console& console, FileSystem& files) {
  for (;;) {
    try {
      RunPass(console, files);
      return 0;
    } catch (const RunError& error) {
      if (HandleRunError(console, error) == AfterError::kEnd) return 0;
    }
  }
}

}  // namespace torvik2pat
