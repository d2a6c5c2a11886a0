// What `show` says of each problem, in English (no catalogue is bound in
// the unit tests).
#include "cli/show_problems.h"

#include <gtest/gtest.h>

#include <string>

namespace torvik2pat {
namespace {

// Each problem lists a number and a name for its place, its kind, two text arguments and the bytes
// found. The place stays out of the message: 24 and "race" give only "blank where a number
// belongs". For kPercentShift the arguments "2" and "5" fill "move by 2 (5 in all)", and the bytes
// follow in quotes.
TEST(ShowProblemsTest, EveryKindInEnglish) {
  struct Case {
    DecodeProblem problem;
    const char* message;
  } cases[] = {
      {{0, "name", ProblemKind::kUnknownKind, "zo", {}, {}},
       "neither a zo- nor a uo- name, nor 711 or 1062 bytes; read as zo"},
      {{700, "size", ProblemKind::kCut, "700", "711", {}},
       "the file ends before this field does: 700 bytes, not 711"},
      {{711, "size", ProblemKind::kTrailingBytes, "2147483648", "711", {}},
       "bytes after the last field: 2147483648 bytes, not 711"},
      {{6, "odds_mark", ProblemKind::kNotOddsMark, {}, {}, "OTHERodds "},
       "not \"TORVIKodds\": not the header of a target file \"OTHERodds \""},
      {{83, "caption", ProblemKind::kNotCaption, {}, {}, {}},
       "not the caption of a target file header"},
      {{22, "gap", ProblemKind::kNotSpaces, {}, {}, "x "}, "not spaces \"x \""},
      {{26, "time_flag", ProblemKind::kBadTimeFlag, {}, {}, "2"}, "neither \"0\" nor \"1\" \"2\""},
      // A bad number always shows its bytes, even none.
      {{24, "race", ProblemKind::kBadNumber, {}, {}, {}},
       "not a number as the target files write it \"\""},
      {{160, "bracket 1-2", ProblemKind::kBadNumber, {}, {}, "1\"\\\x82\n\x1B"},
       "not a number as the target files write it \"1\\x22\\x5C\\x82\\x0A\\x1B\""},
      {{24, "race", ProblemKind::kMissingNumber, {}, {}, {}}, "blank where a number belongs"},
      {{421, "horse 6", ProblemKind::kWrongHorseNumber, "6", {}, " 7"},
       "not the horse number 6 of its record \" 7\""},
      {{161, "bracket 1-2", ProblemKind::kPercentShift, "2", "5", "%1234.5"},
       "a \"%\" number wider than its field: the later bytes move by 2 (5 in all) \"%1234.5\""},
      {{0, "file", ProblemKind::kUnreadable, "No such file or directory", {}, {}},
       "cannot be read: No such file or directory"},
      {{0, "file", ProblemKind::kOddsFile, {}, {}, {}},
       "an odds file, not a target file: torvik2pat convert makes target files of it"},
      {{0, "file", ProblemKind::kEndless, "16777216", {}, {}},
       "no end within 16777216 bytes: not a target file"},
  };
  // Found bytes are escaped inside their quotes: a quote, a backslash, a control byte or a byte
  // above ASCII comes out as \x and two hex digits, so the message stays on one line and its
  // closing quote is clear.
  for (const Case& c : cases) {
    // The pattern is fetched by kind and filled in a separate step, which lets a caller pass a
    // translated pattern instead.
    EXPECT_EQ(ProblemMessage(c.problem, ProblemPattern(c.problem.kind)), c.message);
  }
}

// The pattern numbers its arguments, so their order in the sentence is free: %1$s is "700" and
// %2$s is "711", wherever each stands.
TEST(ShowProblemsTest, ATranslationMayPutTheArgumentsInAnotherOrder) {
  const DecodeProblem problem{700, "size", ProblemKind::kCut, "700", "711", {}};
  EXPECT_EQ(ProblemMessage(problem, "%2$s > %1$s!"), "711 > 700!");
}

}  // namespace
}  // namespace torvik2pat
