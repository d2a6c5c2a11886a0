// The sample day converted with each file operation failing in turn: every
// call of every operation the conversion makes, for a full disk, a failing
// device and a denied permission. Whatever fails, the error names a target
// file, no temporary file stays, no descriptor stays open, and every target
// name holds either its older file or its new file, whole: the new ones are
// the files completed before the failure, in the order they were written.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "convert/convert.h"
#include "convert/events.h"
#include "files/target_folder.h"
#include "odds/source_reader.h"
#include "support/golden_day.h"
#include "support/memory_file_system.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

using Op = MemoryFileSystem::Op;

struct NamedOp {
  Op op;
  const char* name;
};

constexpr NamedOp kOps[] = {
    {Op::kOpenRead, "OpenRead"}, {Op::kRead, "Read"},       {Op::kCreateNew, "CreateNew"},
    {Op::kWrite, "Write"},       {Op::kSyncAll, "SyncAll"}, {Op::kClose, "Close"},
    {Op::kRename, "Rename"},     {Op::kRemove, "Remove"},   {Op::kSyncFolder, "SyncFolder"},
};

// The operations a conversion that writes files cannot do without.
constexpr Op kWritingOps[] = {Op::kCreateNew, Op::kWrite,  Op::kClose,
                              Op::kSyncAll,   Op::kRename, Op::kSyncFolder};

class OrderOfFiles : public ConversionEvents {
 public:
  void TargetCompleted(TargetKind, const std::string& name) override { names.push_back(name); }
  std::vector<std::string> names;
};

// Converts `source` into `files`, the files written beside the scan when
// `background`; the error raised, if any, and how many descriptors were
// still open when the conversion returned.
std::optional<RunError> Convert(const std::string& source, MemoryFileSystem& files,
                                ConversionEvents& events, size_t* descriptors_left,
                                bool background = false) {
  std::optional<RunError> error;
  TargetFolder targets(files);
  if (background) targets.WriteInBackground();
  FixedClock clock("2024-12-24");
  SourceReader reader = SourceReader::FromBytes(source, "nif1224.jra");
  try {
    ConvertSource(reader, targets, clock, events);
  } catch (const RunError& e) {
    error = e;
  }
  *descriptors_left = files.OpenDescriptors();
  return error;
}

struct SampleDay {
  std::string source;
  std::map<std::string, std::string> golden;
  // The target names in the order a clean run completes their files.
  std::vector<std::string> order;
};

const SampleDay& Day() {
  static const SampleDay* const day = [] {
    auto* d = new SampleDay;
    d->source = ReadWholeFile(SampleDayPath());
    d->golden = GoldenDayFiles();
    MemoryFileSystem files;
    OrderOfFiles order;
    size_t descriptors = 0;
    if (!Convert(d->source, files, order, &descriptors) && files.files == d->golden) {
      d->order = order.names;
    }
    return d;
  }();
  return *day;
}

// An older whole file of the name: as long as the new one, and unlike it and
// every other older file.
std::string OlderFile(const std::string& name, size_t size) {
  std::string bytes = "older " + name + " ";
  bytes.resize(size, 'o');
  return bytes;
}

// The folder before a run: an older file under every target name, or none.
void Prepare(MemoryFileSystem& files, bool with_older) {
  if (!with_older) return;
  for (const auto& [name, bytes] : Day().golden) files.files[name] = OlderFile(name, bytes.size());
}

// What is wrong with the folder after a run that failed with `error`; empty
// when nothing is.
std::string FolderProblem(const MemoryFileSystem& files, bool with_older,
                          const std::optional<RunError>& error, int expected_number,
                          int expected_errno) {
  const SampleDay& day = Day();
  if (!error) return "no error raised";
  if (error->error_number() != expected_number || error->system_error() != expected_errno) {
    return "raised " + std::string(error->what()) + " (errno " +
           std::to_string(error->system_error()) + ")";
  }
  for (const auto& [name, bytes] : files.files) {
    if (!day.golden.contains(name)) return "left " + name;
  }
  // The names holding their new files come first in the order of writing,
  // and the error names the first name that did not get its file (the last
  // one when the failure came after every file had its name).
  size_t new_files = 0;
  for (size_t i = 0; i < day.order.size(); ++i) {
    const std::string& name = day.order[i];
    auto it = files.files.find(name);
    if (it != files.files.end() && it->second == day.golden.at(name)) {
      if (new_files < i) return name + " is new after an older one";
      ++new_files;
    } else if (with_older) {
      if (it == files.files.end()) return name + " lost its older file";
      if (it->second != OlderFile(name, day.golden.at(name).size())) {
        return name + " holds neither its older nor its new file";
      }
    } else if (it != files.files.end()) {
      return name + " holds a file that is not its new one";
    }
  }
  const std::string& named = day.order[std::min(new_files, day.order.size() - 1)];
  if (error->file() != named) return "the error names " + error->file() + ", not " + named;
  return "";
}

struct Fault {
  int err;
  int number;
};

void PrintTo(const Fault& fault, std::ostream* out) {
  *out << "errno " << fault.err << " (error " << fault.number << ")";
}

class EveryFaultTest : public testing::TestWithParam<std::tuple<Fault, bool, bool>> {};

TEST_P(EveryFaultTest, LeavesOlderOrNewWholeFiles) {
  const auto& [fault, with_older, background] = GetParam();
  // A clean run of the sample day writes its golden files.
  ASSERT_EQ(Day().golden.size(), 72u);
  ASSERT_EQ(Day().order.size(), 72u);

  // How often a run without a failure calls each operation.
  std::map<Op, int> calls;
  {
    MemoryFileSystem files;
    Prepare(files, with_older);
    ConversionEvents events;
    size_t descriptors = 0;
    ASSERT_FALSE(Convert(Day().source, files, events, &descriptors, background).has_value());
    for (const NamedOp& op : kOps) calls[op.op] = files.Calls(op.op);
  }
  for (Op op : kWritingOps) ASSERT_GT(calls[op], 0);

  struct Case {
    const NamedOp* op;
    int at;
    std::string problem;  // empty when the run left the folder right
  };
  std::vector<Case> cases;
  for (const NamedOp& op : kOps) {
    for (int at = 1; at <= calls[op.op]; ++at) cases.push_back({&op, at, ""});
  }
  EXPECT_GE(cases.size(), 72u * 4 + 2);

  // The runs share nothing but the source: they go side by side.
  std::atomic<size_t> next = 0;
  auto run_cases = [&] {
    for (size_t i; (i = next++) < cases.size();) {
      Case& c = cases[i];
      MemoryFileSystem files;
      Prepare(files, with_older);
      files.FailAt(c.op->op, c.at, fault.err);
      ConversionEvents events;
      size_t descriptors = 0;
      const std::optional<RunError> error =
          Convert(Day().source, files, events, &descriptors, background);
      c.problem = FolderProblem(files, with_older, error, fault.number, fault.err);
      if (c.problem.empty() && descriptors != 0) {
        c.problem = std::to_string(descriptors) + " descriptors left open";
      }
    }
  };
  std::vector<std::thread> workers;
  const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  for (unsigned i = 0; i < cores; ++i) workers.emplace_back(run_cases);
  for (std::thread& worker : workers) worker.join();

  int failing = 0;
  for (const Case& c : cases) {
    if (c.problem.empty()) continue;
    ADD_FAILURE() << c.op->name << " call " << c.at << " of " << calls[c.op->op] << ": "
                  << c.problem;
    if (++failing == 10) break;  // enough said
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, EveryFaultTest,
                         testing::Combine(testing::Values(Fault{ENOSPC, kDiskFull},
                                                          Fault{EIO, kDeviceIoError},
                                                          Fault{EACCES, kPermissionDenied}),
                                          testing::Bool(), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Fault, bool, bool>>& info) {
                           return "Error" + std::to_string(std::get<0>(info.param).number) +
                                  (std::get<1>(info.param) ? "OverOlderFiles" : "InEmptyFolder") +
                                  (std::get<2>(info.param) ? "WrittenInBackground" : "");
                         });

}  // namespace
}  // namespace torvik2pat
