// The board's page and its assets, from a fixed table built into the
// program (web/ of the source tree): served one by one by the board, or put
// together as one page that carries its data and needs nothing else.
#ifndef TORVIK2PAT_BOARD_BOARD_PAGE_H_
#define TORVIK2PAT_BOARD_BOARD_PAGE_H_

#include <optional>
#include <string>
#include <string_view>

namespace torvik2pat {

struct BoardAsset {
  std::string_view path;          // "/", "/board.js"
  std::string_view content_type;  // "text/html; charset=utf-8"
  std::string_view bytes;
};

// The asset served at `path` ("/" is the page); nothing for any other path.
std::optional<BoardAsset> FindBoardAsset(std::string_view path);

// The page with its style sheet and script inline and `data_json` (the
// PageDataJson of a day) inside it as <script type="application/json">, "<"
// escaped; a Content-Security-Policy of its own lets it fetch nothing.
std::string SelfContainedPage(std::string_view data_json);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BOARD_BOARD_PAGE_H_
