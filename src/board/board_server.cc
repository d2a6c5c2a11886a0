#include "board/board_server.h"

#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <utility>

#include "board/board_hosts.h"
#include "board/board_json.h"
#include "board/board_page.h"
#include "board/capped_server.h"
#include "board/request_socket.h"

namespace torvik2pat {
namespace {

using httplib::Request;
using httplib::Response;
using HandlerResponse = httplib::Server::HandlerResponse;

// Room in the kernel for connections not yet taken: a hundred phones and
// pages may connect at once.
constexpr int kListenBacklog = 256;
// The longest request head and body read (a GET has none), and how long
// one read of a request may wait (the whole request has its deadline).
constexpr size_t kMostHeadBytes = 16 * 1024;
constexpr size_t kMostBodyBytes = 8192;
constexpr time_t kReadTimeoutSeconds = 5;
constexpr time_t kWriteTimeoutSeconds = 5;
constexpr time_t kKeepAliveSeconds = 5;
// What a refused stream tells the page: try again after a while.
constexpr const char* kRetryAfterSeconds = "5";
// How long a page's EventSource waits before it connects again.
constexpr std::string_view kStreamStart = "retry: 3000\n\n";

constexpr std::string_view kApiPrefix = "/api/";
constexpr std::string_view kRacePrefix = "/api/race/";

// A refusal: its status, and the status line's words as its body (the
// protocol's, not the board's).
void PlainText(Response& res, int status) {
  const char* reason = status == 403   ? "Forbidden"
                       : status == 404 ? "Not Found"
                       : status == 405 ? "Method Not Allowed"
                                       : "Service Unavailable";
  res.status = status;
  res.set_content(std::to_string(status) + " " + reason + "\n", "text/plain; charset=utf-8");
}

}  // namespace

class BoardServer::Routes {
 public:
  Routes(const BoardContent& content, BoardEvents& events, BoardServerOptions options)
      : content_(content),
        events_(events),
        options_(std::move(options)),
        server_(RequestCaps{kMostHeadBytes, options_.request_deadline}) {
    const size_t threads = options_.threads;
    server_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_.set_socket_options([this](socket_t sock) {
      int yes = 1;
      ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
      listen_socket_ = sock;
    });
    server_.set_read_timeout(kReadTimeoutSeconds, 0);
    server_.set_write_timeout(kWriteTimeoutSeconds, 0);
    server_.set_keep_alive_timeout(kKeepAliveSeconds);
    server_.set_payload_max_length(kMostBodyBytes);
    server_.SetDefaultHeaders({
        {"Content-Security-Policy",
         "default-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
    });
    // Every request is answered here, before the library looks for a
    // handler of its own or a file.
    server_.set_pre_routing_handler([this](const Request& req, Response& res) {
      Answer(req, res);
      return HandlerResponse::Handled;
    });
  }

  int Bind(int* err) {
    if (options_.accepted_hosts.empty()) {
      options_.accepted_hosts = AcceptedHosts(options_.host, options_.port, options_.machine_names);
    }
    ClearSocketErrno();
    int port = options_.port;
    const bool bound = port == 0 ? (port = server_.bind_to_any_port(options_.host)) > 0
                                 : server_.bind_to_port(options_.host, port);
    if (!bound) {
      *err = SocketErrno() != 0 ? SocketErrno() : EADDRNOTAVAIL;
      return 0;
    }
    if (options_.port == 0) {
      options_.accepted_hosts = AcceptedHosts(options_.host, port, options_.machine_names);
    }
    // The library listens with a short queue of its own.
    if (listen_socket_ != INVALID_SOCKET) ::listen(listen_socket_, kListenBacklog);
    *err = 0;
    return port;
  }

  bool Serve() {
    serving_ = true;
    const bool served = stopping_ ? true : server_.listen_after_bind();
    serving_ = false;
    return served;
  }

  void Stop() {
    stopping_ = true;
    events_.Stop();
    // The library ends only a server that runs already.
    while (serving_ && !server_.is_running()) std::this_thread::yield();
    server_.stop();
  }

 private:
  void Answer(const Request& req, Response& res) {
    const std::string_view path = req.path;
    const bool api = path.substr(0, kApiPrefix.size()) == kApiPrefix;
    if (api) res.set_header("Cache-Control", "no-store");
    if (!IsAcceptedHost(options_.accepted_hosts, req.get_header_value("Host"))) {
      res.set_header("Connection", "close");
      return PlainText(res, 403);
    }
    if (req.method != "GET" && req.method != "HEAD") {
      res.set_header("Allow", "GET, HEAD");
      res.set_header("Connection", "close");
      return PlainText(res, 405);
    }
    if (api) {
      if (path == "/api/day") return Json(res, content_.Get()->day_json);
      if (path == "/api/events") return Stream(res);
      if (path.substr(0, kRacePrefix.size()) == kRacePrefix) {
        const std::string id(path.substr(kRacePrefix.size()));
        if (IsRaceIdShape(id)) {
          const std::shared_ptr<const BoardSnapshot> snapshot = content_.Get();
          const auto race = snapshot->race_json.find(id);
          if (race != snapshot->race_json.end()) return Json(res, race->second);
        }
      }
      return PlainText(res, 404);
    }
    if (const std::optional<BoardAsset> asset = FindBoardAsset(path)) {
      res.set_header("Cache-Control", "no-cache");
      res.set_content(asset->bytes.data(), asset->bytes.size(),
                      std::string(asset->content_type).c_str());
      return;
    }
    PlainText(res, 404);
  }

  static void Json(Response& res, const std::string& json) {
    res.set_content(json, "application/json; charset=utf-8");
  }

  // The event stream: "event: version" with the version's id for each new
  // version, a comment after each quiet while, the end after its lifetime.
  void Stream(Response& res) {
    if (!events_.OpenStream()) {
      res.set_header("Retry-After", kRetryAfterSeconds);
      res.set_header("Connection", "close");
      return PlainText(res, 503);
    }
    struct State {
      bool started = false;
      std::int64_t seen = 0;
      std::chrono::steady_clock::time_point end;
    };
    auto state = std::make_shared<State>();
    state->seen = events_.LatestVersion();
    state->end = std::chrono::steady_clock::now() + options_.stream_lifetime;
    res.set_header("X-Accel-Buffering", "no");
    // Exactly this type: the library compresses (and so holds back) any
    // other text for a browser that takes gzip.
    res.set_chunked_content_provider(
        "text/event-stream",
        [this, state](size_t, httplib::DataSink& sink) {
          if (!state->started) {
            state->started = true;
            return sink.write(kStreamStart.data(), kStreamStart.size());
          }
          const auto now = std::chrono::steady_clock::now();
          if (now >= state->end) {
            sink.done();
            return true;
          }
          const auto wait = std::min<std::chrono::steady_clock::duration>(options_.comment_interval,
                                                                          state->end - now);
          switch (events_.Wait(&state->seen, wait)) {
            case BoardEvents::Wake::kVersion: {
              const std::string event =
                  "event: version\ndata: " + std::to_string(state->seen) + "\n\n";
              return sink.write(event.data(), event.size());
            }
            case BoardEvents::Wake::kQuiet: {
              if (std::chrono::steady_clock::now() >= state->end) {
                sink.done();
                return true;
              }
              constexpr std::string_view kComment = ": still here\n\n";
              return sink.write(kComment.data(), kComment.size());
            }
            case BoardEvents::Wake::kStopped:
              break;
          }
          return false;
        },
        [this](bool) { events_.CloseStream(); });
  }

  const BoardContent& content_;
  BoardEvents& events_;
  BoardServerOptions options_;
  CappedServer server_;
  socket_t listen_socket_ = INVALID_SOCKET;
  std::atomic<bool> serving_{false};
  std::atomic<bool> stopping_{false};
};

BoardServer::BoardServer(const BoardContent& content, BoardEvents& events,
                         BoardServerOptions options)
    : routes_(std::make_unique<Routes>(content, events, std::move(options))) {}

BoardServer::~BoardServer() = default;

int BoardServer::Bind(int* err) { return routes_->Bind(err); }

bool BoardServer::Serve() { return routes_->Serve(); }

void BoardServer::Stop() { routes_->Stop(); }

}  // namespace torvik2pat
