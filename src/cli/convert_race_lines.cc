/*
 * Turns the events of a conversion into the command's race lines or JSON objects, printed only for
 * files that are on disk. A race joins a queue when its header is found, and completed files are
 * counted to the race at the back. The front race is printed once its last file is written, or
 * after a wait when the queue grows too long. The file list is flat and in completion order, so
 * the front race's files are its first entries; both queues must shrink together. Counts, times
 * and warnings bypass the queue.
 */
#include "cli/convert_race_lines.h"

#include <string_view>

#include "base/clock.h"
#include "base/fields.h"
#include "base/json_string.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "cli/command_lines.h"
#include "cli/json_text.h"
#include "cli/text_output.h"
#include "cli/translate.h"
#include "files/race_label.h"
#include "files/target_decoder.h"
#include "files/target_file.h"
#include "files/target_folder.h"
#include "files/target_kind.h"

namespace torvik2pat {
namespace {

// "10:30": two digits, a colon and two digits.
bool IsClockTime(std::string_view text) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return text.size() == 5 && digit(text[0]) && digit(text[1]) && text[2] == ':' && digit(text[3]) &&
         digit(text[4]);
}

}  // namespace

void CommandEvents::RaceFound(const RaceHeader& race) {
  ++races_;
  // Whether every race's odds are final, and the latest time.
  odds_now_ = odds_now_ || FindText(race.odds_time, kCurrentMarker) > 0;
  const std::string_view time = std::string_view(race.odds_time).substr(0, 5);
  // Two-digit fields make text order the time order: "15:35" beats "09:50", and any time beats the
  // empty start value.
  if (IsClockTime(time) && time > latest_time_) latest_time_ = time;
  if (options_.quiet) return;
  Race& behind = races_behind_.emplace_back();
  if (options_.json) {
    behind.header = race;
    // Taken now, as the object may be printed much later, when the clock could give another day.
    behind.today = clock_.TodayText();
  } else {
    // What a race line shows of it.
    behind.header.meeting = race.meeting;
    behind.header.course = race.course;
    behind.header.day = race.day;
    behind.header.race_number = race.race_number;
    behind.header.race_name = race.race_name;
  }
  // The new race has no files yet, so this can only print the ones before it.
  PrintWritten();
}

void CommandEvents::TargetCompleted(TargetKind, const std::string& name) {
  // Kept even when quiet, since the history needs the names.
  if (options_.history) completed_names_.push_back(name);
  if (options_.quiet) return;
  // Files before any race header line belong to the empty race.
  if (races_behind_.empty()) races_behind_.emplace_back().has_header = false;
  ++races_behind_.back().files;
  // Numbers count from 0 over the whole run: the first file completed gets 0 when the total is 1.
  files_behind_.push_back({targets_.completed_total() - 1, name});
}

void CommandEvents::WarningFound(const Warning& warning) {
  ++warnings_;
  line_ = warning_prefix_;
  AppendWarning(warning, printer_.texts, &line_);
  printer_.err.Print(line_);
}

void CommandEvents::PrintWritten() {
  // The last race stays, as more files may still complete for it.
  if (races_behind_.size() <= 1) return;
  if (!printer_.out.terminal() && races_behind_.size() % kRacesPerAsk != 0 &&
      races_behind_.size() <= kMostRacesBehind) {
    return;
  }
  written_ = targets_.WrittenSoFar();
  while (races_behind_.size() > 1) {
    const Race& race = races_behind_.front();
    // Numbers rise within a race, so its last file decides: files 4 and 5 are ready once written_
    // is 6.
    const bool ready = race.files == 0 || files_behind_[race.files - 1].number < written_;
    if (!ready && races_behind_.size() <= kMostRacesBehind) break;
    PrintFirst();
  }
}

void CommandEvents::PrintFirst() {
  const Race& race = races_behind_.front();
  size_t names = 0;
  for (; names < race.files; ++names) {
    const size_t number = files_behind_[names].number;
    if (number >= written_) {
      // Waits for a count, so file 4 needs 5. On failure the race is printed with only the names
      // before this one.
      if (!targets_.WaitUntilWritten(number + 1)) break;
      written_ = number + 1;
    }
  }
  if (options_.json) {
    std::vector<std::string> written;
    for (size_t i = 0; i < names; ++i) written.push_back(files_behind_[i].name);
    printer_.out.Print(RaceJson(race, written));
  } else {
    AppendRaceLine(race, names);
    printer_.out.Print(line_);
  }
  // Drops all the race's files, named or not, so the next race's come first. Must precede the pop,
  // which ends the life of `race`.
  files_behind_.erase(files_behind_.begin(),
                      files_behind_.begin() + static_cast<std::ptrdiff_t>(race.files));
  races_behind_.pop_front();
}

void CommandEvents::AppendRaceLine(const Race& race, size_t names) {
  files_text_.assign(": ");
  for (size_t i = 0; i < names; ++i) {
    if (i > 0) files_text_ += ' ';
    printer_.texts.AppendShown(files_behind_[i].name, &files_text_);
  }
  if (names == 0) files_text_ += printer_.texts.Translated("no files");
  line_.clear();
  const std::string label = race.has_header ? RaceLabelOfRace(race.header) : std::string();
  if (label.empty()) {
    printer_.texts.AppendRace(race.header, &line_);
  } else {
    meeting_.clear();
    printer_.texts.AppendShown(TrimBlanks(race.header.meeting), &meeting_);
    day_.clear();
    printer_.texts.AppendShown(TrimBlanks(race.header.day), &day_);
    where_.clear();
    AppendFilledIn(
        // TRANSLATORS: the meeting and the day of a race, after its label
        // ("中山11R") in a race line.
        printer_.texts.Translated("(meeting %1$s, day %2$s)"), {meeting_, day_}, &where_);
    // The race name gets what the rest leaves: 40 columns of files, a space and 20 of meeting and
    // day use 61. The check below keeps the unsigned subtraction from wrapping.
    const size_t used = Columns(files_text_) + 1 + Columns(where_);
    const size_t room = kRaceLineColumns > used ? kRaceLineColumns - used : 0;
    printer_.texts.AppendShown(RaceLabelWithName(label, race.header.race_name, room), &line_);
    line_ += ' ';
    line_ += where_;
  }
  line_ += files_text_;
}

std::string CommandEvents::RaceJson(const Race& race, const std::vector<std::string>& names) {
  std::string json = "{\"race\":";
  if (race.has_header) {
    const std::string name = MakeTargetFileName(TargetKind::kBracketWinPlace, race.header);
    const std::string id = RaceIdOfName(name).value_or("");
    // Encoded and decoded again, so the object shows the header as a target file would hold it.
    const std::string header = TargetHeader(race.header, race.today);
    json += JsonString(SjisToUtf8(id)) + ",\"header\":" + JsonHeader(DecodeTargetHeader(header));
  } else {
    json += "null,\"header\":null";
  }
  json += ",\"files\":[";
  for (size_t i = 0; i < names.size(); ++i) {
    json += (i > 0 ? "," : "") + JsonString(SjisToUtf8(names[i]));
  }
  return json + "]}";
}

}  // namespace torvik2pat
