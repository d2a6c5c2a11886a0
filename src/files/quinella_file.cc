#include "files/quinella_file.h"

#include <cstring>

#include "base/texts.h"
#include "files/layout.h"
#include "files/pictures.h"

namespace torvik2pat {
namespace {

using namespace quinella_layout;

constexpr NumberPicture kCount(kCountPicture);
constexpr NumberPicture kOdds(kQuinellaOddsPicture);

// Goes through the fields of the file body in their order: number(field,
// picture, value) for a number field, text(field, bytes) for a scratch mark;
// a field left blank is not visited.
template <typename Number, typename Text>
void VisitFields(const QuinellaContents& c, Number number, Text text) {
  number(kRunnerCount, kCount, c.runner_count);
  VisitPairFields(
      c.quinella_list, kPairFields, PairField, kQuinellaScratch,
      [&number](FieldLayout field, float value) { number(field, kOdds, value); }, text);
}

}  // namespace

std::string BuildQuinellaFile(const RaceHeader& header, RaceOddsTables& t, std::string_view today,
                              std::vector<TooWideValue>* too_wide) {
  QuinellaContents contents;
  TakeQuinellaContents(t, &contents);
  if (too_wide != nullptr) FindTooWideValues(contents, too_wide);
  return MakeQuinellaFile(TargetHeader(header, today), contents);
}

void TakeQuinellaContents(RaceOddsTables& t, QuinellaContents* contents) {
  contents->runner_count = t.runner_count;
  contents->quinella_list = t.quinella_list;
  // The copy above must come first, or the odds would be lost.
  for (int n = 1; n <= kPairFields; ++n) t.quinella_list[n].number = 0;
}

std::string MakeQuinellaFile(std::string_view header, const QuinellaContents& contents) {
  return MakeTargetFile(kSize, header,
                        [&](auto number, auto text) { VisitFields(contents, number, text); });
}

void FindTooWideValues(const QuinellaContents& contents, std::vector<TooWideValue>* too_wide) {
  FindTooWideFields([&](auto number, auto text) { VisitFields(contents, number, text); }, too_wide);
}

}  // namespace torvik2pat
