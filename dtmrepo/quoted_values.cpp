/*
 * Reads fields out of index and profile lines as plain text: quoted values by counting double
 * quotes, hexadecimal prefixes digit by digit, and fixed margins by cutting.
 */
#include "dtmrepo/quoted_values.h"

#include "parsers/hex_digit.h"

namespace dtmrepo {

std::string quotedValue(std::string_view line, int n) {
    size_t open = std::string_view::npos;
    int seen = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '"') {
            continue;
        }
        ++seen;
        // For n = 2 in `a="x" b="yz"`, quote 3 opens and quote 4 closes, giving yz; an n below 1
        // never matches.
        if (seen == 2 * n - 1) {
            open = i;
        } else if (seen == 2 * n) {
            return std::string(line.substr(open + 1, i - open - 1));
        }
    }
    return {};
}

long long hexValue(std::string_view text) {
    long long value = 0;
    for (char c : text) {
        const int digit = parsers::HexDigitValue(c);
        // Once the value passes 2^40 no further digit is added, which keeps it within long long.
        if (digit < 0 || value > (1LL << 40)) {
            break;
        }
        value = value * 16 + digit;
    }
    return value;
}

std::string trimmedBy(std::string_view text, size_t front, size_t back) {
    if (text.size() < front + back) {
        return std::string(text);
    }
    return std::string(text.substr(front, text.size() - front - back));
}

}  // namespace dtmrepo
