#include "history/odds_history.h"

#include "base/error.h"

namespace torvik2pat {

std::unique_ptr<OddsHistory> OddsHistory::Open(const std::string& path) {
  throw RunError(kIllegalFunctionCall, path);
}

}  // namespace torvik2pat
