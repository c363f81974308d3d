/*
 * Finds a line's case-blind "IBY" and "IBS" places once, so renames can pass over lines that
 * cannot hold their search text. anchorOf gives a search text's first such place and its bit; take
 * records the line's places and bits; firstPlace tests the bit, then firstStanding compares at
 * each place. Only a view of the line is kept, so its text must outlive the queries.
 */
#include "converter/conversion/rename_anchors.h"

#include <cstring>

namespace vornick {
namespace {

char folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// "ib" then "y" or "s", in any letter case, at `at` (an "i" or "I").
bool anchorAt(std::string_view text, std::size_t at) {
    if (at + 3 > text.size() || folded(text[at + 1]) != 'b') {
        return false;
    }
    const char third = folded(text[at + 2]);
    return third == 'y' || third == 's';
}

// The caller must make sure that at + search.size() fits in text, since nothing here checks it.
bool sameIgnoringCase(std::string_view text, std::size_t at, std::string_view search) {
    for (std::size_t i = 0; i < search.size(); ++i) {
        if (folded(text[at + i]) != folded(search[i])) {
            return false;
        }
    }
    return true;
}

// One of 256 bits for the anchor at `at` with the two characters after it: "IBY_D" and
// "IBY_M" differ. -1 when the text ends before them.
int anchorBit(std::string_view text, std::size_t at) {
    if (at + 5 > text.size()) {
        return -1;
    }
    const unsigned y = folded(text[at + 2]) == 'y' ? 1u : 0u;
    const auto fourth = static_cast<unsigned char>(folded(text[at + 3]));
    const auto fifth = static_cast<unsigned char>(folded(text[at + 4]));
    // For "IBY_D", '_' is 95 and 'd' is 100, so ((95*31+100)*2+1)&255 = 6091&255 = 203, which is
    // word 3, bit 11.
    return static_cast<int>(((fourth * 31u + fifth) * 2u + y) & 255u);
}

}  // namespace

SearchAnchor anchorOf(std::string_view search) {
    for (std::size_t at = 0; at + 3 <= search.size(); ++at) {
        if (folded(search[at]) == 'i' && anchorAt(search, at)) {
            return {at, anchorBit(search, at)};
        }
    }
    return {};
}

void RenameAnchors::take(std::string_view line) {
    line_ = line;
    count_ = 0;
    overflow_ = false;
    bits_.fill(0);
    // Places are kept as 32-bit values. A longer line overflows, and firstPlace then gives 0, so
    // every rename scans it.
    if (line.size() > UINT32_MAX) {
        overflow_ = true;
        return;
    }
    const char* const start = line.data();
    // There is one pass per case of the first letter, so places_ is not in line order;
    // firstStanding checks all of them.
    for (const char letter : {'I', 'i'}) {
        for (std::size_t at = 0; at < line.size();) {
            const void* found = std::memchr(start + at, letter, line.size() - at);
            if (found == nullptr) {
                break;
            }
            at = static_cast<std::size_t>(static_cast<const char*>(found) - start);
            if (anchorAt(line, at)) {
                if (count_ == capacity) {
                    overflow_ = true;
                    return;
                }
                places_[count_++] = static_cast<std::uint32_t>(at);
                const int bit = anchorBit(line, at);
                if (bit >= 0) {
                    bits_[static_cast<unsigned>(bit) >> 6] |= std::uint64_t{1} << (bit & 63);
                }
            }
            ++at;
        }
    }
}

std::size_t RenameAnchors::firstStanding(std::string_view search, std::size_t anchor) const {
    std::size_t first = std::string_view::npos;
    // A place p gives a start at p - anchor: with anchor 2 and p 10, the search text is compared
    // at 8. The least start that fits and matches wins.
    for (std::size_t i = 0; i < count_; ++i) {
        const std::size_t place = places_[i];
        if (place >= anchor && place - anchor < first &&
            place - anchor + search.size() <= line_.size() &&
            sameIgnoringCase(line_, place - anchor, search)) {
            first = place - anchor;
        }
    }
    return first;
}

}  // namespace vornick
