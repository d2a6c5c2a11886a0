// A write to a stream whose reader has gone stops the program as SIGPIPE
// does, on every platform: the steps of the way out, status 141, nothing
// said. Any other failure is an errno for the caller to say.
#include "base/stream_output.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/stop_signals.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

// A stream on a pipe whose read end is closed already; nullptr when the
// pipe cannot be made.
std::FILE* StreamWithoutReader() {
  int ends[2];
#ifdef _WIN32
  if (::_pipe(ends, 4096, _O_BINARY) != 0) return nullptr;
#else
  if (::pipe(ends) != 0) return nullptr;
#endif
  ::close(ends[0]);
  return ::fdopen(ends[1], "wb");
}

void SayStepRan() { (void)!::write(2, "step ran\n", 9); }

// In the process of a death test: the stop set up as a front end sets it up,
// then `bytes` written to a pipe whose reader has gone.
[[noreturn]] void WriteWithoutReader(StopStatus status, const std::string& bytes) {
#ifndef _WIN32
  // As a shell starts the program: SIGPIPE with its default action.
  struct sigaction now {};
  if (::sigaction(SIGPIPE, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) {
    ::signal(SIGPIPE, SIG_DFL);
  }
#endif
  InstallStopSignals();
  if (status != nullptr) SetStopStatus(status);
  AddStopStep(SayStepRan);
  std::FILE* stream = StreamWithoutReader();
  if (stream == nullptr) std::_Exit(90);
  if (WriteToStream(stream, bytes) != 0) std::_Exit(91);
  FlushStream(stream);
  std::_Exit(92);
}

TEST(StreamOutputTest, AWriteWhoseReaderHasGoneIsTheStopOfSigpipe) {
  struct Case {
    const char* name;
    StopStatus status;
    size_t size;
  };
  const Case cases[] = {
      {"a line, then the flush", nullptr, 5},
      {"more than the stream's buffer at once", nullptr, 256 * 1024},
      // watch and board end with 0 for the ways to stop them, not for this.
      {"a follower's status", StatusOfFollowerStop, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes(c.size, 'x');
    EXPECT_EXIT(WriteWithoutReader(c.status, bytes), testing::ExitedWithCode(141),
                testing::AnyOf(testing::Eq("step ran\n"), testing::Eq("step ran\r\n")));
  }
}

TEST(StreamOutputTest, AnyOtherFailedWriteIsItsErrno) {
  ScratchFolder scratch;
  scratch.WriteFile("kept.txt", "kept");
  std::FILE* read_only = std::fopen((scratch.path() / "kept.txt").string().c_str(), "rb");
  ASSERT_NE(read_only, nullptr);
  const int write_error = WriteToStream(read_only, "odds\n");
  const int flush_error = FlushStream(read_only);
  EXPECT_NE(write_error != 0 ? write_error : flush_error, 0);
  std::fclose(read_only);
  EXPECT_EQ(scratch.ReadFile("kept.txt"), "kept");

  std::FILE* written = std::fopen((scratch.path() / "new.txt").string().c_str(), "wb");
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(WriteToStream(written, "odds\n"), 0);
  EXPECT_EQ(FlushStream(written), 0);
  std::fclose(written);
  EXPECT_EQ(scratch.ReadFile("new.txt"), "odds\n");
}

#ifndef _WIN32
// Whoever started the program ignored SIGPIPE: the failed write is EPIPE,
// for the caller to say.
TEST(StreamOutputTest, APipeWithoutReaderIsEpipeWhenSigpipeIsIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &before), 0);
  std::FILE* stream = StreamWithoutReader();
  ASSERT_NE(stream, nullptr);
  const int write_error = WriteToStream(stream, "odds\n");
  const int flush_error = FlushStream(stream);
  std::fclose(stream);
  ::sigaction(SIGPIPE, &before, nullptr);
  EXPECT_EQ(write_error, 0);
  EXPECT_EQ(flush_error, EPIPE);
}
#endif

}  // namespace
}  // namespace torvik2pat
