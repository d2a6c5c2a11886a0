#include "cli/usage.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string_view>
#include <vector>

#include "cli/translate.h"

namespace torvik2pat {
namespace {

// CLI11's names of the headings and marks, as its formatter asks for them.
constexpr const char* kOptionsGroup = "Options";
constexpr const char* kSubcommandsGroup = "Subcommands";

// Columns the text takes on a terminal of the locale; its bytes when it
// cannot tell.
size_t DisplayWidth(const std::string& text) {
  std::vector<wchar_t> wide(text.size() + 1);
  const size_t length = std::mbstowcs(wide.data(), text.c_str(), wide.size());
  if (length == static_cast<size_t>(-1)) return text.size();
  const int width = ::wcswidth(wide.data(), length);
  return width < 0 ? text.size() : static_cast<size_t>(width);
}

// CLI11's help, with the descriptions in line however wide the characters
// of the left column are ("必須" takes 4 columns in 6 bytes of UTF-8).
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option(const CLI::Option* option, bool is_positional) const override {
    std::string line = "  " + make_option_name(option, is_positional) + make_option_opts(option);
    const std::string description = make_option_desc(option);
    if (!description.empty()) {
      const size_t width = DisplayWidth(line);
      const std::string margin(column_width_, ' ');
      line += width >= column_width_ ? "\n" + margin : std::string(column_width_ - width, ' ');
      for (const char c : description) {
        line += c;
        if (c == '\n') line += margin;
      }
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
  TranslateCommand(app, formatter);
}

std::string UsageErrorText(const CLI::Error& error) {
  const std::string_view message = error.what();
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

}  // namespace torvik2pat
