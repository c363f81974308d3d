// The BSD socket calls used here are the same on both systems; only their headers differ.

#include "platform/ipv4_address.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <cstring>

namespace platform {

Ipv4Address ResolveIpv4(std::string_view text) {
    const std::optional<std::string> host = HostPart(text);
    if (!host)
        return 0;
    if (MeantAsNumber(*host))
        return ParseDottedDecimal(*host).value_or(0);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host->c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return 0;
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, sizeof address);
    ::freeaddrinfo(found);
    return ntohl(address.sin_addr.s_addr);
}

}  // namespace platform
