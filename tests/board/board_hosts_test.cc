// The Host names the board answers: its own loopback names at its port,
// and the machine's names only when it listens beyond loopback.
#include "board/board_hosts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvik2pat {
namespace {

// EXPECT_EQ compares whole vectors, so order and duplicates count. Each expected list is in byte
// order: digits, then "[", then lower-case letters, with "track-pc.local:8711" before
// "track-pc:8711" because "." sorts below ":".
TEST(BoardHostsTest, AcceptedHostsByListenAddress) {
  const std::vector<std::string> machine = {"192.168.1.20", "fe80::1", "Track-PC",
                                            "Track-PC.local"};
  // At port 80 each name is expected with and without its port, since clients leave HTTP's default
  // port out of Host. IPv6 addresses stand in brackets, and "Track-PC" comes out in lower case.
  const struct {
    const char* host;
    int port;
    std::vector<std::string> accepted;
  } cases[] = {
      {"127.0.0.1", 8711, {"127.0.0.1:8711", "[::1]:8711", "localhost:8711"}},
      {"localhost", 8711, {"127.0.0.1:8711", "[::1]:8711", "localhost:8711"}},
      {"127.0.0.2",
       80,
       {"127.0.0.1", "127.0.0.1:80", "127.0.0.2", "127.0.0.2:80", "[::1]", "[::1]:80", "localhost",
        "localhost:80"}},
      {"0.0.0.0",
       8711,
       {"0.0.0.0:8711", "127.0.0.1:8711", "192.168.1.20:8711", "[::1]:8711", "[fe80::1]:8711",
        "localhost:8711", "track-pc.local:8711", "track-pc:8711"}},
      {"192.168.1.20",
       9000,
       {"127.0.0.1:9000", "192.168.1.20:9000", "[::1]:9000", "[fe80::1]:9000", "localhost:9000",
        "track-pc.local:9000", "track-pc:9000"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AcceptedHosts(c.host, c.port, machine), c.accepted) << c.host;
  }
}

TEST(BoardHostsTest, HostHeaderMatchesWholeAndInAnyCase) {
  const std::vector<std::string> accepted = AcceptedHosts("127.0.0.1", 8711, {});
  for (const char* host : {"127.0.0.1:8711", "LOCALHOST:8711", "[::1]:8711"}) {
    EXPECT_TRUE(IsAcceptedHost(accepted, host)) << host;
  }
  for (const char* host :
       {"", "127.0.0.1", "127.0.0.1:871", "127.0.0.1:87111", "localhost",
        "localhost.evil.example:8711", "evil.example:8711", " localhost:8711", "127.0.0.1:8711 "}) {
    EXPECT_FALSE(IsAcceptedHost(accepted, host)) << host;
  }
}

TEST(BoardHostsTest, LoopbackHosts) {
  for (const char* host : {"127.0.0.1", "127.1.2.3", "::1", "localhost", "LocalHost"}) {
    EXPECT_TRUE(IsLoopbackHost(host)) << host;
  }
  for (const char* host : {"0.0.0.0", "::", "192.168.1.20", "localhost.example", "1.127.0.0"}) {
    EXPECT_FALSE(IsLoopbackHost(host)) << host;
  }
}

}  // namespace
}  // namespace torvik2pat
