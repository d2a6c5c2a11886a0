// Which Host headers the board answers: its own addresses only, so that a
// page of another site cannot read it through a name that resolves to this
// machine (DNS rebinding).
#ifndef TORVIK2PAT_BOARD_BOARD_HOSTS_H_
#define TORVIK2PAT_BOARD_BOARD_HOSTS_H_

#include <string>
#include <string_view>
#include <vector>

namespace torvik2pat {

// True for a loopback address or name: 127.0.0.0/8, ::1, "localhost".
bool IsLoopbackHost(std::string_view host);

// "[::1]" for an IPv6 address, the host itself for anything else.
std::string HostInUrl(std::string_view host);

// The Host values the board answers when it listens on `host` (as given,
// without brackets) at `port`: 127.0.0.1, localhost, [::1] and the host
// itself, each with ":port" (and without, for port 80); when `host` is not
// a loopback one, also each of `machine_names` (the machine's addresses and
// names). Lower case.
std::vector<std::string> AcceptedHosts(std::string_view host, int port,
                                       const std::vector<std::string>& machine_names);

// True when the Host header's value is one of `accepted` (letter case aside).
bool IsAcceptedHost(const std::vector<std::string>& accepted, std::string_view host_header);

// The machine's own addresses (IPv4, and IPv6 without brackets) and its
// host name (also with ".local", as a phone finds it by mDNS).
std::vector<std::string> MachineNames();

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BOARD_BOARD_HOSTS_H_
