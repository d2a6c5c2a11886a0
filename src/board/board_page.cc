/*
 * Serves the built-in page in two ways. FindBoardAsset looks up one entry of the fixed table by
 * exact path, and SelfContainedPage copies the page's HTML and swaps its links for the style
 * sheet, data and script themselves.
 */
#include "board/board_page.h"

#include "board/board_assets.h"
#include "board/board_json.h"

namespace torvik2pat {
namespace {

template <size_t N>
constexpr std::string_view Bytes(const unsigned char (&bytes)[N]) {
  // The length comes from the array type, so no terminator is needed and zero bytes would be kept.
  return std::string_view(reinterpret_cast<const char*>(bytes), N);
}

const BoardAsset kAssets[] = {
    {"/", "text/html; charset=utf-8", Bytes(web::kBoardHtml)},
    {"/board.css", "text/css; charset=utf-8", Bytes(web::kBoardCss)},
    {"/board.js", "text/javascript; charset=utf-8", Bytes(web::kBoardJs)},
};

// Where the served page links its style sheet and its script.
constexpr std::string_view kStyleLink = "<link rel=\"stylesheet\" href=\"/board.css\">";
// Must match the page's HTML byte for byte, or Replace finds nothing and leaves the page
// unchanged.
constexpr std::string_view kScriptLink = "<script src=\"/board.js\" defer></script>";
constexpr std::string_view kBodyEnd = "</body>";

constexpr std::string_view kOwnPolicy =
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src data:\">";

void Replace(std::string* text, std::string_view what, std::string_view with) {
  // Only the first occurrence is replaced.
  const size_t at = text->find(what);
  if (at != std::string::npos) text->replace(at, what.size(), with);
}

}  // namespace

std::optional<BoardAsset> FindBoardAsset(std::string_view path) {
  for (const BoardAsset& asset : kAssets) {
    if (asset.path == path) return asset;
  }
  return std::nullopt;
}

std::string SelfContainedPage(std::string_view data_json) {
  std::string page(Bytes(web::kBoardHtml));
  const std::string style =
      std::string(kOwnPolicy) + "\n<style>\n" + std::string(Bytes(web::kBoardCss)) + "</style>";
  Replace(&page, kStyleLink, style);
  // Removed here because the script is put in below, where it follows the data; `defer` has no
  // effect on inline scripts.
  Replace(&page, kScriptLink, "");
  // The data first, then the script that reads it, at the end of the body.
  const std::string end = "<script type=\"application/json\" id=\"board-data\">" +
                          EscapeForScript(data_json) + "</script>\n<script>\n" +
                          std::string(Bytes(web::kBoardJs)) + "</script>\n" + std::string(kBodyEnd);
  // Replace takes the closing tag out, so `end` finishes with kBodyEnd to put it back.
  Replace(&page, kBodyEnd, end);
  return page;
}

}  // namespace torvik2pat
