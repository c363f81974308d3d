#pragma once

// One reading of a hexadecimal digit for every text the tools read: Modbus ASCII frames,
// settings files, service files, repository paths, PowerShell's listings, typed addresses.

namespace parsers {

// The digit's value (either case), or -1 for a character that is not a hexadecimal digit.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace parsers
