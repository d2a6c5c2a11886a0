/*
 * Writes the JSON by appending literals and values straight to one buffer, so the order of the
 * calls is the order of the keys, and the commas stand in the literals or before each list element
 * after the first. Both public functions begin with AppendFileAndKind and go on with the same
 * keys; the kind then decides whether brackets and horses or the quinella follow. Paths and
 * problem texts go through AppendJsonString, which quotes and escapes them.
 */
#include "cli/show_json.h"

#include <charconv>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/json_text.h"
#include "cli/show_problems.h"
#include "odds/race_odds_tables.h"

namespace torvik2pat {
namespace {

void AppendInteger(long long value, std::string* out) {
  // A 64-bit value takes at most 20 characters with its sign, so to_chars has room and its error
  // code is not looked at.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out->append(digits, static_cast<size_t>(result.ptr - digits));
}

// Copies the field's text unquoted, so number.number has to be a valid JSON number; a field that
// holds none becomes null.
void AppendNumber(const DecodedNumber& number, std::string* out) {
  *out += number.is_number() ? std::string_view(number.number) : std::string_view("null");
}

void AppendBool(bool value, std::string* out) { *out += value ? "true" : "false"; }

// The start of a pair's object: "{"pair":[1,2],"odds":".
void AppendPairStart(int first, int second, std::string* out) {
  *out += "{\"pair\":[";
  AppendInteger(first, out);
  *out += ',';
  AppendInteger(second, out);
  *out += "],\"odds\":";
}

// The same, made once for each two numbers of 0 to kHorses.
std::string_view PairStart(int first, int second) {
  constexpr int kNumbers = kHorses + 1;
  // Built at the first call and unchanged after it, so the views returned stay valid.
  static const auto starts = [] {
    std::vector<std::string> texts;
    texts.reserve(kNumbers * kNumbers);
    for (int a = 0; a < kNumbers; ++a) {
      for (int b = 0; b < kNumbers; ++b) {
        std::string text;
        AppendPairStart(a, b, &text);
        texts.push_back(std::move(text));
      }
    }
    return texts;
  }();
  // Row by row: with N for kNumbers, the pair 1, 2 is at N + 2. A second number of N would read
  // the entry of 2, 0, so the caller has to keep both numbers within 0 to kHorses.
  return starts[static_cast<size_t>(first * kNumbers + second)];
}

void AppendPairs(const std::vector<DecodedPair>& pairs, std::string* out) {
  *out += '[';
  for (size_t i = 0; i < pairs.size(); ++i) {
    const DecodedPair& pair = pairs[i];
    if (i > 0) *out += ',';
    if (pair.first >= 0 && pair.first <= kHorses && pair.second >= 0 && pair.second <= kHorses) {
      *out += PairStart(pair.first, pair.second);
    } else {
      // Numbers outside the table get the same text, made on the spot.
      AppendPairStart(pair.first, pair.second, out);
    }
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
  // Takes the English pattern without translating it, so the message does not change with the
  // user's language. The escapes of the found bytes are escaped again: \x00 in the message is
  // \\x00 in the JSON.
  AppendJsonString(ProblemMessage(problem, ProblemPattern(problem.kind)), out);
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

}  // namespace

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
  AppendJsonHeader(file.header, out);
  *out += ",\"runners\":";
  AppendNumber(file.runners, out);
  // Every kind but kBracketWinPlace is written as quinella.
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
  // The name alone decides here, and may decide nothing: the kind is then null and neither of the
  // two conditions at the end adds its keys.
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
