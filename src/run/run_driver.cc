#include "run/run_driver.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "base/fields.h"
#include "base/file_system.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "console/console.h"
#include "convert/convert.h"
#include "files/other_target_files.h"
#include "files/target_folder.h"
#include "files/target_name_set.h"
#include "run/error_recovery.h"
#include "run/run_texts.h"
#include "run/screens.h"

namespace torvik2pat {
namespace {

// The conversion's steps on the screen.
class ScreenEvents : public ConversionEvents {
 public:
  explicit ScreenEvents(Console& console) : console_(console) {}

  void RaceFound(const RaceHeader& race) override {
    ShowRaceBanner(console_, race);
    // Each time once: a day of many races has few times.
    if (std::string time = OddsTimeOf(race); !time.empty()) odds_times_.insert(std::move(time));
    odds_now_ = odds_now_ || FindText(race.odds_time, kCurrentMarker) > 0;
  }
  void QuinellaBlockStarted() override { StartQuinellaColor(console_); }
  void TargetOpening(TargetKind kind, const std::string& name) override {
    if (kind == TargetKind::kBracketWinPlace) ShowBracketWinPlaceName(console_, name);
  }
  void TargetOpened(TargetKind kind, const std::string& name) override {
    if (kind == TargetKind::kQuinella) ShowQuinellaName(console_, name);
  }
  void TargetCompleted(TargetKind, const std::string& name) override { written_.Add(name); }
  void WarningFound(const Warning& warning) override {
    if (warnings_++ == 0) first_warning_ = WarningText(warning);
  }

  int warnings() const { return warnings_; }
  const std::string& first_warning() const { return first_warning_; }
  const std::set<std::string>& odds_times() const { return odds_times_; }
  // A race had odds of the moment ("現在").
  bool odds_now() const { return odds_now_; }
  const TargetNameSet& written() const { return written_; }

 private:
  Console& console_;
  int warnings_ = 0;
  std::string first_warning_;
  std::set<std::string> odds_times_;
  bool odds_now_ = false;
  TargetNameSet written_;
};

// The source's bytes, read once the console has shown every step so far
// and the bytes are there: a source still being written (a FIFO) shows the
// day race by race while the program waits for the rest.
class ShownBeforeWaitingInput : public ByteInput {
 public:
  ShownBeforeWaitingInput(Console& console, FileSystem& files, int fd)
      : console_(console), input_(files, fd), fd_(fd) {}
  int Read(char* buffer, size_t size, size_t* got) override {
    console_.WaitForInput(fd_);
    return input_.Read(buffer, size, got);
  }
  int Rewind() override { return input_.Rewind(); }

 private:
  Console& console_;
  FileInput input_;
  int fd_;
};

// How long the loading screen stays for its warnings to be read, unless a
// key is pressed first.
constexpr int kWarningsReadMs = 3000;

bool IsFourDigits(std::string_view answer) {
  return answer.size() == 4 &&
         std::all_of(answer.begin(), answer.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Full-width digits and letters ("１", "Ａ", "ａ") as their ASCII forms, the
// other characters as they are.
std::string WithAsciiAlphanumerics(std::string_view name) {
  std::string ascii;
  ForEachSjisCharacter(name, [&](std::string_view character) {
    const char one_byte = character.size() == 2
                              ? AsciiOfFullWidth(static_cast<unsigned char>(character[0]),
                                                 static_cast<unsigned char>(character[1]))
                              : 0;
    const bool alphanumeric = (one_byte >= '0' && one_byte <= '9') ||
                              (one_byte >= 'A' && one_byte <= 'Z') ||
                              (one_byte >= 'a' && one_byte <= 'z');
    if (alphanumeric) {
      ascii += one_byte;
    } else {
      ascii += character;
    }
  });
  return ascii;
}

// One pass from the title screen to the hand-over, with `answer` as the
// answer at the prompt when it is not empty. Raises RunError; `context`
// (fresh for each pass) says how far the pass came.
void RunPass(Console& console, FileSystem& files, Clock& clock, const std::string& answer,
             PassContext* context) {
  ShowTitleScreen(console);
  const std::string date =
      answer.empty() ? AskSourceDate(console, clock) : ShowSourceDateAnswer(console, answer);
  const std::string source_file_name = SourceFileName(date);
  ShowStatusLine(console);
  ScreenEvents events(console);
  LoadingSummary summary;
  {
    context->stage = PassContext::Stage::kOpening;
    // Full-width digits are digits too.
    context->four_digits = IsFourDigits(WithAsciiAlphanumerics(date));
    if (const std::string ascii = WithAsciiAlphanumerics(source_file_name);
        ascii != source_file_name) {
      context->ascii_name = ascii;
    }
    SourceReader source = OpenSourceFile(files, source_file_name, console);
    context->stage = PassContext::Stage::kConverting;
    TargetFolder targets(files);
    // The files are written beside the scan and the screen, and committed
    // together at the end as before. A write that fails is raised by a
    // later step of the scan or by the commit, with its number and its
    // file; no file completed after it is committed.
    targets.WriteInBackground();
    const ConversionSummary converted = ConvertSource(source, targets, clock, events);
    summary.races = converted.races;
    summary.files = converted.files;
  }
  summary.other_targets =
      static_cast<int>(FindOtherTargetFiles(files, ".", events.written()).size());
  summary.odds_times.assign(events.odds_times().begin(), events.odds_times().end());
  summary.final_odds = summary.races > 0 && !events.odds_now();
  summary.warnings = events.warnings();
  summary.first_warning = events.first_warning();
  ClosingTones(console);
  ShowLoadingScreen(console, summary);
  if (summary.warnings > 0) console.WaitForKey(kWarningsReadMs);
  context->stage = PassContext::Stage::kHandingOver;
  context->files = summary.files;
  try {
    console.RunProgram("mkb");
  } catch (RunError& error) {
    if (error.file().empty()) error.set_file("mkb");
    throw;
  }
}

}  // namespace

std::string SourceFileName(const std::string& source_date) { return "nif" + source_date + ".jra"; }

SourceReader OpenSourceFile(FileSystem& files, const std::string& name, Console& console) {
  if (!IsPlainFileName(name)) throw RunError(kBadFileName, name);
  int fd = -1;
  std::string opened;
  // The open of a FIFO waits for its writer: the status line is seen
  // meanwhile, and a window size change is drawn at once. A name the file
  // system cannot hold (Windows takes no Shift-JIS bytes in a name, nor a
  // "*") names no file there.
  const auto open = [&](const std::string& tried) {
    return console.WhileShowing([&] {
      int err = OpenIgnoringCase(files, tried, &fd, &opened);
      while (err == EINTR) err = OpenIgnoringCase(files, tried, &fd, &opened);
      return err == EINVAL ? ENOENT : err;
    });
  };
  int err = open(name);
  // A date typed with a Japanese input method comes in full-width digits.
  // Found by their ASCII forms, the file is named as found; not found at
  // all, it is named as typed.
  if (const std::string ascii = WithAsciiAlphanumerics(name); err == ENOENT && ascii != name) {
    err = open(ascii);
    if (err != 0 && err != ENOENT) RaiseSystemError(err, ascii);
  }
  if (err != 0) RaiseSystemError(err, name);
  return SourceReader(std::make_unique<ShownBeforeWaitingInput>(console, files, fd), opened);
}

int RunDriver(Console& console, FileSystem& files, Clock& clock, const std::string& first_answer) {
  // The answer given on the command line is for the first prompt only.
  std::string answer = first_answer;
  for (;;) {
    PassContext context;
    try {
      RunPass(console, files, clock, std::exchange(answer, std::string()), &context);
      return 0;
    } catch (const RunError& error) {
      if (HandleRunError(console, error, context) == AfterError::kEnd) return 0;
    }
  }
}

}  // namespace torvik2pat
