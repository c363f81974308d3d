#pragma once

// IPv4 addresses as programs type them: a dotted address or a host name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An IPv4 address with its first byte as the most significant; 0 stands for "none".
using Ipv4Address = uint32_t;

// Four decimal numbers from 0 to 255 joined by dots, each with as many leading zeros as the
// user typed ("192.168.010.020" is 192.168.10.20, never octal); nothing for any other text.
std::optional<Ipv4Address> ParseDottedDecimal(std::string_view text);

// The text without the blanks around it: spaces, tabs, line ends, and the no-break, typeset and
// zero-width spaces and the byte order mark that text pasted from a table, a mail or a file
// brings along.
std::string_view TrimBlanks(std::string_view text);

// What a typed text names, without a lookup: the dotted address at its start (as the system's
// own reading did, the address ends at the first blank: "192.168.1.10 rack 2"), else the host
// name it is. Nothing when it names neither: an empty text, a text meant as a number (its last
// label is digits, or 0x and hex digits, a stop after it or not) that is not four decimal parts,
// and a text with a blank, a control character or one of \ / : * ? " < > | inside, which no
// host name holds. Blanks around the text are no part of it.
std::optional<std::string> HostPart(std::string_view text);

// The address of HostPart's dotted text, else the first IPv4 address the system's name lookup
// gives for its host name, else 0. A text meant as a number is read by ParseDottedDecimal
// alone: the system's own reading would take "010" as octal and "127.1" or "0x7f.0.0.1" as
// addresses. The network library must be started (NetworkStartup) on Windows.
Ipv4Address ResolveIpv4(std::string_view text);

// "a.b.c.d".
std::string Ipv4Text(Ipv4Address address);

}  // namespace platform
