/*
 * Builds small gettext catalogues in memory and checks how MessageCatalogue loads them and looks
 * texts up. MoFile lays out a header, two tables of lengths and offsets and then the texts, using
 * AppendWord for the numbers. A test hands those bytes to Load and then asks Translate or
 * TranslatePlural, which fall back to the English text given when there is no translation.
 */
#include "cli/message_catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace torvik2pat {
namespace {

// Writes the lowest byte first whatever the machine's own order: 28 becomes 1C 00 00 00.
void AppendWord(std::uint32_t value, std::string* bytes) {
  for (int i = 0; i < 4; ++i) bytes->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The bytes of a .mo file (little-endian) holding `entries`, in order.
std::string MoFile(const std::vector<std::pair<std::string, std::string>>& entries) {
  // The .mo format wants the originals sorted, and nothing here sorts them, so callers must list
  // them in byte order.
  const auto count = static_cast<std::uint32_t>(entries.size());
  const std::uint32_t originals = 28;
  const std::uint32_t translations = originals + 8 * count;
  // Each table takes 8 bytes an entry, a length and an offset. With four entries the tables start
  // at 28 and 60 and the texts at 92.
  std::uint32_t text_at = translations + 8 * count;
  std::string tables;
  std::string texts;
  std::string translated_table;
  for (const auto& [original, translation] : entries) {
    AppendWord(static_cast<std::uint32_t>(original.size()), &tables);
    AppendWord(text_at, &tables);
    texts += original + '\0';
    // The stored length leaves out the closing NUL, but the offset must step over it.
    text_at += static_cast<std::uint32_t>(original.size() + 1);
  }
  // A second pass, since text_at has to be past the last original before the first translation
  // gets its offset.
  for (const auto& [original, translation] : entries) {
    AppendWord(static_cast<std::uint32_t>(translation.size()), &translated_table);
    AppendWord(text_at, &translated_table);
    texts += translation + '\0';
    text_at += static_cast<std::uint32_t>(translation.size() + 1);
  }
  std::string bytes;
  for (std::uint32_t word : {0x950412DEu, 0u, count, originals, translations, 0u, 0u}) {
    AppendWord(word, &bytes);
  }
  return bytes + tables + translated_table + texts;
}

TEST(MessageCatalogueTest, TranslatesTextsAndPluralsByTheLanguagesForms) {
  using namespace std::string_literals;
  MessageCatalogue catalogue;
  // The s suffix keeps the NUL between singular and plural inside the string; a plain literal
  // would end there. An empty translation means untranslated.
  ASSERT_TRUE(catalogue.Load(MoFile({
      {"", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=1; plural=0;\n"},
      {"%s file\0%s files"s, "%s 個のファイル"},
      {"no race", "レースなし"},
      {"untranslated", ""},
  })));
  EXPECT_STREQ(catalogue.Translate("no race"), "レースなし");
  EXPECT_STREQ(catalogue.Translate("untranslated"), "untranslated");
  EXPECT_STREQ(catalogue.Translate("unknown"), "unknown");
  EXPECT_STREQ(catalogue.TranslatePlural("%s file", "%s files", 1), "%s 個のファイル");
  EXPECT_STREQ(catalogue.TranslatePlural("%s file", "%s files", 5), "%s 個のファイル");
  EXPECT_STREQ(catalogue.TranslatePlural("%s race", "%s races", 2), "%s races");
}

TEST(MessageCatalogueTest, TwoFormsPickTheSecondForOtherCounts) {
  using namespace std::string_literals;
  MessageCatalogue catalogue;
  ASSERT_TRUE(catalogue.Load(MoFile({
      {"", "Plural-Forms: nplurals=2; plural=(n != 1);\n"},
      {"%s file\0%s files"s, "%s Datei\0%s Dateien"s},
  })));
  EXPECT_STREQ(catalogue.TranslatePlural("%s file", "%s files", 1), "%s Datei");
  // Zero takes the second form because 0 != 1 gives 1.
  EXPECT_STREQ(catalogue.TranslatePlural("%s file", "%s files", 0), "%s Dateien");
}

TEST(MessageCatalogueTest, RefusesWhatIsNoCatalogue) {
  MessageCatalogue catalogue;
  std::string cut = MoFile({{"no race", "レースなし"}});
  // The translation is 15 bytes and a NUL, so cutting 8 leaves a table entry that points past the
  // end.
  cut.resize(cut.size() - 8);
  for (const std::string& bytes : {std::string(), std::string("not a catalogue at all"), cut}) {
    EXPECT_FALSE(catalogue.Load(bytes));
  }
  EXPECT_STREQ(catalogue.Translate("no race"), "no race");
}

}  // namespace
}  // namespace torvik2pat
