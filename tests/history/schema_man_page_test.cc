// The man pages document the schema the program makes: their block of
// CREATE statements is the newest schema's own text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "history/history_schema.h"
#include "support/golden_day.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

// The text of the first example block (.EX ... .EE) that holds "CREATE
// TABLE", its roff escapes undone.
std::string SchemaBlock(const std::string& page) {
  const size_t create = page.find("CREATE TABLE");
  if (create == std::string::npos) return "no schema";
  const size_t start = page.rfind(".EX\n", create);
  const size_t end = page.find(".EE\n", create);
  if (start == std::string::npos || end == std::string::npos) return "no example block";
  std::string roff = page.substr(start + 4, end - start - 4);
  std::string text;
  for (size_t at = 0; at < roff.size(); ++at) {
    if (roff[at] == '\\' && at + 1 < roff.size() && (roff[at + 1] == '-' || roff[at + 1] == 'e')) {
      text += roff[at + 1] == '-' ? '-' : '\\';
      ++at;
    } else {
      text += roff[at];
    }
  }
  return text;
}

TEST(SchemaManPageTest, ManPagesShowTheSchemaTheProgramMakes) {
  const std::filesystem::path source = GoldenDayFolder().parent_path().parent_path().parent_path();
  std::string schema = HistorySchemaSql(kHistorySchemaVersion);
  schema.erase(0, schema.find_first_not_of('\n'));
  for (const char* page : {"man/torvik2pat.1", "man/ja/torvik2pat.1"}) {
    EXPECT_EQ(SchemaBlock(ReadWholeFile(source / page)), schema) << page;
  }
}

}  // namespace
}  // namespace torvik2pat
