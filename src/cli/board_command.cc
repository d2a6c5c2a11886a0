/*
 * Adds the `board` subcommand and runs it. The parser checks --listen with ParseListenAddress, and
 * RunBoardCommand parses the same text again for its host and port. The run opens the history and
 * loads it once, binds the server, prints the address, and only then starts the follower and
 * serves until the server returns. The follower and the server share one BoardContent and one
 * BoardEvents, which live in RunBoardCommand's frame.
 */
#include "cli/board_command.h"

#include <signal.h>

#include <CLI/CLI.hpp>
#include <memory>

#include "base/error.h"
#include "base/stop_signals.h"
#include "board/board_content.h"
#include "board/board_events.h"
#include "board/board_follower.h"
#include "board/board_hosts.h"
#include "board/board_server.h"
#include "cli/command_lines.h"
#include "cli/command_texts.h"
#include "cli/translate.h"
#include "history/odds_history.h"

namespace torvik2pat {
namespace {

// Event streams open at once; a page past them is refused and tries again.
constexpr size_t kMostStreams = 32;
// How often the history is looked at for a new version.
constexpr std::chrono::milliseconds kFollowInterval{250};

// For lines about the address; HistoryErrorLine puts the program's name before its own lines, so
// those go to PrintLine directly.
void PrintErrorLine(std::FILE* err, const std::string& text) {
  PrintLine(err, std::string(kProgramPrefix) + text);
}

}  // namespace

// "[::1]:8711" splits at its last colon into "[::1]" and "8711", loses its brackets and gives host
// "::1", port 8711. Only the form is checked: a host such as "no.such.name" passes and is left for
// Bind to judge.
std::optional<ListenAddress> ParseListenAddress(const std::string& text) {
  const size_t colon = text.rfind(':');
  // Refusing an empty host here also makes the host.front() below valid.
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  std::string host = text.substr(0, colon);
  const std::string port = text.substr(colon + 1);
  if (host.front() == '[') {
    // At least one character must stand between the brackets: "[]" is refused.
    if (host.size() < 3 || host.back() != ']') return std::nullopt;
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string::npos) {
    // Without brackets, "::1:8711" could be an address with a port or an address alone, so it is
    // refused.
    return std::nullopt;
  }
  // A colon can only get this far from inside brackets.
  for (const char c : host) {
    const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                         (c >= 'A' && c <= 'Z') || c == '.' || c == '-' || c == ':';
    if (!allowed) return std::nullopt;
  }
  // Five digits make at most 99999, so `number` cannot overflow before the range check below.
  if (port.empty() || port.size() > 5) return std::nullopt;
  int number = 0;
  for (const char c : port) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  // 65535 passes and 65536 does not; 0 passes too, as the request for a free port.
  if (number > 65535) return std::nullopt;
  return ListenAddress{host, number};
}

CLI::App* AddBoardCommand(CLI::App& app, BoardOptions* options) {
  CLI::App* command = app.add_subcommand(
      "board",
      Translate("Shows the latest day of the odds history FILE in a browser: a small web server "
                "on\nADDR:PORT whose page updates itself as each version is recorded. It only "
                "reads FILE."));
  command
      ->add_option("--listen", options->listen,
                   Translate("Listen on ADDR:PORT (default: 127.0.0.1:8711; 0.0.0.0:8711 for a "
                             "phone on the same network; port 0: a free one)"))
      ->option_text("ADDR:PORT")
      ->check(CLI::Validator(
          [](std::string& text) {
            // CLI11 takes an empty string as accepted and any other as the message of the refusal.
            return ParseListenAddress(text)
                       ? std::string()
                       : FillIn(Translate("not an address and port (such as 127.0.0.1:8711): %s"),
                                {text});
          },
          "ADDR:PORT"));
  command->add_option("FILE", options->file, Translate("The history database"))->required();
  return command;
}

int RunBoardCommand(const BoardOptions& options, std::FILE* out, std::FILE* err) {
  InstallStopSignals();
  SetStopStatus(StatusOfFollowerStop);
  // Dereferenced without a test: the default parses, and the check on --listen stops other values
  // while the command line is read. A caller that fills BoardOptions by itself has to keep to
  // that.
  const ListenAddress address = *ParseListenAddress(options.listen);

  std::unique_ptr<OddsHistory> history;
  // The order of these declarations matters: the follower holds references to the history, content
  // and events, so it is declared after them and destroyed before them.
  BoardContent content;
  BoardEvents events(kMostStreams);
  std::unique_ptr<BoardFollower> follower;
  try {
    history = OddsHistory::OpenToRead(options.file);
    follower = std::make_unique<BoardFollower>(
        *history, content, events, kFollowInterval,
        [&](const RunError& error) { PrintLine(err, HistoryErrorLine(error, options.file)); });
    // Loads the board once on this thread, so that a FILE that cannot be read ends the command
    // before any port is opened.
    follower->Refresh();
  } catch (const RunError& error) {
    PrintLine(err, HistoryErrorLine(error, options.file));
    return 1;
  }

  BoardServerOptions server_options;
  server_options.host = address.host;
  server_options.port = address.port;
  const bool beyond_loopback = !IsLoopbackHost(address.host);
  // The names are only gathered when other machines can reach the board, where a browser may ask
  // for it by any of them.
  if (beyond_loopback) server_options.machine_names = MachineNames();
  BoardServer server(content, events, server_options);
  int bind_error = 0;
  // The port returned is the one really bound. With port 0 it differs from address.port, so the
  // lines below print this one.
  const int port = server.Bind(&bind_error);
  if (port == 0) {
    // TRANSLATORS: the address and port of --listen, then the system's reason.
    PrintErrorLine(err, FillIn(Translate("cannot listen on %s: %s"),
                               {options.listen, SystemErrorWords(bind_error)}));
    return 1;
  }
  PrintLine(out, "http://" + HostInUrl(address.host) + ":" + std::to_string(port) + "/");
  if (beyond_loopback) {
    // TRANSLATORS: the address and port the board listens on.
    PrintErrorLine(
        err, FillIn(Translate("warning: listening on %s: anyone on that network can read the "
                              "board; use it only on a network you trust, never on a public one"),
                    {HostInUrl(address.host) + ":" + std::to_string(port)}));
  }
  // Started after the last early return, so every path that starts the follower also reaches Stop.
  follower->Start();
  const bool served = server.Serve();
  follower->Stop();
  return served ? 0 : 1;
}

}  // namespace torvik2pat
