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
#include <span>

#include "parsers/hex_digit.h"

namespace platform {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return parsers::HexDigitValue(c) >= 0;
}

// The blanks that ended an address in the system's own reading.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The blanks beyond ASCII that text pasted from tables, mails, web pages and files brings along,
// in UTF-8: the no-break spaces (plain, narrow, figure), the next line mark, the spaces of
// typesetting and of East Asian text, the line and paragraph separators, and the marks that show
// as nothing at all: the zero-width space, the word joiner and the byte order mark. Each begins
// with a lead byte, so none can start inside another letter.
constexpr std::string_view kUtf8Blanks[] = {
    "\xC2\xA0",     "\xC2\x85",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\x8B", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF",
    "\xE2\x81\x9F", "\xE2\x81\xA0", "\xE3\x80\x80", "\xEF\xBB\xBF",
};

#ifdef _WIN32
// The no-break space of a single-byte Windows code page: the others above have no place in one,
// and the conversion turns them into a blank or a question mark.
constexpr std::string_view kSingleByteBlanks[] = {"\xA0"};
#endif

// The blanks beyond ASCII in the encoding the field's text comes in: UTF-8 on the other systems
// and on a Windows set to UTF-8; in a double-byte code page none, as 0xA0 may be the second byte
// of a letter there.
std::span<const std::string_view> BlanksBeyondAscii() {
#ifdef _WIN32
    if (::GetACP() == CP_UTF8)
        return kUtf8Blanks;
    CPINFO codePage{};
    if (::GetCPInfo(CP_ACP, &codePage) && codePage.MaxCharSize == 1)
        return kSingleByteBlanks;
    return {};
#else
    return kUtf8Blanks;
#endif
}

// The length of the blank that starts at `at`, 0 when none does.
std::size_t BlankAt(std::string_view text, std::size_t at) {
    if (IsBlank(text[at]))
        return 1;
    for (const std::string_view blank : BlanksBeyondAscii()) {
        if (text.substr(at).starts_with(blank))
            return blank.size();
    }
    return 0;
}

// The length of the blank that ends the text, 0 when none does.
std::size_t BlankAtEnd(std::string_view text) {
    if (IsBlank(text.back()))
        return 1;
    for (const std::string_view blank : BlanksBeyondAscii()) {
        if (text.ends_with(blank))
            return blank.size();
    }
    return 0;
}

// No host name holds one of these, in the name service, a hosts file or a Windows network
// name: a text with one (a port, a path, a mask, a character the code page could not give, the
// box that Ctrl+Backspace leaves in a field) would only be looked up to be refused.
bool HoldsNameForbidden(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    }
    return text.find_first_of("\\/:*?\"<>|") != std::string_view::npos;
}

// A host name's last label is never a number (its top-level domain), so a text whose last label
// is one was typed as an address.
bool MeantAsNumber(std::string_view text) {
    // A stop after the last label (a sentence's, or the name service's root) leaves it the last.
    if (text.ends_with('.'))
        text.remove_suffix(1);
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
    // A name lookup of a text with a blank, or with a character no name holds, finds nothing,
    // after as long as the name service takes to say so.
    if (typed.size() != trimmed.size() || HoldsNameForbidden(trimmed))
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
