// The --listen values `board` takes.
#include "cli/board_command.h"

#include <gtest/gtest.h>

namespace torvik2pat {
namespace {

TEST(BoardCommandTest, ListenAddresses) {
  // IPv6 addresses are written in brackets, which the parsed host no longer has. Port 0 is
  // allowed, and a leading zero does not make the port octal: "08711" is 8711.
  const struct {
    const char* text;
    const char* host;
    int port;
  } taken[] = {
      {"127.0.0.1:8711", "127.0.0.1", 8711},
      {"0.0.0.0:8711", "0.0.0.0", 8711},
      {"127.0.0.1:0", "127.0.0.1", 0},
      {"localhost:65535", "localhost", 65535},
      {"[::1]:8711", "::1", 8711},
      {"[::]:80", "::", 80},
      {"192.168.1.20:08711", "192.168.1.20", 8711},
  };
  for (const auto& c : taken) {
    const std::optional<ListenAddress> address = ParseListenAddress(c.text);
    ASSERT_TRUE(address) << c.text;
    EXPECT_EQ(address->host, c.host);
    EXPECT_EQ(address->port, c.port);
  }
  // The port must be there, all digits and at most 65535, and the host may not be empty.
  // "::1:8711" is refused because without brackets the port cannot be told from the address.
  for (const char* text : {"", "8711", ":8711", "127.0.0.1", "127.0.0.1:", "127.0.0.1:65536",
                           "127.0.0.1:-1", "127.0.0.1:87a", "::1:8711", "[::1]", "[]:8711",
                           "host name:8711", "a/b:8711", "127.0.0.1:123456"}) {
    EXPECT_FALSE(ParseListenAddress(text)) << text;
  }
}

}  // namespace
}  // namespace torvik2pat
