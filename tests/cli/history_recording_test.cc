// The content hash of a source as `convert --history` takes it while the
// conversion reads: the hash of all of its bytes, however they were read.
#include "cli/history_recording.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/content_hash.h"
#include "odds/source_reader.h"

namespace torvik2pat {
namespace {

TEST(HashingInputTest, HashesAllOfTheBytesHoweverRead) {
  const std::string bytes = "line 1\r\n\x1A after the end of text";
  const struct {
    const char* what;
    size_t read_first;  // bytes read before Finish
    bool rewind;        // then back to the start, and as many read again
  } cases[] = {
      {"nothing read", 0, false},
      {"read up to the Ctrl-Z", 8, false},
      {"read whole", bytes.size(), false},
      {"read, back to the start, read again", 12, true},
  };
  for (const auto& c : cases) {
    HashingInput input(std::make_unique<BytesInput>(bytes));
    for (int pass = 0; pass < (c.rewind ? 2 : 1); ++pass) {
      if (pass == 1) {
        ASSERT_EQ(input.Rewind(), 0);
      }
      std::string buffer(c.read_first, '\0');
      size_t got = 0;
      if (c.read_first > 0) {
        ASSERT_EQ(input.Read(buffer.data(), buffer.size(), &got), 0);
      }
      ASSERT_EQ(got, c.read_first) << c.what;
    }
    EXPECT_EQ(input.Finish("nif1224.jra"), ContentHash(bytes)) << c.what;
  }
}

}  // namespace
}  // namespace torvik2pat
