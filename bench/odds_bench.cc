// Benchmarks of the conversion's own work, without the disk: the number rule
// for the odds fields, the pictures, the reset of the race tables after a
// line, both block readers, and the whole sample day into files in memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "base/clock.h"
#include "base/texts.h"
#include "convert/convert.h"
#include "files/pictures.h"
#include "files/target_folder.h"
#include "odds/bracket_win_place_block.h"
#include "odds/leading_number.h"
#include "odds/quinella_block.h"
#include "odds/race_odds_tables.h"
#include "odds/source_reader.h"
#include "support/memory_file_system.h"

namespace torvik2pat {
namespace {

// Reads the whole file in binary mode, so that the bytes reach the readers unchanged. A file that
// cannot be opened gives an empty string.
std::string SampleDay() {
  std::ifstream in(std::filesystem::path(TORVIK2PAT_SOURCE_DIR) / "examples" / "nif1224.jra",
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The lines of the first race's two blocks, after its marker line.
std::string FirstBlocks(const std::string& day) {
  const size_t marker = day.find(kBlockMarker);
  // The block text starts just after the newline that ends the marker line. The end mark is
  // searched for from there, and its whole line, newline included, belongs to the result.
  const size_t start = day.find('\n', marker) + 1;
  const size_t end = day.find('\n', day.find(kQuinellaEnd, start)) + 1;
  return day.substr(start, end - start);
}

void BM_ParseLeadingNumber(benchmark::State& state) {
  const std::string_view fields[] = {"  12.3", " 1234.5", "  \xC4\xD8\xB9\xBC", "      ", " 999.9"};
  for (auto _ : state) {
    // DoNotOptimize keeps each result in use, so that the compiler cannot drop the call being
    // measured.
    for (std::string_view field : fields) benchmark::DoNotOptimize(ParseLeadingNumber(field));
  }
  // The 5 is the number of entries in fields and must change with it, or the rate per item is
  // wrong.
  state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_ParseLeadingNumber);

void BM_FormatNumberField(benchmark::State& state) {
  // The values include ones that outgrow the picture: 999.96 rounds to 1000.0 at one decimal,
  // which, like 1234.5, has four digits before the point where the picture has three.
  const float values[] = {2.5f, 12.3f, 999.96f, 1234.5f, 0.35f};
  for (auto _ : state) {
    for (float value : values) benchmark::DoNotOptimize(FormatNumberField("###.#", value));
  }
  state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_FormatNumberField);

// The tables are filled again inside the timed loop because each reset empties them, so the time
// reported covers the filling as well. touched is set by hand, as the entries are written directly
// and not by a block reader.
void BM_ResetRaceTables(benchmark::State& state) {
  auto tables = std::make_unique<RaceOddsTables>();
  for (auto _ : state) {
    // Tables as a full race leaves them.
    tables->touched = true;
    for (auto& row : tables->quinella_matrix) {
      for (auto& entry : row) entry.number = 12.5f;
    }
    ResetRaceTables(*tables);
    benchmark::DoNotOptimize(tables->quinella_matrix);
  }
}
BENCHMARK(BM_ResetRaceTables);

// The counterpart of BM_ResetRaceTables: nothing is written between resets, so this is the cost of
// a reset with nothing to clear.
void BM_ResetUntouchedTables(benchmark::State& state) {
  auto tables = std::make_unique<RaceOddsTables>();
  for (auto _ : state) {
    ResetRaceTables(*tables);
    benchmark::DoNotOptimize(tables->touched);
  }
}
BENCHMARK(BM_ResetUntouchedTables);

void BM_ReadBothBlocks(benchmark::State& state) {
  const std::string blocks = FirstBlocks(SampleDay());
  auto tables = std::make_unique<RaceOddsTables>();
  for (auto _ : state) {
    // Reading uses up the source, so each round starts with a new one.
    SourceReader source = SourceReader::FromBytes(blocks);
    if (ReadBracketWinPlaceBlock(source, *tables) == BracketBlockEnd::kQuinellaFollows) {
      benchmark::DoNotOptimize(ReadQuinellaBlock(source, *tables));
    }
    // Gives the next round clean tables. Its cost is part of the measured time.
    ResetRaceTables(*tables);
  }
}
BENCHMARK(BM_ReadBothBlocks);

void BM_SampleDayInMemory(benchmark::State& state) {
  const std::string day = SampleDay();
  for (auto _ : state) {
    // New files and targets in each round keep the names written by one round from meeting those
    // of the next. The fixed date keeps the work the same on any day.
    MemoryFileSystem files;
    TargetFolder targets(files);
    FixedClock clock("2024-12-24");
    ConversionEvents events;
    SourceReader source = SourceReader::FromBytes(day, "nif1224.jra");
    benchmark::DoNotOptimize(ConvertSource(source, targets, clock, events));
  }
  // Counts the bytes of the source, not those of the files written.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(day.size()));
}
BENCHMARK(BM_SampleDayInMemory);

}  // namespace
}  // namespace torvik2pat
