#include "cli/usage.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "base/char_width.h"
#include "base/sjis.h"
#include "cli/translate.h"

namespace torvik2pat {
namespace {

// CLI11's names of the headings and marks, as its formatter asks for them.
constexpr const char* kOptionsGroup = "Options";
constexpr const char* kSubcommandsGroup = "Subcommands";

// Columns the text takes on a terminal of the locale; its bytes when it
// cannot tell.
size_t DisplayWidth(const std::string& text) {
  size_t width = 0;
  for (size_t at = 0; at < text.size();) {
    char32_t value = 0;
    const size_t length = LocaleCharLength(text, at, &value);
    const int columns = length == 0 ? -1 : CharacterColumns(value);
    if (columns < 0) return text.size();
    width += static_cast<size_t>(columns);
    at += length;
  }
  return width;
}

// The columns of a terminal the help fits in.
constexpr size_t kHelpColumns = 80;

// Characters a line does not begin with, and characters it does not end
// with, in Japanese text (ASCII brackets and marks among them, as the
// Japanese texts use them too).
constexpr std::u32string_view kNoLineStart =
    U"、。，．・：；？！ー）」』】〕｝〉》ゝゞヽヾ々ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
    U")]},.:;?!%";
constexpr std::u32string_view kNoLineEnd = U"（「『【〔｛〈《([{";
// Marks after which a Japanese line breaks best.
constexpr std::u32string_view kBreakAfter = U"、。，．：；？！）」』】〕｝〉》)]}";

bool IsHiragana(char32_t c) { return c >= U'\u3041' && c <= U'\u3096'; }

// Where a line may break between two characters: not at all, where it
// must, or at a good place (a space; after a mark or a closing bracket,
// before an opening one; where a run of hiragana ends, so that a word and
// its particle stay together; where ASCII and wide text meet). A break
// inside a word of kanji or katakana, or between a word and its particle,
// is only taken where a line has no good place.
enum class Break { kNever, kAllowed, kGood };

// One line of text in the locale's encoding cut into lines of at most
// `width` columns: at the last good place that fits, else at the last
// place allowed, never before a closing or after an opening mark. A word
// wider than `width` is cut where it must be.
std::vector<std::string> WrapLine(const std::string& line, size_t width) {
  struct Character {
    std::string bytes;
    char32_t wide = 0;
    size_t columns = 1;
  };
  std::vector<Character> characters;
  for (size_t at = 0; at < line.size();) {
    char32_t wide = 0;
    size_t length = LocaleCharLength(line, at, &wide);
    if (length == 0) {
      length = 1;
      wide = 0;
    }
    const int columns = wide == 0 ? 1 : CharacterColumns(wide);
    characters.push_back({line.substr(at, length), wide, columns < 0 ? 1 : size_t(columns)});
    at += length;
  }
  // May the line be broken before characters[i]?
  const auto breakable = [&](size_t i) {
    const Character& before = characters[i - 1];
    const Character& after = characters[i];
    if (after.wide == U' ') return Break::kNever;
    // A particle after a blank stays with the word before it, where it can.
    if (before.wide == U' ') return IsHiragana(after.wide) ? Break::kAllowed : Break::kGood;
    if (before.columns < 2 && after.columns < 2) return Break::kNever;
    if (kNoLineStart.find(after.wide) != std::u32string_view::npos ||
        kNoLineEnd.find(before.wide) != std::u32string_view::npos) {
      return Break::kNever;
    }
    const bool good = kBreakAfter.find(before.wide) != std::u32string_view::npos ||
                      kNoLineEnd.find(after.wide) != std::u32string_view::npos ||
                      (IsHiragana(before.wide) && !IsHiragana(after.wide)) || before.columns < 2 ||
                      after.columns < 2;
    return good ? Break::kGood : Break::kAllowed;
  };
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < characters.size()) {
    size_t used = 0;
    size_t end = start;
    size_t last_break = 0;  // 0: none yet
    size_t last_good = 0;
    while (end < characters.size() && used + characters[end].columns <= width) {
      used += characters[end].columns;
      ++end;
      if (end >= characters.size()) break;
      const Break kind = breakable(end);
      if (kind != Break::kNever) last_break = end;
      if (kind == Break::kGood) last_good = end;
    }
    if (end < characters.size()) {
      if (last_good > start) {
        end = last_good;
      } else if (last_break > start) {
        end = last_break;
      }
    }
    if (end == start) ++end;  // a character wider than the line
    std::string piece;
    for (size_t i = start; i < end; ++i) piece += characters[i].bytes;
    while (piece.ends_with(' ')) piece.pop_back();
    lines.push_back(piece);
    start = end;
    while (start < characters.size() && characters[start].wide == U' ') ++start;
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// A text of lines (apart by "\n") with each line wrapped to `width` columns,
// every line but the first after `margin`.
std::string Wrapped(const std::string& text, size_t width, const std::string& margin) {
  std::string out;
  size_t at = 0;
  bool first = true;
  for (;;) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? end : end - at);
    for (const std::string& piece : WrapLine(line, width)) {
      out += (first ? "" : "\n" + margin) + piece;
      first = false;
    }
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

// The lines of a text joined into one paragraph, to be wrapped anew: a line
// end between two ASCII characters becomes a space, one beside other text
// (Japanese, which has no spaces) goes.
std::string Reflowed(std::string text) {
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
    const bool ascii_before = at > 0 && static_cast<unsigned char>(text[at - 1]) < 0x80;
    const bool ascii_after =
        at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) < 0x80;
    if (ascii_before && ascii_after) {
      text[at++] = ' ';
    } else {
      text.erase(at, 1);
    }
  }
  return text;
}

// CLI11's help, with the descriptions in line however wide the characters
// of the left column are ("必須" takes 4 columns in 6 bytes of UTF-8), and
// every text wrapped to 80 columns: the descriptions of a list and of a
// subcommand flow anew, the program's own keeps its lines.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option(const CLI::Option* option, bool is_positional) const override {
    return Entry("  " + make_option_name(option, is_positional) + make_option_opts(option),
                 make_option_desc(option));
  }
  std::string make_subcommand(const CLI::App* sub) const override {
    return Entry("  " + sub->get_display_name(true), sub->get_description());
  }
  std::string make_description(const CLI::App* app) const override {
    const std::string description = CLI::Formatter::make_description(app);
    if (description.empty()) return description;
    // CLI11 ends it with a line end of its own.
    const bool ends = description.ends_with('\n');
    const std::string text = ends ? description.substr(0, description.size() - 1) : description;
    return Wrapped(app->get_parent() == nullptr ? text : Reflowed(text), kHelpColumns, "") +
           (ends ? "\n" : "");
  }

 private:
  // The left column, then the description beside it (below it when the
  // left column is too wide), wrapped at the right margin.
  std::string Entry(std::string line, const std::string& description) const {
    if (!description.empty()) {
      const size_t width = DisplayWidth(line);
      const std::string margin(column_width_, ' ');
      line += width >= column_width_ ? "\n" + margin : std::string(column_width_ - width, ' ');
      line += Wrapped(Reflowed(description), kHelpColumns - column_width_, margin);
    }
    return line + "\n";
  }
};

void TranslateCommand(CLI::App& command, const std::shared_ptr<CLI::FormatterBase>& formatter) {
  command.formatter(formatter);
  for (CLI::Option* option : command.get_options()) {
    // TRANSLATORS: heading of the list of options in --help, before a colon.
    if (option->get_group() == kOptionsGroup) option->group(Translate("Options"));
  }
  if (CLI::Option* help = command.get_help_ptr(); help != nullptr) {
    help->description(Translate("Print this help message and exit"));
  }
  if (CLI::Option* version = command.get_version_ptr(); version != nullptr) {
    version->description(Translate("Display program version information and exit"));
  }
  for (CLI::App* sub : command.get_subcommands([](CLI::App*) { return true; })) {
    // TRANSLATORS: heading of the list of commands in --help.
    if (sub->get_group() == kSubcommandsGroup) sub->group(Translate("Subcommands"));
    TranslateCommand(*sub, formatter);
  }
}

// The arguments a CLI11 message lists after ": ", in the order of the
// command line (CLI11 lists several last first, apart by spaces).
std::vector<std::string> ListedArguments(std::string_view message) {
  std::vector<std::string> words;
  const size_t colon = message.find(": ");
  if (colon == std::string_view::npos) return words;
  std::string_view rest = message.substr(colon + 2);
  if (message.substr(0, colon).find("argument was") != std::string_view::npos) {
    return {std::string(rest)};  // one, which may hold spaces
  }
  while (!rest.empty()) {
    const size_t space = rest.find(' ');
    words.insert(words.begin(), std::string(rest.substr(0, space)));
    if (space == std::string_view::npos) break;
    rest = rest.substr(space + 1);
  }
  return words;
}

// The option or argument a CLI11 message begins with: before `ending`, or
// before ": " when `ending` is empty; empty when there is none.
std::string LeadingName(std::string_view message, std::string_view ending) {
  if (ending.empty()) {
    const size_t colon = message.find(": ");
    return colon == std::string_view::npos ? "" : std::string(message.substr(0, colon));
  }
  if (!message.ends_with(ending)) return "";
  return std::string(message.substr(0, message.size() - ending.size()));
}

}  // namespace

void TranslateHelp(CLI::App& app) {
  const auto formatter = std::make_shared<HelpFormatter>();
  // TRANSLATORS: heading of the usage line in --help, before a colon.
  formatter->label("Usage", Translate("Usage"));
  // TRANSLATORS: heading of the list of arguments (not options) in --help,
  // before a colon.
  formatter->label("Positionals", Translate("Positionals"));
  // TRANSLATORS: mark of an argument that must be given, in --help.
  formatter->label("REQUIRED", Translate("REQUIRED"));
  // TRANSLATORS: in --help, before the options an option works only with.
  formatter->label("Needs", Translate("Needs"));
  // TRANSLATORS: in --help, before the options an option may not be given
  // with.
  formatter->label("Excludes", Translate("Excludes"));
  TranslateCommand(app, formatter);
}

namespace {

std::string UsageErrorWords(const CLI::Error& error, const CLI::App& app) {
  const std::string_view message = error.what();
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    // CLI11 checks what is required before it looks at what it did not
    // take: an option it does not know is the first thing wrong.
    for (const std::string& argument : app.remaining(true)) {
      if (argument.size() > 1 && argument[0] == '-') {
        return FillIn(Translate("unknown option: %s"), {argument});
      }
    }
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    const std::vector<std::string> extras = ListedArguments(message);
    if (!extras.empty()) {
      const std::string& first = extras.front();
      return FillIn(first.size() > 1 && first[0] == '-' ? Translate("unknown option: %s")
                                                        : Translate("unexpected argument: %s"),
                    {first});
    }
  } else if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    if (const std::string name = LeadingName(message, " is required"); !name.empty()) {
      return FillIn(Translate("%s is required"), {name});
    }
  } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    if (message.ends_with(" missing")) {
      if (const std::string name = LeadingName(message, ""); !name.empty()) {
        return FillIn(Translate("%s needs a value"), {name});
      }
    }
    if (const std::string name = LeadingName(message, ""); !name.empty()) {
      return FillIn(Translate("wrong number of values for %s"), {name});
    }
  } else if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
    // The option's name and what its check said, which is translated.
    return std::string(message);
  } else if (dynamic_cast<const CLI::RequiresError*>(&error) != nullptr ||
             dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) {
    // "--wide requires --csv", "--days excludes --csv"
    const bool requires_other = dynamic_cast<const CLI::RequiresError*>(&error) != nullptr;
    const std::string_view between = requires_other ? " requires " : " excludes ";
    if (const size_t at = message.find(between); at != std::string_view::npos) {
      const std::string_view name = message.substr(0, at);
      const std::string_view other = message.substr(at + between.size());
      if (requires_other) {
        // TRANSLATORS: an option given without another that it works with.
        return FillIn(Translate("%1$s needs %2$s"), {name, other});
      }
      // TRANSLATORS: two options that exclude each other.
      return FillIn(Translate("%1$s may not be given with %2$s"), {name, other});
    }
  } else if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
    // "Could not convert: --quiet = abc"
    constexpr std::string_view kStart = "Could not convert: ";
    const size_t equals = message.find(" = ");
    if (message.starts_with(kStart) && equals != std::string_view::npos) {
      const std::string_view name = message.substr(kStart.size(), equals - kStart.size());
      // TRANSLATORS: an option, and a value given to it.
      return FillIn(Translate("%1$s does not take the value %2$s"),
                    {name, message.substr(equals + 3)});
    }
  }
  return Translate("invalid command line");
}

}  // namespace

std::string UsageHintLine(const CLI::App& command) {
  std::string name = command.get_name();
  for (const CLI::App* parent = command.get_parent(); parent != nullptr;
       parent = parent->get_parent()) {
    name = parent->get_name() + " " + name;
  }
  std::string usage;
  if (const auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(command.get_formatter())) {
    usage = formatter->make_usage(&command, name);
  }
  while (!usage.empty() && (usage.back() == '\n' || usage.back() == ' ')) usage.pop_back();
  // TRANSLATORS: after a command's usage, where its whole help is.
  const std::string more = FillIn(Translate("(see %s --help)"), {name});
  const std::string line = usage + " " + more;
  return usage.empty() || DisplayWidth(line) > kHelpColumns ? more : line;
}

std::string UsageErrorText(const CLI::Error& error, const CLI::App& app) {
  // The arguments it names are the user's, and may hold any bytes.
  return LocaleToShownText(UsageErrorWords(error, app));
}

}  // namespace torvik2pat
