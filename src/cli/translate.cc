/*
 * Fills patterns in one pass from left to right. Values are appended without being scanned, so a
 * percent sign inside a value stays as it is.
 */
#include "cli/translate.h"

#include <algorithm>

namespace torvik2pat {

void AppendFilledIn(std::string_view pattern, std::initializer_list<std::string_view> values,
                    std::string* text) {
  size_t next = 0;
  for (size_t i = 0; i < pattern.size();) {
    // The text up to the next '%' as it is.
    const size_t percent = std::min(pattern.find('%', i), pattern.size());
    text->append(pattern.substr(i, percent - i));
    i = percent;
    // A lone percent sign at the end is kept.
    if (i + 1 >= pattern.size()) {
      if (i < pattern.size()) *text += '%';
      break;
    }
    if (pattern[i + 1] == '%') {
      *text += '%';
      i += 2;
      continue;
    }
    // "%s" or "%N$s".
    size_t at = i + 1;
    size_t index = next;
    size_t number = 0;
    while (at < pattern.size() && pattern[at] >= '0' && pattern[at] <= '9') {
      number = number * 10 + static_cast<size_t>(pattern[at] - '0');
      ++at;
    }
    if (at > i + 1) {
      if (at >= pattern.size() || pattern[at] != '$' || number == 0) {
        *text += '%';
        // Only the percent sign is consumed, so what follows it comes out as plain text.
        ++i;
        continue;
      }
      // Places count from 1, values from 0.
      index = number - 1;
      ++at;
    }
    if (at >= pattern.size() || pattern[at] != 's') {
      *text += '%';
      ++i;
      continue;
    }
    if (index < values.size()) text->append(values.begin()[index]);
    // A numbered place moves the count too: in "%2$s %s" the second place takes the third value.
    next = index + 1;
    i = at + 1;
  }
}

std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string text;
  AppendFilledIn(pattern, values, &text);
  return text;
}

}  // namespace torvik2pat
