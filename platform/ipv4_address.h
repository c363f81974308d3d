#pragma once

// The name lookup of a typed IPv4 address; its reading is in parsers/ipv4_address.h.

#include <string_view>

#include "parsers/ipv4_address.h"

namespace platform {

// The address of HostPart's dotted text, else the first IPv4 address the system's name lookup
// gives for its host name, else 0. A text meant as a number is read by ParseDottedDecimal
// alone: the system's own reading would take "010" as octal and "127.1" or "0x7f.0.0.1" as
// addresses. The network library must be started (NetworkStartup) on Windows.
Ipv4Address ResolveIpv4(std::string_view text);

}  // namespace platform
