// What the conversion tells a watcher while it runs, in the order it happens.
#ifndef TORVIK2PAT_CONVERT_EVENTS_H_
#define TORVIK2PAT_CONVERT_EVENTS_H_

#include <string>
#include <vector>

#include "files/target_kind.h"
#include "odds/quinella_block.h"
#include "odds/race_header.h"

namespace torvik2pat {

enum class WarningKind {
  // A quinella block without its own "===" ran over race header or marker
  // lines: those races get no files.
  kQuinellaOverran,
  // A race header whose course has no code: its files are named without one.
  kNoCourseCode,
  // A block before any race header line.
  kBlockBeforeRace,
  // A value too wide for its picture, written by the fixed-width rule.
  kValueTooWide,
  // A target name written a second time in one run: the later file replaces
  // the earlier one.
  kNameWrittenTwice,
};

struct Warning {
  WarningKind kind = WarningKind::kValueTooWide;
  // The source line it concerns (from 1).
  int line = 0;
  // The race it concerns: the current race (for kNoCourseCode, the race
  // whose course has no code; for kQuinellaOverran, the race whose block ran
  // over). Empty fields before the first race header.
  RaceHeader race;
  // kValueTooWide, kNameWrittenTwice: the target file.
  std::string target;
  // kValueTooWide: the value and the bytes written for it.
  float value = 0;
  std::string written;
  // kQuinellaOverran: the lines of other races read inside the block.
  std::vector<OverrunLine> overrun;
};

// Receives the steps of a conversion. Every step has nothing to do by
// default.
class ConversionEvents {
 public:
  virtual ~ConversionEvents() = default;
  // A race header line has been cut.
  virtual void RaceFound(const RaceHeader& header) { (void)header; }
  // A quinella block starts (its rows are about to be read).
  virtual void QuinellaBlockStarted() {}
  // A target file is about to be opened; its bytes are ready.
  virtual void TargetOpening(TargetKind kind, const std::string& name) {
    (void)kind;
    (void)name;
  }
  // A target file has been opened; its bytes are about to be written.
  virtual void TargetOpened(TargetKind kind, const std::string& name) {
    (void)kind;
    (void)name;
  }
  // A target file is whole under its temporary name; it takes its name when
  // the conversion commits its files (at the end of the source, or at an
  // error).
  virtual void TargetCompleted(TargetKind kind, const std::string& name) {
    (void)kind;
    (void)name;
  }
  virtual void WarningFound(const Warning& warning) { (void)warning; }
  // The source ended without any block, and its text is UTF-8 (a day saved
  // again by an editor), which holds no Shift-JIS marker. Told before the
  // source's end is reported as holding no race.
  virtual void SourceReadsAsUtf8() {}
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONVERT_EVENTS_H_
