/*
 * Produces today's local date as yyyy-mm-dd text and checks by hand whether a given text is a real
 * date in that form.
 */
#include "base/clock.h"

#include <ctime>
#include <string_view>

namespace torvik2pat {

std::string SystemClock::TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

bool IsCalendarDate(std::string_view text) {
  // The length is tested first, which keeps the fixed positions below in range. The digit test
  // then lets number convert without checks.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  auto number = [&](size_t at, size_t length) {
    int value = 0;
    for (size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const int year = number(0, 4);
  const int month = number(5, 2);
  const int day = number(8, 2);
  if (month < 1 || month > 12 || day < 1) return false;
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // For 2024-02-29 the limit is 28 + 1, so it passes; 1900 is no leap year, so 1900-02-29 fails.
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace torvik2pat
