#include "convert/convert.h"

#include <array>
#include <cerrno>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "base/fields.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "files/bracket_win_place_file.h"
#include "files/layout.h"
#include "files/quinella_file.h"
#include "files/target_file.h"
#include "files/target_folder.h"
#include "odds/bracket_win_place_block.h"
#include "odds/quinella_block.h"
#include "odds/race_header.h"
#include "odds/race_odds_tables.h"
#include "odds/source_reader.h"

namespace torvik2pat {
namespace {

// The bytes of a target file, made from its header and the contents the
// scan took for it from the race tables.
template <typename Contents, std::string (*kMake)(std::string_view, const Contents&)>
class ContentsMaker : public FileMaker {
 public:
  std::string Make() const override { return kMake({header_.data(), header_.size()}, contents_); }
  std::array<char, header_layout::kSize> header_;
  Contents contents_;
};
using BracketWinPlaceMaker = ContentsMaker<BracketWinPlaceContents, MakeBracketWinPlaceFile>;
using QuinellaMaker = ContentsMaker<QuinellaContents, MakeQuinellaFile>;

// One pass over one source: the race of the moment and the tables.
class Scan {
 public:
  Scan(SourceReader& source, TargetFolder& targets, Clock& clock, ConversionEvents& events)
      : source_(source),
        targets_(targets),
        clock_(clock),
        events_(events),
        tables_(std::make_unique<RaceOddsTables>()) {}

  ConversionSummary Run() {
    while (!source_.AtEnd()) {
      const std::string& line =
          FromSource([&]() -> const std::string& { return source_.ReadLine(); });
      // Until a block is found: whether the text is UTF-8 rather than
      // Shift-JIS (no block can then be found); a line that is not UTF-8
      // settles it.
      if (summary_.blocks == 0 && !other_lines_) NoteTextEncoding(line);
      if (IsRaceHeaderLine(line)) StartRace(line);
      if (FindText(line, kBlockMarker) > 0) ReadBlocks();
      ResetRaceTables(*tables_);
    }
    if (summary_.blocks == 0 && utf8_lines_ && !other_lines_) events_.SourceReadsAsUtf8();
    return summary_;
  }

 private:
  // Runs a step that reads or parses the source: its errors name the source
  // and the line, and the target file it leaves unwritten.
  template <typename Step>
  std::invoke_result_t<Step> FromSource(Step step, const std::string& unwritten = {}) {
    try {
      return step();
    } catch (RunError& error) {
      if (error.file().empty()) {
        error.set_file(source_.name());
        error.set_line(source_.line_number());
      } else if (error.error_number() == kInputPastEnd && error.line() == 0) {
        // The source ended right after the line that opened the block.
        error.set_line(source_.line_number());
      }
      if (!unwritten.empty() && error.unwritten_target().empty()) {
        error.set_unwritten_target(unwritten);
      }
      throw;
    }
  }

  [[noreturn]] void CutOff(const std::string& unwritten) {
    RunError error(kInputPastEnd, source_.name());
    error.set_line(source_.line_number());
    error.set_unwritten_target(unwritten);
    throw error;
  }

  void NoteTextEncoding(std::string_view line) {
    switch (ClassifyTextEncoding(line)) {
      case TextEncoding::kAscii:
        break;
      case TextEncoding::kUtf8:
        utf8_lines_ = true;
        break;
      case TextEncoding::kOther:
        other_lines_ = true;
        break;
    }
  }

  // A new warning of `kind`; Warn adds the line and the race.
  static Warning MakeWarning(WarningKind kind) {
    Warning warning;
    warning.kind = kind;
    return warning;
  }

  void Warn(Warning warning) {
    if (warning.line == 0) warning.line = source_.line_number();
    warning.race = race_;
    ++summary_.warnings;
    events_.WarningFound(warning);
  }

  void StartRace(const std::string& line) {
    race_ = FromSource([&] { return CutRaceHeader(line); });
    have_race_ = true;
    header_made_ = false;
    ++summary_.races;
    events_.RaceFound(race_);
    if (CourseCode(race_.course).empty()) Warn(MakeWarning(WarningKind::kNoCourseCode));
  }

  void ReadBlocks() {
    ++summary_.blocks;
    if (!have_race_) Warn(MakeWarning(WarningKind::kBlockBeforeRace));
    const std::string zo_name = MakeTargetFileName(TargetKind::kBracketWinPlace, race_);
    const BracketBlockEnd end =
        FromSource([&] { return ReadBracketWinPlaceBlock(source_, *tables_); }, zo_name);
    if (end == BracketBlockEnd::kCutOff) CutOff(zo_name);

    auto zo = TakeFile<BracketWinPlaceMaker>(TakeBracketWinPlaceContents);
    events_.TargetOpening(TargetKind::kBracketWinPlace, zo_name);
    targets_.Open(zo_name);
    WriteTarget(TargetKind::kBracketWinPlace, zo_name, std::move(zo));
    if (end != BracketBlockEnd::kQuinellaFollows) return;

    const std::string uo_name = MakeTargetFileName(TargetKind::kQuinella, race_);
    const int opener_line = source_.line_number();
    events_.QuinellaBlockStarted();
    QuinellaBlockEnd quinella =
        FromSource([&] { return ReadQuinellaBlock(source_, *tables_); }, uo_name);
    if (!quinella.overrun.empty()) {
      Warning warning = MakeWarning(WarningKind::kQuinellaOverran);
      warning.line = opener_line;
      warning.overrun = std::move(quinella.overrun);
      Warn(std::move(warning));
    }
    if (quinella.cut_off) CutOff(uo_name);

    auto uo = TakeFile<QuinellaMaker>(TakeQuinellaContents);
    targets_.Open(uo_name);
    events_.TargetOpened(TargetKind::kQuinella, uo_name);
    WriteTarget(TargetKind::kQuinella, uo_name, std::move(uo));
  }

  // The maker of a target file: the race's header and the contents `take`
  // copies out of the tables; too_wide_ then holds its values too wide for
  // their fields.
  template <typename Maker, typename Contents>
  std::unique_ptr<Maker> TakeFile(void (*take)(RaceOddsTables&, Contents*)) {
    auto maker = std::make_unique<Maker>();
    Header().copy(maker->header_.data(), maker->header_.size());
    take(*tables_, &maker->contents_);
    too_wide_.clear();
    FindTooWideValues(maker->contents_, &too_wide_);
    return maker;
  }

  // The target header of the race for the clock's date of the moment: made
  // again only when the race or the date changed.
  const std::string& Header() {
    std::string today = clock_.TodayText();
    if (!header_made_ || today != header_today_) {
      header_ = TargetHeader(race_, today);
      header_today_ = std::move(today);
      header_made_ = true;
    }
    return header_;
  }

  // Writes and completes the open target file; too_wide_ holds its values
  // too wide for their fields.
  void WriteTarget(TargetKind kind, const std::string& name,
                   std::unique_ptr<const FileMaker> maker) {
    targets_.WriteMade(std::move(maker));
    const bool replaced = targets_.Complete();
    ++summary_.files;
    events_.TargetCompleted(kind, name);
    for (const TooWideValue& value : too_wide_) {
      Warning warning = MakeWarning(WarningKind::kValueTooWide);
      warning.target = name;
      warning.value = value.value;
      warning.written = value.written;
      Warn(std::move(warning));
    }
    if (replaced) {
      Warning warning = MakeWarning(WarningKind::kNameWrittenTwice);
      warning.target = name;
      Warn(std::move(warning));
    }
  }

  SourceReader& source_;
  TargetFolder& targets_;
  Clock& clock_;
  ConversionEvents& events_;
  std::unique_ptr<RaceOddsTables> tables_;
  RaceHeader race_;
  bool have_race_ = false;
  // The target header of race_ and the date it was made for.
  std::string header_;
  std::string header_today_;
  bool header_made_ = false;
  std::vector<TooWideValue> too_wide_;
  ConversionSummary summary_;
  // Lines read before the first block: some whose text is UTF-8, some with
  // bytes that are no UTF-8.
  bool utf8_lines_ = false;
  bool other_lines_ = false;
};

}  // namespace

ConversionSummary ConvertSource(SourceReader& source, TargetFolder& targets, Clock& clock,
                                ConversionEvents& events) {
  ConversionSummary summary;
  try {
    try {
      summary = Scan(source, targets, clock, events).Run();
    } catch (const std::bad_alloc&) {
      // Memory ran out, with no line too long: ENOMEM says so.
      RunError error(kOutOfMemory, source.name(), ENOMEM);
      error.set_line(source.line_number());
      throw error;
    }
  } catch (const RunError&) {
    // The files completed before the error are kept (an unfinished one has
    // gone with its failure). Should that fail too, its error is the one to
    // tell: those files are not there.
    targets.CommitCompleted();
    throw;
  }
  targets.CommitCompleted();
  // mkb would take the files of another day for this one's.
  if (summary.blocks == 0) throw RunError(kNoRace, source.name());
  return summary;
}

}  // namespace torvik2pat
