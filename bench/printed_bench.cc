// What the lines of `convert` cost to build, in C.UTF-8 (English): a
// warning's line and a race's line, one after another as a day has them
// (bench/compare_printed.sh measures the whole printed run).
//
//   build/torvik2pat_bench --benchmark_filter=Line
#include <benchmark/benchmark.h>

#include <clocale>
#include <string>

#include "cli/command_texts.h"
#include "convert/events.h"

namespace torvik2pat {
namespace {

// 高知 meeting 5, day 1, race 1, without a course code.
RaceHeader KochiRace() {
  RaceHeader race;
  race.meeting = "5";
  race.course = "\x8D\x82\x92\x6D";
  race.day = "1";
  race.race_number = 1;
  return race;
}

void BM_WarningLine(benchmark::State& state) {
  std::setlocale(LC_ALL, "C.UTF-8");
  Warning no_code;
  no_code.kind = WarningKind::kNoCourseCode;
  no_code.line = 44;
  no_code.race = KochiRace();
  Warning twice = no_code;
  twice.kind = WarningKind::kNameWrittenTwice;
  twice.target = "zo-101.jra";
  LineTexts texts;
  std::string line;
  for (auto _ : state) {
    line.clear();
    texts.AppendWarning(no_code, &line);
    line.clear();
    texts.AppendWarning(twice, &line);
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_WarningLine);

void BM_RaceLine(benchmark::State& state) {
  std::setlocale(LC_ALL, "C.UTF-8");
  RaceHeader races[2] = {KochiRace(), KochiRace()};
  races[1].race_number = 2;
  LineTexts texts;
  std::string line;
  size_t i = 0;
  for (auto _ : state) {
    // Each race after another one, as a day's race lines come.
    line.clear();
    texts.AppendRace(races[i++ % 2], &line);
    line += ": ";
    texts.AppendShown("zo-101.jra", &line);
    line += ' ';
    texts.AppendShown("uo-101.jra", &line);
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaceLine);

}  // namespace
}  // namespace torvik2pat
