// The conversions between encodings, through iconv.
#include <iconv.h>

#include <cerrno>

#include "base/sjis.h"

namespace torvik2pat {

static_assert(sizeof(iconv_t) == sizeof(void*));

IconvConverter::IconvConverter(const char* to, const char* from)
    : cd_(static_cast<void*>(::iconv_open(to, from))) {}

IconvConverter::~IconvConverter() {
  if (ok()) ::iconv_close(static_cast<iconv_t>(cd_));
}

bool IconvConverter::ok() const {
  return static_cast<iconv_t>(cd_) != reinterpret_cast<iconv_t>(-1);
}

std::optional<std::string> IconvConverter::Convert(std::string_view in) {
  if (!ok() || in.empty()) return std::nullopt;
  const auto cd = static_cast<iconv_t>(cd_);
  std::string input(in);
  // Three bytes of UTF-8 or EUC-JP for each Shift-JIS byte at most; more room
  // is made should an encoding need it.
  std::string out(4 * in.size() + 16, '\0');
  for (;;) {
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);  // initial shift state
    char* in_ptr = input.data();
    size_t in_left = input.size();
    char* out_ptr = out.data();
    size_t out_left = out.size();
    if (::iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1)) {
      if (errno == E2BIG) {
        out.resize(2 * out.size());
        continue;
      }
      return std::nullopt;
    }
    // Some converters hold back a last character until they are flushed.
    if (in_left != 0 ||
        ::iconv(cd, nullptr, nullptr, &out_ptr, &out_left) == static_cast<size_t>(-1)) {
      return std::nullopt;
    }
    out.resize(static_cast<size_t>(out_ptr - out.data()));
    return out;
  }
}

}  // namespace torvik2pat
