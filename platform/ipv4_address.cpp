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

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The blanks that ended an address in the system's own reading.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The no-break space of a table cell: 0xA0 in the single-byte Windows code pages the field's
// text comes in (in a double-byte one it may be the second byte of a letter, so there is none),
// C2 A0 in the UTF-8 of the other systems (where a lone A0 ends another letter).
std::string_view NoBreakSpace() {
#ifdef _WIN32
    CPINFO codePage{};
    const bool singleByte = ::GetCPInfo(CP_ACP, &codePage) && codePage.MaxCharSize == 1;
    return singleByte ? "\xA0" : "";
#else
    return "\xC2\xA0";
#endif
}

// The length of the blank that starts at `at`, 0 when none does.
std::size_t BlankAt(std::string_view text, std::size_t at) {
    if (IsBlank(text[at]))
        return 1;
    const std::string_view noBreak = NoBreakSpace();
    return !noBreak.empty() && text.substr(at, noBreak.size()) == noBreak ? noBreak.size() : 0;
}

// The length of the blank that ends the text, 0 when none does.
std::size_t BlankAtEnd(std::string_view text) {
    if (IsBlank(text.back()))
        return 1;
    const std::string_view noBreak = NoBreakSpace();
    return !noBreak.empty() && text.ends_with(noBreak) ? noBreak.size() : 0;
}

// A host name's last label is never a number (its top-level domain), so a text whose last label
// is one was typed as an address.
bool MeantAsNumber(std::string_view text) {
    const std::size_t lastDot = text.rfind('.');
    std::string_view label = lastDot == std::string_view::npos ? text : text.substr(lastDot + 1);
    if (label.size() >= 2 && label[0] == '0' && (label[1] == 'x' || label[1] == 'X')) {
        label.remove_prefix(2);
        for (char c : label) {
            if (!IsHexDigit(c))
                return false;
        }
        return true;
    }
    if (label.empty())
        return false;
    for (char c : label) {
        if (!IsDigit(c))
            return false;
    }
    return true;
}

}  // namespace

std::optional<Ipv4Address> ParseDottedDecimal(std::string_view text) {
    Ipv4Address address = 0;
    std::size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != '.')
                return std::nullopt;
            ++at;
        }
        const std::size_t start = at;
        unsigned value = 0;
        while (at < text.size() && IsDigit(text[at])) {
            value = value * 10 + static_cast<unsigned>(text[at] - '0');
            if (value > 255)
                return std::nullopt;
            ++at;
        }
        if (at == start)
            return std::nullopt;
        address = address << 8 | value;
    }
    if (at != text.size())
        return std::nullopt;
    return address;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty()) {
        const std::size_t blank = BlankAt(text, 0);
        if (blank == 0)
            break;
        text.remove_prefix(blank);
    }
    while (!text.empty()) {
        const std::size_t blank = BlankAtEnd(text);
        if (blank == 0)
            break;
        text.remove_suffix(blank);
    }
    return text;
}

std::optional<std::string> HostPart(std::string_view text) {
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty() || trimmed.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string_view typed = trimmed;
    for (std::size_t at = 0; at < typed.size(); ++at) {
        if (BlankAt(typed, at) != 0) {
            typed = typed.substr(0, at);
            break;
        }
    }
    // 0.0.0.0 is no host to connect to.
    if (MeantAsNumber(typed)) {
        if (ParseDottedDecimal(typed).value_or(0) == 0)
            return std::nullopt;
        return std::string(typed);
    }
    // A name lookup of a text with a blank finds nothing, after as long as the name service
    // takes to say so.
    if (typed.size() != trimmed.size())
        return std::nullopt;
    return std::string(trimmed);
}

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

std::string Ipv4Text(Ipv4Address address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

}  // namespace platform
