// The machine's addresses and names through GetAdaptersAddresses and the
// computer's DNS name.
#include <winsock2.h>
// After winsock2.h, which they need.
#include <iphlpapi.h>
#include <windows.h>
#include <ws2tcpip.h>

#include <vector>

#include "base/utf16.h"
#include "board/board_hosts.h"

namespace torvik2pat {

// The addresses and the computer name are gathered independently, so either can fail and leave the
// other in the list.
std::vector<std::string> MachineNames() {
  std::vector<std::string> names;
  WSADATA data;
  // Remembered because WSACleanup may only balance a startup that succeeded.
  const bool sockets = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  // `size` goes in as the room offered and, on an overflow, comes back as the room needed, which
  // the next resize gives. Adapters may appear between two calls, hence up to three tries.
  // `result` starts as an overflow so that the first one runs.
  for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.resize(size);
    result = ::GetAdaptersAddresses(
        AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
        nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (result == NO_ERROR) {
    // The adapters, their addresses and the links between them all lie inside `buffer`, which must
    // not be resized or freed during the walk.
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter;
         adapter = adapter->Next) {
      for (auto* address = adapter->FirstUnicastAddress; address; address = address->Next) {
        const sockaddr* socket_address = address->Address.lpSockaddr;
        char text[INET6_ADDRSTRLEN] = {};
        if (socket_address->sa_family == AF_INET) {
          const auto* v4 = reinterpret_cast<const sockaddr_in*>(socket_address);
          if (::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text)) names.push_back(text);
        } else if (socket_address->sa_family == AF_INET6) {
          const auto* v6 = reinterpret_cast<const sockaddr_in6*>(socket_address);
          if (::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text)) names.push_back(text);
        }
      }
    }
  }
  if (sockets) ::WSACleanup();
  wchar_t host[256] = {};
  DWORD host_size = 256;
  // `host_size` goes in as the capacity in wide characters and comes out as the length without the
  // ending null, as the string_view needs it.
  if (::GetComputerNameExW(ComputerNameDnsHostname, host, &host_size) && host_size > 0) {
    const std::string name = Utf8OfUtf16(std::wstring_view(host, host_size));
    names.push_back(name);
    names.push_back(name + ".local");
  }
  return names;
}

}  // namespace torvik2pat
