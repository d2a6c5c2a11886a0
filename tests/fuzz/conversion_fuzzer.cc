// Fuzzes the whole conversion of an odds source (the line rules, race header
// lines, both block readers, both writers and the target folder) on arbitrary
// bytes, into files in memory, with one file operation made to fail.
//
// Every outcome must be a finished conversion or a RunError of a number the
// conversion can raise; an error of a failing file operation only when that
// operation did fail, with the number of its errno, and never a finished
// conversion after it failed. Afterwards no temporary file and no descriptor
// is left, only target files are there, each of its fixed size and each of
// its fields as its picture writes it; and when the source ends inside a
// block, the file that block did not get is not there (unless an earlier
// block of the run completed a file of that name).
//
// A source whose last line has no line end (nor a Ctrl-Z after it) may have
// been cut inside that line: it converts to exactly the files of the same
// source with a Ctrl-Z after it, or, when a block read that line as a row it
// needs, stops with error 62 at that line, the files before it committed.
//
// Input: byte 0 chooses the operation that fails, byte 1 which call of it
// (0: none), byte 2 the errno and whether the files are written in the
// background, as convert writes them; the rest is the source. When the
// failing operation is a read, the source is read from a file of the memory
// file system, otherwise from memory.
//
// Built and run by scripts/fuzz; a finding is replayed with
//   build-fuzz/conversion_fuzzer FILE
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/error.h"
#include "base/texts.h"
#include "convert/convert.h"
#include "convert/events.h"
#include "files/layout.h"
#include "files/pictures.h"
#include "files/target_file.h"
#include "files/target_folder.h"
#include "fuzz/broken_invariant.h"
#include "odds/leading_number.h"
#include "odds/source_reader.h"
#include "support/memory_file_system.h"

namespace torvik2pat {
namespace {

using Op = MemoryFileSystem::Op;

constexpr size_t kControlBytes = 3;
constexpr std::string_view kSourceName = "nif1224.jra";
constexpr int kErrnos[] = {ENOSPC, EIO, EACCES};

class CompletedNames : public ConversionEvents {
 public:
  void TargetCompleted(TargetKind kind, const std::string& name) override {
    (void)kind;
    names.insert(name);
  }
  std::set<std::string> names;
};

// One file under inspection: its name and bytes, for the reasons given.
struct Inspected {
  const std::string& name;
  const std::string& bytes;

  std::string_view At(FieldLayout field) const {
    return std::string_view(bytes).substr(static_cast<size_t>(field.offset),
                                          static_cast<size_t>(field.width));
  }
  [[noreturn]] void Bad(std::string_view what, FieldLayout field) const {
    Broken(what, name + " at " + std::to_string(field.offset) + ": \"" + Escaped(At(field)) + "\"");
  }
};

// True when `field` is what FormatNumberField writes for some value by
// `picture`: it reads back to a value that gives the same bytes again.
bool IsNumberField(std::string_view picture, std::string_view field, bool may_be_negative) {
  if (field.size() != picture.size()) return false;
  if (field.find_first_not_of(" -.0123456789") != std::string_view::npos) return false;
  const bool minus = field.find('-') != std::string_view::npos;
  if (minus && !may_be_negative) return false;
  float value = 0;
  try {
    value = ParseLeadingNumber(field);
  } catch (const RunError&) {
    return false;
  }
  // A negative value that rounds to 0 keeps its "-": read back it is 0.
  if (value == 0 && minus) value = -std::numeric_limits<float>::denorm_min();
  return FormatNumberField(picture, value) == field;
}

void ExpectSpaces(const Inspected& file, FieldLayout field) {
  if (file.At(field).find_first_not_of(' ') != std::string_view::npos) {
    file.Bad("not spaces", field);
  }
}

void ExpectNumber(const Inspected& file, FieldLayout field, std::string_view picture,
                  bool may_be_negative) {
  if (!IsNumberField(picture, file.At(field), may_be_negative)) {
    file.Bad("not a number by its picture", field);
  }
}

// Odds of a pair: spaces, the scratch mark, or a number above 0 by the
// picture.
void ExpectPairField(const Inspected& file, FieldLayout field, std::string_view picture,
                     std::string_view scratch) {
  const std::string_view text = file.At(field);
  if (text == scratch || text.find_first_not_of(' ') == std::string_view::npos) return;
  if (!IsNumberField(picture, text, /*may_be_negative=*/false)) {
    file.Bad("pair field neither spaces, scratch mark nor odds", field);
  }
}

void CheckHeader(const Inspected& file) {
  using namespace header_layout;
  if (file.At({kYear.offset, 6}) != "241224") file.Bad("not the date of the clock", kYear);
  if (file.At(header_layout::kOddsMark) != torvik2pat::kOddsMark) {
    file.Bad("no odds mark", header_layout::kOddsMark);
  }
  ExpectSpaces(file, kGap);
  ExpectNumber(file, kRaceNumber, kCountPicture, /*may_be_negative=*/true);
  if (file.At(kTimeFlag) != "0" && file.At(kTimeFlag) != "1") file.Bad("no time flag", kTimeFlag);
  if (file.At(kCaption) != kHeaderCaption) file.Bad("no caption", kCaption);
}

void CheckBracketWinPlaceFile(const Inspected& file) {
  using namespace bracket_win_place_layout;
  ExpectSpaces(file, kLeadingSpaces);
  ExpectNumber(file, kRunnerCount, kCountPicture, /*may_be_negative=*/false);
  for (int n = 1; n <= kBracketFields; ++n) {
    ExpectPairField(file, BracketField(n), kBracketOddsPicture, kBracketScratch);
  }
  for (int i = 1; i <= kHorseRecords; ++i) {
    const int at = HorseRecord(i).offset;
    auto in_record = [at](FieldLayout field) {
      return FieldLayout{at + field.offset, field.width};
    };
    if (file.At(HorseRecord(i)).find_first_not_of(' ') == std::string_view::npos) continue;
    if (file.At(in_record(kHorseNumber)) !=
        FormatNumberField(kCountPicture, static_cast<float>(i))) {
      file.Bad("horse record without its own number", in_record(kHorseNumber));
    }
    if (file.At(in_record(kScratchMarks)) == kHorseScratch) continue;
    ExpectNumber(file, in_record(kWinOdds), kBracketOddsPicture, /*may_be_negative=*/false);
    ExpectNumber(file, in_record(kPlaceOddsLow), kBracketOddsPicture, /*may_be_negative=*/true);
    ExpectNumber(file, in_record(kPlaceOddsHigh), kBracketOddsPicture, /*may_be_negative=*/true);
  }
  ExpectSpaces(file, kTrailingSpaces);
}

void CheckQuinellaFile(const Inspected& file) {
  using namespace quinella_layout;
  ExpectSpaces(file, kLeadingSpaces);
  ExpectNumber(file, kRunnerCount, kCountPicture, /*may_be_negative=*/false);
  for (int n = 1; n <= kPairFields; ++n) {
    ExpectPairField(file, PairField(n), kQuinellaOddsPicture, kQuinellaScratch);
  }
  ExpectSpaces(file, kTrailingSpaces);
}

bool IsErrorOfConversion(int number) {
  switch (number) {
    case kNoRace:
    case kOverflow:
    case kOutOfMemory:
    case kDeviceIoError:
    case kDiskFull:
    case kInputPastEnd:
    case kBadFileName:
    case kPermissionDenied:
    case kPathFileAccessError:
      return true;
    default:
      return false;
  }
}

bool IsErrorOfFileOperation(int number) {
  return number == kDeviceIoError || number == kDiskFull || number == kPermissionDenied;
}

// The outcome of one conversion into a folder of its own.
struct Outcome {
  MemoryFileSystem files;
  CompletedNames events;
  bool finished = false;
  std::optional<RunError> error;
};

// Converts `source` from memory with nothing made to fail.
void ConvertWhole(const std::string& source, bool background, Outcome* outcome) {
  TargetFolder targets(outcome->files);
  if (background) targets.WriteInBackground();
  FixedClock clock("2024-12-24");
  SourceReader reader = SourceReader::FromBytes(source, std::string(kSourceName));
  try {
    ConvertSource(reader, targets, clock, outcome->events);
    outcome->finished = true;
  } catch (const RunError& error) {
    outcome->error = error;
  }
}

// The number of lines of `source` and whether its last line lacks a line
// end, by the reader's line rules.
int CountLines(const std::string& source, bool* cut) {
  SourceReader reader = SourceReader::FromBytes(source);
  *cut = false;
  while (!reader.AtEnd()) {
    reader.ReadLine();
    *cut = reader.last_line_cut();
  }
  return reader.line_number();
}

// The cut source against the same source ended by a Ctrl-Z.
void CheckCutLastLine(const std::string& source, bool background) {
  bool cut = false;
  const int lines = CountLines(source, &cut);
  if (!cut) return;
  Outcome as_cut;
  Outcome whole;
  ConvertWhole(source, background, &as_cut);
  ConvertWhole(source + "\x1A", background, &whole);
  const bool cut_62 = as_cut.error && as_cut.error->error_number() == kInputPastEnd;
  if (cut_62) {
    if (as_cut.error->line() != lines) {
      Broken("error 62 of a cut last line names another line", as_cut.error->what());
    }
    for (const auto& [name, bytes] : as_cut.files.files) {
      auto other = whole.files.files.find(name);
      if (other == whole.files.files.end() || other->second != bytes) {
        // Only the name the cut block did not get may hold an earlier file.
        if (name != as_cut.error->unwritten_target()) {
          Broken("a cut source committed a file the whole one does not", Escaped(name));
        }
      }
    }
    return;
  }
  if (as_cut.files.files != whole.files.files) {
    Broken("a cut last line that no block needs changed the files");
  }
  if (as_cut.finished != whole.finished ||
      (as_cut.error && as_cut.error->error_number() != whole.error->error_number())) {
    Broken("a cut last line that no block needs changed the outcome");
  }
}

void Check(const std::uint8_t* data, size_t size) {
  if (size < kControlBytes) return;
  constexpr int kOps = static_cast<int>(Op::kSyncFolder) + 1;
  const auto op = static_cast<Op>(data[0] % kOps);
  const int at = data[1] % 64;
  const int err = kErrnos[data[2] % 3];
  const bool background = (data[2] / 3) % 2 == 1;
  const std::string source(reinterpret_cast<const char*>(data) + kControlBytes,
                           size - kControlBytes);
  const bool from_file = op == Op::kOpenRead || op == Op::kRead;

  MemoryFileSystem files;
  CompletedNames events;
  bool finished = false;
  bool raised_62 = false;
  std::string unwritten;
  {
    if (from_file) files.files[std::string(kSourceName)] = source;
    files.FailAt(op, at, err);
    TargetFolder targets(files);
    if (background) targets.WriteInBackground();
    FixedClock clock("2024-12-24");
    try {
      int fd = -1;
      std::unique_ptr<ByteInput> input;
      if (from_file) {
        if (int open_err = files.OpenRead(std::string(kSourceName), &fd); open_err != 0) {
          RaiseSystemError(open_err, std::string(kSourceName));
        }
        input = std::make_unique<FileInput>(files, fd);
      } else {
        input = std::make_unique<BytesInput>(source);
      }
      SourceReader reader(std::move(input), std::string(kSourceName));
      ConvertSource(reader, targets, clock, events);
      finished = true;
    } catch (const RunError& error) {
      const int number = error.error_number();
      if (!IsErrorOfConversion(number))
        Broken("an error the conversion cannot raise", error.what());
      if (IsErrorOfFileOperation(number)) {
        if (at == 0 || files.Calls(op) < at) {
          Broken("a file error without a failing file operation", error.what());
        }
        if (number != ErrorNumberForErrno(err) || error.system_error() != err) {
          Broken("a file error not of the failing operation's errno", error.what());
        }
      }
      if (number == kInputPastEnd) {
        raised_62 = true;
        unwritten = error.unwritten_target();
        if (unwritten.empty()) Broken("error 62 names no unwritten target", error.what());
      }
    } catch (const std::exception& error) {
      Broken("an exception other than RunError", error.what());
    }
  }
  if (finished && at > 0 && files.Calls(op) >= at && op != Op::kRemove) {
    Broken("a file operation failed and the conversion finished all the same");
  }
  if (files.OpenDescriptors() != 0) Broken("a descriptor left open");
  if (raised_62 && files.files.contains(unwritten) && !events.names.contains(unwritten)) {
    Broken("error 62, and its unwritten target is there", unwritten);
  }

  for (const auto& [name, bytes] : files.files) {
    if (from_file && name == kSourceName) continue;
    if (name.starts_with(".")) Broken("a temporary file left behind", Escaped(name));
    if (!events.names.contains(name)) Broken("a file never reported completed", Escaped(name));
    const Inspected file{name, bytes};
    if (name.starts_with(TargetPrefix(TargetKind::kBracketWinPlace))) {
      if (bytes.size() != static_cast<size_t>(bracket_win_place_layout::kSize)) {
        Broken("zo- file not 711 bytes", Escaped(name) + ": " + std::to_string(bytes.size()));
      }
      CheckHeader(file);
      CheckBracketWinPlaceFile(file);
    } else if (name.starts_with(TargetPrefix(TargetKind::kQuinella))) {
      if (bytes.size() != static_cast<size_t>(quinella_layout::kSize)) {
        Broken("uo- file not 1062 bytes", Escaped(name) + ": " + std::to_string(bytes.size()));
      }
      CheckHeader(file);
      CheckQuinellaFile(file);
    } else {
      Broken("a file that is no target file", Escaped(name));
    }
    if (!name.ends_with(".jra")) Broken("a target file not named .jra", Escaped(name));
  }
  if (at == 0) CheckCutLastLine(source, background);
}

}  // namespace
}  // namespace torvik2pat

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  torvik2pat::Check(data, size);
  return 0;
}
