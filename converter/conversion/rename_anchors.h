#pragma once

// A quick test of whether a rename's search text can occur in a line before the rename scans for
// it. Nearly every line of a project holds none of the names the rewrite renames, and the half
// that hold one hold few: scanning each line once per rename is what a large project's conversion
// spends its time on. Every search text but a device variable's own name holds "IBY" or "IBS"
// (any letter case, as the renames compare): the line's places of these letters are found once,
// with memchr, and a search text can occur only with its own "IBY" or "IBS" on one of them. The
// test compares there and so is exact: it never lets through a line the rename would not change
// nor skips one it would.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vornick {

// Where a search text holds its first "IBY" or "IBS" (`at`, or `noAnchor` for one without: that
// text is always scanned for), and the bit of those letters and the two after them (-1 when the
// text ends before), which the line must have among its own for the text to occur.
inline constexpr std::size_t noAnchor = std::string_view::npos;
struct SearchAnchor {
    std::size_t at = noAnchor;
    int bit = -1;
};
SearchAnchor anchorOf(std::string_view search);

class RenameAnchors {
  public:
    explicit RenameAnchors(std::string_view line) { take(line); }

    // Takes the places of `line`, forgetting those of the line before.
    void take(std::string_view line);

    // Where `search`, whose anchor is `anchor`, first stands in the line taken last: no
    // occurrence starts before it; npos when there is none. 0 for a search text that is always
    // scanned for. Inline: the letters' bit turns nearly every rename away at once.
    std::size_t firstPlace(std::string_view search, const SearchAnchor& anchor) const {
        if (anchor.at == noAnchor || overflow_) {
            return 0;
        }
        if (anchor.bit >= 0 &&
            (bits_[static_cast<unsigned>(anchor.bit) >> 6] >> (anchor.bit & 63) & 1) == 0) {
            return std::string_view::npos;
        }
        return firstStanding(search, anchor.at);
    }

    bool mayHold(std::string_view search, const SearchAnchor& anchor) const {
        return firstPlace(search, anchor) != std::string_view::npos;
    }

    // Whether the line holds no "IBY" and no "IBS" at all.
    bool none() const { return count_ == 0 && !overflow_; }

  private:
    std::size_t firstStanding(std::string_view search, std::size_t anchor) const;

    // A line with more places than this is scanned for every rename, as before.
    static constexpr std::size_t capacity = 64;
    std::string_view line_;
    std::array<std::uint32_t, capacity> places_{};
    std::array<std::uint64_t, 4> bits_{};  // of the places' letters and the two after them
    std::size_t count_ = 0;
    bool overflow_ = false;
};

}  // namespace vornick
