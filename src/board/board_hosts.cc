/*
 * Builds the list of Host values the server answers and checks a request's header against it.
 * AcceptedHosts passes each name through Add, which brackets, lower-cases and adds the port, so
 * IsAcceptedHost only has to lower-case the header and compare whole strings.
 */
#include "board/board_hosts.h"

#include <algorithm>

namespace torvik2pat {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

void Add(std::string_view host, int port, std::vector<std::string>* accepted) {
  if (host.empty()) return;
  const std::string in_url = Lower(HostInUrl(host));
  accepted->push_back(in_url + ":" + std::to_string(port));
  // Clients leave the default port out of the header: "::1" at port 80 yields both "[::1]:80" and
  // "[::1]".
  if (port == 80) accepted->push_back(in_url);
}

}  // namespace

bool IsLoopbackHost(std::string_view host) {
  const std::string lower = Lower(host);
  return lower == "localhost" || lower == "::1" || lower == "[::1]" || lower.rfind("127.", 0) == 0;
}

std::string HostInUrl(std::string_view host) {
  // An empty host has no colon, so front() is never called on it.
  if (host.find(':') != std::string_view::npos && host.front() != '[') {
    return "[" + std::string(host) + "]";
  }
  return std::string(host);
}

std::vector<std::string> AcceptedHosts(std::string_view host, int port,
                                       const std::vector<std::string>& machine_names) {
  std::vector<std::string> accepted;
  for (std::string_view name : {"127.0.0.1", "localhost", "::1"}) Add(name, port, &accepted);
  Add(host, port, &accepted);
  if (!IsLoopbackHost(host)) {
    for (const std::string& name : machine_names) Add(name, port, &accepted);
  }
  // unique drops only neighbours, hence the sort; a `host` of "localhost" was added twice above.
  std::sort(accepted.begin(), accepted.end());
  accepted.erase(std::unique(accepted.begin(), accepted.end()), accepted.end());
  return accepted;
}

bool IsAcceptedHost(const std::vector<std::string>& accepted, std::string_view host_header) {
  const std::string lower = Lower(host_header);
  return std::find(accepted.begin(), accepted.end(), lower) != accepted.end();
}

}  // namespace torvik2pat
