// The board's page and its assets: the fixed table served, and the page
// that carries its data and needs nothing else; writing it as one file.
#include "board/board_page.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/error.h"
#include "board/board_json.h"
#include "board/page_file.h"
#include "support/memory_file_system.h"

namespace torvik2pat {
namespace {

TEST(BoardPageTest, AssetsOnlyOfTheTable) {
  const struct {
    const char* path;
    const char* type;
  } served[] = {
      {"/", "text/html; charset=utf-8"},
      {"/board.js", "text/javascript; charset=utf-8"},
      {"/board.css", "text/css; charset=utf-8"},
  };
  for (const auto& asset : served) {
    const std::optional<BoardAsset> found = FindBoardAsset(asset.path);
    ASSERT_TRUE(found) << asset.path;
    EXPECT_EQ(found->content_type, asset.type);
    EXPECT_FALSE(found->bytes.empty());
  }
  for (const char* path : {"", "/board.html", "/web/board.js", "board.js", "/board.js/",
                           "/../web/board.js", "/embed_assets.cmake"}) {
    EXPECT_FALSE(FindBoardAsset(path)) << path;
  }
  // The served page links its style sheet and its script (the policy
  // `default-src 'self'` runs nothing inline).
  const std::string page(FindBoardAsset("/")->bytes);
  EXPECT_NE(page.find("src=\"/board.js\""), std::string::npos);
  EXPECT_NE(page.find("href=\"/board.css\""), std::string::npos);
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_EQ(page.find("<style>"), std::string::npos);
}

TEST(BoardPageTest, SelfContainedPageCarriesEverythingAndFetchesNothing) {
  const std::string data = R"j({"day":{"races":[{"name":"A</script><script>alert(1)"}]}})j";
  const std::string page = SelfContainedPage(data);
  EXPECT_EQ(page.find("src=\""), std::string::npos);
  EXPECT_EQ(page.find("href=\""), std::string::npos);
  EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
  const std::string start = "<script type=\"application/json\" id=\"board-data\">";
  const size_t at = page.find(start);
  ASSERT_NE(at, std::string::npos);
  const size_t end = page.find("</script>", at);
  EXPECT_EQ(page.substr(at + start.size(), end - at - start.size()), EscapeForScript(data));
  // Each asset whole and once: the style sheet and the script inline.
  for (const char* path : {"/board.css", "/board.js"}) {
    const std::string asset(FindBoardAsset(path)->bytes);
    EXPECT_NE(page.find(asset), std::string::npos) << path;
    EXPECT_EQ(asset.find("</"), std::string::npos) << path << " would end its element";
  }
  // Two scripts (the data and the page's own) and nothing after the body.
  size_t scripts = 0;
  for (size_t from = page.find("</script>"); from != std::string::npos;
       from = page.find("</script>", from + 1)) {
    ++scripts;
  }
  EXPECT_EQ(scripts, 2u);
}

TEST(PageFileTest, WrittenUnderATemporaryNameThenRenamed) {
  MemoryFileSystem folder;
  folder.files["board.html"] = "old page";
  WritePageFile(folder, "board.html", "new page", "out/board.html");
  EXPECT_EQ(folder.files["board.html"], "new page");
  EXPECT_EQ(folder.files.size(), 1u);
  EXPECT_EQ(folder.Calls(MemoryFileSystem::Op::kRename), 1);
}

TEST(PageFileTest, AFailureLeavesThePageAsItWasAndNoTemporaryFile) {
  for (const MemoryFileSystem::Op op :
       {MemoryFileSystem::Op::kCreateNew, MemoryFileSystem::Op::kWrite,
        MemoryFileSystem::Op::kSyncAll, MemoryFileSystem::Op::kRename}) {
    MemoryFileSystem folder;
    folder.files["board.html"] = "old page";
    folder.FailAt(op, 1, ENOSPC);
    try {
      WritePageFile(folder, "board.html", "new page", "out/board.html");
      ADD_FAILURE() << "no error for op " << static_cast<int>(op);
    } catch (const RunError& error) {
      EXPECT_EQ(error.file(), "out/board.html");
    }
    EXPECT_EQ(folder.files["board.html"], "old page") << static_cast<int>(op);
    EXPECT_EQ(folder.files.size(), 1u) << static_cast<int>(op);
  }
}

}  // namespace
}  // namespace torvik2pat
