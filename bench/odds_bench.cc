// Benchmarks of the work done for every line of the source file: the reset of
// the race tables, and the leading-number rule for the odds fields.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "console/console.h"
#include "odds/leading_number.h"
#include "odds/race_odds_tables.h"
#include "run/file_system.h"
#include "run/run.h"
#include "support/null_console.h"

namespace torvik2pat {
namespace {

void BM_ResetRaceTables(benchmark::State& state) {
  NullConsole console;
  PosixFileSystem files;
  auto run = std::make_unique<Run>(console, files);
  // Tables as a full race leaves them.
  for (auto& row : run->tables.quinella_matrix) {
    for (auto& entry : row) entry = {12.5f, "  12.5"};
  }
  for (auto& row : run->tables.bracket_matrix) {
    for (auto& entry : row) entry = {3.5f, "  3.5"};
  }
  for (auto _ : state) {
    ResetRaceTables(*run);
    benchmark::DoNotOptimize(run->tables);
  }
}
BENCHMARK(BM_ResetRaceTables);

void BM_ParseLeadingNumber(benchmark::State& state) {
  const std::string_view fields[] = {"  12.3", " 1234.5", "  \xC4\xD8\xB9\xBC", "      ", " 999.9"};
  for (auto _ : state) {
    for (std::string_view field : fields) benchmark::DoNotOptimize(ParseLeadingNumber(field));
  }
  state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_ParseLeadingNumber);

}  // namespace
}  // namespace torvik2pat
