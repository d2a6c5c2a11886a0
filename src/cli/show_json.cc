#include "cli/show_json.h"

#include <charconv>

#include "base/fields.h"
#include "cli/show_encoding.h"
#include "cli/show_problems.h"
#include "files/target_file.h"

namespace torvik2pat {
namespace {

void AppendInteger(long long value, std::string* out) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out->append(digits, static_cast<size_t>(result.ptr - digits));
}

// A text of the file: without its trailing blanks, in UTF-8.
void AppendText(std::string_view sjis, std::string* out) {
  AppendJsonSjisText(TrimTrailingBlanks(sjis), out);
}

void AppendNumber(const DecodedNumber& number, std::string* out) {
  *out += number.is_number() ? std::string_view(number.number) : std::string_view("null");
}

void AppendBool(bool value, std::string* out) { *out += value ? "true" : "false"; }

void AppendPairs(const std::vector<DecodedPair>& pairs, std::string* out) {
  *out += '[';
  for (size_t i = 0; i < pairs.size(); ++i) {
    const DecodedPair& pair = pairs[i];
    if (i > 0) *out += ',';
    *out += "{\"pair\":[";
    AppendInteger(pair.first, out);
    *out += ',';
    AppendInteger(pair.second, out);
    *out += "],\"odds\":";
    AppendNumber(pair.odds, out);
    *out += ",\"scratched\":";
    AppendBool(pair.odds.is_scratch(), out);
    *out += '}';
  }
  *out += ']';
}

void AppendHorses(const std::vector<DecodedHorse>& horses, std::string* out) {
  *out += '[';
  for (size_t i = 0; i < horses.size(); ++i) {
    const DecodedHorse& horse = horses[i];
    if (i > 0) *out += ',';
    *out += "{\"horse\":";
    AppendInteger(horse.horse, out);
    *out += ",\"win\":";
    AppendNumber(horse.win, out);
    *out += ",\"place_low\":";
    AppendNumber(horse.place_low, out);
    *out += ",\"place_high\":";
    AppendNumber(horse.place_high, out);
    *out += ",\"scratched\":";
    AppendBool(horse.scratched, out);
    *out += '}';
  }
  *out += ']';
}

// A problem with its English message.
void AppendProblem(const DecodeProblem& problem, std::string* out) {
  *out += "{\"offset\":";
  AppendInteger(problem.offset, out);
  *out += ",\"field\":";
  AppendJsonString(problem.field, out);
  *out += ",\"message\":";
  std::string message;
  AppendProblemMessage(problem, ProblemPattern(problem.kind), &message);
  AppendJsonString(message, out);
  *out += '}';
}

// "09:10" from the hour and minute fields; empty when both are blank.
void AppendOddsTime(const DecodedHeader& h, std::string* out) {
  if (TrimTrailingBlanks(h.hour).empty() && TrimTrailingBlanks(h.minute).empty()) {
    *out += "\"\"";
    return;
  }
  AppendText(h.hour + ":" + h.minute, out);
}

void AppendHeader(const DecodedHeader& h, std::string* out) {
  *out += "{\"date\":";
  AppendText(h.date, out);
  *out += ",\"course\":";
  AppendText(h.course, out);
  *out += ",\"meeting\":";
  AppendText(h.meeting, out);
  *out += ",\"day\":";
  AppendText(h.day, out);
  *out += ",\"race\":";
  AppendNumber(h.race, out);
  *out += ",\"odds_now\":";
  AppendBool(h.odds_now, out);
  *out += ",\"hour\":";
  AppendText(h.hour, out);
  *out += ",\"minute\":";
  AppendText(h.minute, out);
  *out += ",\"race_name\":";
  AppendText(h.race_name, out);
  *out += ",\"race_class\":";
  AppendText(h.race_class, out);
  *out += ",\"date_iso\":\"";
  *out += IsoDate(h.date);
  *out += "\",\"course_code\":\"";
  *out += CourseCode(h.course);
  *out += "\",\"odds_time\":";
  AppendOddsTime(h, out);
  *out += '}';
}

void AppendFileAndKind(const std::string& path, std::optional<TargetKind> kind, std::string* out) {
  *out += "{\"file\":";
  AppendJsonString(path, out);
  *out += ",\"kind\":";
  if (kind) {
    *out += '"';
    *out += TargetWord(*kind);
    *out += '"';
  } else {
    *out += "null";
  }
}

int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::string IsoDate(std::string_view yymmdd) {
  if (yymmdd.size() != 6) return "";
  for (char c : yymmdd) {
    if (c < '0' || c > '9') return "";
  }
  const auto two = [&](size_t at) { return (yymmdd[at] - '0') * 10 + (yymmdd[at + 1] - '0'); };
  const int yy = two(0);
  const int year = yy < 80 ? 2000 + yy : 1900 + yy;
  const int month = two(2);
  const int day = two(4);
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return "";
  std::string iso = std::to_string(year) + "-";
  iso += yymmdd.substr(2, 2);
  iso += '-';
  iso += yymmdd.substr(4, 2);
  return iso;
}

void AppendShowJson(const std::string& path, const DecodedTargetFile& file, std::string* out) {
  AppendFileAndKind(path, file.kind, out);
  *out += ",\"size\":";
  AppendInteger(static_cast<long long>(file.size), out);
  *out += ",\"problems\":[";
  for (size_t i = 0; i < file.problems.size(); ++i) {
    if (i > 0) *out += ',';
    AppendProblem(file.problems[i], out);
  }
  *out += "],\"header\":";
  AppendHeader(file.header, out);
  *out += ",\"runners\":";
  AppendNumber(file.runners, out);
  if (file.kind == TargetKind::kBracketWinPlace) {
    *out += ",\"bracket\":";
    AppendPairs(file.bracket, out);
    *out += ",\"horses\":";
    AppendHorses(file.horses, out);
  } else {
    *out += ",\"quinella\":";
    AppendPairs(file.quinella, out);
  }
  *out += '}';
}

void AppendShowJsonOfUndecoded(const std::string& path, std::optional<size_t> size,
                               const DecodeProblem& problem, std::string* out) {
  const std::optional<TargetKind> kind = TargetKindOfName(path);
  AppendFileAndKind(path, kind, out);
  *out += ",\"size\":";
  if (size) {
    AppendInteger(static_cast<long long>(*size), out);
  } else {
    *out += "null";
  }
  *out += ",\"problems\":[";
  AppendProblem(problem, out);
  *out += "],\"header\":null,\"runners\":null";
  if (kind == TargetKind::kBracketWinPlace) *out += ",\"bracket\":null,\"horses\":null";
  if (kind == TargetKind::kQuinella) *out += ",\"quinella\":null";
  *out += '}';
}

}  // namespace torvik2pat
