/*
 * Makes a problem's message in two steps: ProblemPattern picks the English pattern by kind, and
 * AppendProblemMessage fills in the two arguments and adds the bytes found. The caller may
 * translate the pattern in between, as the terminal text does and the JSON does not.
 */
#include "cli/show_problems.h"

#include "base/sjis.h"
#include "cli/translate.h"

namespace torvik2pat {

const char* ProblemPattern(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::kUnknownKind:
      return TranslatedLater("neither a zo- nor a uo- name, nor 711 or 1062 bytes; read as %1$s");
    case ProblemKind::kCut:
      return TranslatedLater("the file ends before this field does: %1$s bytes, not %2$s");
    case ProblemKind::kTrailingBytes:
      return TranslatedLater("bytes after the last field: %1$s bytes, not %2$s");
    case ProblemKind::kNotOddsMark:
      return TranslatedLater("not \"TORVIKodds\": not the header of a target file");
    case ProblemKind::kNotCaption:
      return TranslatedLater("not the caption of a target file header");
    case ProblemKind::kNotSpaces:
      return TranslatedLater("not spaces");
    case ProblemKind::kBadTimeFlag:
      return TranslatedLater("neither \"0\" nor \"1\"");
    case ProblemKind::kBadNumber:
      return TranslatedLater("not a number as the target files write it");
    case ProblemKind::kMissingNumber:
      return TranslatedLater("blank where a number belongs");
    case ProblemKind::kWrongHorseNumber:
      return TranslatedLater("not the horse number %1$s of its record");
    case ProblemKind::kPercentShift:
      // The doubled % ends up as a single one once FillIn has run.
      return TranslatedLater(
          "a \"%%\" number wider than its field: the later bytes move by %1$s (%2$s in all)");
    case ProblemKind::kUnreadable:
      return TranslatedLater("cannot be read: %1$s");
    case ProblemKind::kOddsFile:
      return TranslatedLater(
          "an odds file, not a target file: torvik2pat convert makes target files of it");
    case ProblemKind::kEndless:
      return TranslatedLater("no end within %1$s bytes: not a target file");
  }
  // Reached only by a value that is none of the kinds above; the message is then at most the
  // quoted bytes.
  return "";
}

void AppendProblemMessage(const DecodeProblem& problem, std::string_view pattern,
                          std::string* out) {
  *out += FillIn(pattern, {problem.arg1, problem.arg2});
  // A bad number is quoted even when it has no bytes, so that the reader sees an empty pair of
  // quotes.
  if (problem.bytes.empty() && problem.kind != ProblemKind::kBadNumber) return;
  *out += " \"";
  for (unsigned char c : problem.bytes) {
    // Quotes and backslashes are escaped too, so that the closing quote and the escapes cannot be
    // mistaken for bytes of the file.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      *out += static_cast<char>(c);
    } else {
      *out += EscapedByte(c);
    }
  }
  *out += '"';
}

std::string ProblemMessage(const DecodeProblem& problem, std::string_view pattern) {
  std::string message;
  AppendProblemMessage(problem, pattern, &message);
  return message;
}

}  // namespace torvik2pat
