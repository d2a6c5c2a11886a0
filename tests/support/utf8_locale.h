// A test whose texts come converted to the locale's encoding: C.UTF-8 for
// its length (skipped where there is none), the locale before it afterwards.
#ifndef TORVIK2PAT_TESTS_SUPPORT_UTF8_LOCALE_H_
#define TORVIK2PAT_TESTS_SUPPORT_UTF8_LOCALE_H_

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace torvik2pat {

class Utf8LocaleTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::setlocale(LC_ALL, nullptr);
#ifndef _WIN32  // texts are UTF-8 on Windows whatever the C library's locale
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
#endif
  }
  void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

 private:
  std::string previous_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_UTF8_LOCALE_H_
