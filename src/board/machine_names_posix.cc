// The machine's addresses and names through getifaddrs and gethostname.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <unistd.h>

#include "board/board_hosts.h"

namespace torvik2pat {

// An adapter holding several addresses appears once for each, and link-local and loopback ones are
// kept too.
std::vector<std::string> MachineNames() {
  std::vector<std::string> names;
  ifaddrs* addresses = nullptr;
  // getifaddrs hands over a list only when it succeeds, so walking and freeing both stay in this
  // branch. A failure costs the addresses alone: the host name is still tried.
  if (::getifaddrs(&addresses) == 0) {
    for (const ifaddrs* at = addresses; at != nullptr; at = at->ifa_next) {
      // An interface can be listed without an address; sa_family must not be read then.
      if (at->ifa_addr == nullptr) continue;
      char text[INET6_ADDRSTRLEN] = {};
      if (at->ifa_addr->sa_family == AF_INET) {
        const auto* address = reinterpret_cast<const sockaddr_in*>(at->ifa_addr);
        if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) names.push_back(text);
      } else if (at->ifa_addr->sa_family == AF_INET6) {
        const auto* address = reinterpret_cast<const sockaddr_in6*>(at->ifa_addr);
        if (::inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof text)) names.push_back(text);
      }
    }
    ::freeifaddrs(addresses);
  }
  char host[256] = {};
  // One byte less than the buffer is offered, so the zero-filled last byte ends the name even if
  // it was cut short.
  if (::gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') {
    names.push_back(host);
    names.push_back(std::string(host) + ".local");
  }
  return names;
}

}  // namespace torvik2pat
