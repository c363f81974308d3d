#include "platform/path_entry.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

// The characters of Windows code page 1252 beyond Latin-1 (its bytes 0x80 to 0x9F), with the
// five bytes the page leaves undefined, which Windows carries as the controls of the same
// number. Sorted, for the binary search.
constexpr std::array<uint32_t, 32> kWesternExtras = {
    0x0081, 0x008D, 0x008F, 0x0090, 0x009D, 0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x017D,
    0x017E, 0x0192, 0x02C6, 0x02DC, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D,
    0x201E, 0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2122};

static_assert(std::is_sorted(kWesternExtras.begin(), kWesternExtras.end()));

bool Continues(std::string_view text, size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0u) == 0x80u;
}

// The next character of UTF-8 `text` at `at`, moving `at` past it; false for a byte sequence
// that is no character, which no code page conversion takes.
bool NextCharacter(std::string_view text, size_t& at, uint32_t& code) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 1;
    if (lead < 0x80) {
        code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return false;
    }
    for (size_t i = 1; i < length; ++i) {
        if (!Continues(text, at + i)) {
            return false;
        }
        code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
    }
    at += length;
    return true;
}

bool WesternHolds(uint32_t code) {
    return code < 0x80 || (code >= 0xA0 && code <= 0xFF) ||
           std::binary_search(kWesternExtras.begin(), kWesternExtras.end(), code);
}

}  // namespace

// No code page stands between a name and the program here. A test that plays a Windows system
// sets $CALVENTO_ANSI_CODE_PAGE; it is read at each call, so one process can play several.
bool ReachesProgramExactly(std::string_view text) {
    const char* page = std::getenv("CALVENTO_ANSI_CODE_PAGE");
    if (page == nullptr || *page == '\0') {
        return true;
    }
    const bool western = std::string(page) == "1252";
    for (size_t at = 0; at < text.size();) {
        uint32_t code = 0;
        if (!NextCharacter(text, at, code) || !(western ? WesternHolds(code) : code < 0x80)) {
            return false;
        }
    }
    return true;
}

}  // namespace platform
