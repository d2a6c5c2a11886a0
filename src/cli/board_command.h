// `torvik2pat board`: the odds board, a small web server that shows the
// latest day of an odds history in a browser (on the machine, or on a phone
// on the same network) and updates the open page with each version.
#ifndef TORVIK2PAT_CLI_BOARD_COMMAND_H_
#define TORVIK2PAT_CLI_BOARD_COMMAND_H_

#include <cstdio>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace torvik2pat {

struct BoardOptions {
  // "ADDR:PORT" ("[::1]:8711" for IPv6); port 0 for a free one.
  std::string listen = "127.0.0.1:8711";
  // The history database.
  std::string file;
};

// The address and port of a --listen value; nothing when it is none.
struct ListenAddress {
  std::string host;  // without brackets
  int port = 0;
};
std::optional<ListenAddress> ParseListenAddress(const std::string& text);

// Adds the `board` subcommand to `app`, filling *options when it is given.
CLI::App* AddBoardCommand(CLI::App& app, BoardOptions* options);

// Serves the board until a stop signal (SIGINT, SIGTERM and SIGHUP end it
// with status 0). Its address "http://ADDR:PORT/" is the first line on
// `out`; a warning on `err` when it listens beyond loopback. Returns 1 when
// FILE cannot be read or the address cannot be listened on.
int RunBoardCommand(const BoardOptions& options, std::FILE* out, std::FILE* err);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_BOARD_COMMAND_H_
