// The program-wide data of a run, shared by the scan loop, the block readers,
// the writers and the reset.
#ifndef TORVIK2PAT_RUN_RUN_H_
#define TORVIK2PAT_RUN_RUN_H_

#include <string>

#include "odds/race_odds_tables.h"
#include "run/source_reader.h"
#include "run/target_stream.h"

namespace torvik2pat {

class Console;
class FileSystem;

// The current race, cut from its race header line. Overwritten at every race
// header line, never cleared.
struct RaceHeader {
  std::string meeting;     // byte 3
  std::string course;      // bytes 6-9
  std::string day;         // byte 10
  float race_number = 0;   // bytes 16-17, by the leading-number rule
  std::string race_name;   // bytes 21-47
  std::string race_class;  // bytes 49-68, with the class suffix
  std::string odds_time;   // bytes 70-78
};

struct Run {
  Run(Console& console_in, FileSystem& files_in) : console(console_in), files(files_in) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  Console& console;
  FileSystem& files;

  RaceHeader race_header;
  // The line the scan loop read last, without its line end.
  std::string source_line;
  // The line that ended the last bracket and win/place block.
  std::string block_line;
  RaceOddsTables tables;
  // The answer at the date prompt (or today's mmdd) and the file it names.
  std::string source_date;
  std::string source_file_name;

  SourceReader source;  // file 1
  TargetStream target;  // file 3
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_RUN_RUN_H_
