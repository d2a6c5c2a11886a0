// The conversion of one odds source into the target files: the scan loop.
// It knows nothing of screens or keys; it tells a watcher what happens.
#ifndef TORVIK2PAT_CONVERT_CONVERT_H_
#define TORVIK2PAT_CONVERT_CONVERT_H_

#include "convert/events.h"

namespace torvik2pat {

class Clock;
class SourceReader;
class TargetFolder;

struct ConversionSummary {
  int races = 0;     // race header lines
  int blocks = 0;    // bracket and win/place blocks ("-１-" marker lines)
  int files = 0;     // target files completed
  int warnings = 0;  // warnings reported
};

// Reads the source line by line to its end. A race header line gives the
// race of the files that follow; a marker line starts a bracket and
// win/place block, written as the race's "zo-" file, and a block that ends
// at a "１番" line is followed by the quinella block, written as its "uo-"
// file. The race tables are reset after every line the scan reads. The
// headers take their date from `clock` as each file is made.
//
// Steps are reported to `events` in this order for each race: RaceFound;
// then per block TargetOpening("zo-"), TargetCompleted("zo-"), and for a
// quinella block QuinellaBlockStarted, TargetOpened("uo-"),
// TargetCompleted("uo-"); warnings as they are found.
//
// The files are committed together when the source ends (one sync for all:
// see TargetFolder::CommitCompleted); when it returns, every file is on
// disk under its name.
//
// Raises RunError and stops at the first error; files completed before it
// are committed, the unfinished one is dropped (should the commit fail, its
// error is raised instead). An error from the source's content
// names the source and its line; an error in a block names the target file
// the block did not get (unwritten_target). Error 62 when the source ends
// inside a block: a bracket and win/place block before its 10th line, a
// quinella block before the last row its runner count needs (LastRowNeeded),
// or either inside such a line (the source's last line, without a line end
// or a Ctrl-Z after it); the block's file is then not written.
//
// Memory that runs out is error 7 with the system error ENOMEM (a line too
// long for the reader is error 7 without one).
//
// A source without any block (no marker line) is kNoRace, naming the source,
// raised after the source is read to its end.
ConversionSummary ConvertSource(SourceReader& source, TargetFolder& targets, Clock& clock,
                                ConversionEvents& events);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONVERT_CONVERT_H_
