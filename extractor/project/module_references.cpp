/*
 * Finds the addresses of the module's rack and slot left in the project text, one line at a time.
 * line passes over the text of comment elements, carrying a comment left open across lines in
 * inComment_, and hands each stretch between comments to scan. scan matches an area prefix, the
 * rack number, the slot number and the rest of the address. Lines must come in file order, as the
 * comment state depends on the lines before.
 */
#include "extractor/project/module_references.h"

namespace extractor {

namespace {

constexpr std::string_view commentOpen = "<comment>";
constexpr std::string_view commentClose = "</comment>";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isAddressCharacter(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '_';
}

// The number written at `at`, and where it ends; none without digits.
bool readNumber(std::string_view text, std::size_t& at, long& value) {
    const std::size_t start = at;
    value = 0;
    // At most nine digits are read; a longer run leaves a digit behind and fails the check below,
    // as does a run with no digits.
    while (at < text.size() && isDigit(text[at]) && at - start < 9) {
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    return at > start && (at >= text.size() || !isDigit(text[at]));
}

}  // namespace

void LeftReferenceScan::scan(std::string_view text, std::vector<std::string>& found) const {
    for (std::size_t at = text.find('%'); at != std::string_view::npos;
         at = text.find('%', at + 1)) {
        // The area: one letter of I or Q, or two of IW, QW, ID, QD, MW, MD, KW, KD, or the
        // channel CH.
        std::size_t i = at + 1;
        const char first = i < text.size() ? upper(text[i]) : '\0';
        const char second = i + 1 < text.size() ? upper(text[i + 1]) : '\0';
        const bool word = second == 'W' || second == 'D';
        // M and K need a W or D after them, so "%MX" and "%M" alone are passed over.
        if ((first == 'I' || first == 'Q' || first == 'M' || first == 'K') && word) {
            i += 2;
        } else if (first == 'C' && second == 'H') {
            i += 2;
        } else if (first == 'I' || first == 'Q') {
            i += 1;
        } else {
            continue;
        }
        long rack = 0;
        long slot = 0;
        // For rack 1 and slot 2, "%IW1.2.3" passes both checks; "%IW1.20.3" reads slot 20 and is
        // dropped, and "%IW1.2" lacks the second ".".
        if (!readNumber(text, i, rack) || rack != rack_ || i >= text.size() || text[i] != '.') {
            continue;
        }
        ++i;
        if (!readNumber(text, i, slot) || slot != slot_ || i >= text.size() || text[i] != '.') {
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && isAddressCharacter(text[end])) {
            ++end;
        }
        // Dots at the end are trimmed, so "%Q1.2.3." closing a sentence gives "%Q1.2.3"; the
        // search then goes on after the reference.
        while (end > i && text[end - 1] == '.') {
            --end;
        }
        found.emplace_back(text.substr(at, end - at));
        at = end - 1;
    }
}

std::vector<std::string> LeftReferenceScan::line(std::string_view text) {
    std::vector<std::string> found;
    // Most lines of a project name no address at all.
    if (text.find('%') == std::string_view::npos && text.find('<') == std::string_view::npos) {
        return found;
    }
    std::size_t from = 0;
    while (from < text.size()) {
        if (inComment_) {
            const std::size_t close = text.find(commentClose, from);
            if (close == std::string_view::npos) {
                // The rest of the line is comment text, and inComment_ stays set for the next
                // line.
                return found;
            }
            inComment_ = false;
            from = close + commentClose.size();
            continue;
        }
        const std::size_t open = text.find(commentOpen, from);
        scan(text.substr(from, open == std::string_view::npos ? text.size() - from : open - from),
             found);
        if (open == std::string_view::npos) {
            break;
        }
        inComment_ = true;
        from = open + commentOpen.size();
    }
    return found;
}

}  // namespace extractor
