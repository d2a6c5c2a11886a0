// Fuzzes the whole conversion of an odds source: the line rules, race header
// lines, both block readers and both writers, on arbitrary bytes, into files
// in memory. Every outcome must be a finished conversion or a RunError of a
// known number, and every target file must have its fixed size.
//
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc -Itests \
//     tests/fuzz/scan_fuzzer.cc src/base/*.cc src/odds/*.cc src/files/*.cc \
//     src/convert/*.cc -o /tmp/scan_fuzzer && /tmp/scan_fuzzer
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/clock.h"
#include "base/error.h"
#include "convert/convert.h"
#include "files/target_folder.h"
#include "odds/source_reader.h"
#include "support/memory_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace torvik2pat;
  MemoryFileSystem files;
  {
    TargetFolder targets(files);
    FixedClock clock("2024-12-24");
    ConversionEvents events;
    SourceReader source = SourceReader::FromBytes(
        std::string(reinterpret_cast<const char*>(data), size), "nif1224.jra");
    try {
      ConvertSource(source, targets, clock, events);
    } catch (const RunError& error) {
      switch (error.error_number()) {
        case kOverflow:
        case kInputPastEnd:
        case kBadFileName:
          break;
        default:
          std::abort();
      }
    }
  }
  for (const auto& [name, bytes] : files.files) {
    if (name.starts_with("zo-") && bytes.size() != 711) std::abort();
    if (name.starts_with("uo-") && bytes.size() != 1062) std::abort();
    if (name.starts_with(".")) std::abort();  // a temporary file left behind
  }
  return 0;
}
