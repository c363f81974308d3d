#include "converter/conversion/replace_counted.h"

#include <algorithm>
#include <vector>

#include "converter/format/xef_line.h"

namespace vornick {
namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameIgnoringCase(std::string_view text, std::size_t at, std::string_view search) {
    for (std::size_t i = 0; i < search.size(); ++i) {
        if (upper(text[at + i]) != upper(search[i])) {
            return false;
        }
    }
    return true;
}

bool digitAt(std::string_view text, std::size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

bool isDigitChar(char c) {
    return c >= '0' && c <= '9';
}

bool isNameChar(char c) {
    return isDigitChar(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool occursAt(std::string_view text, std::size_t at, std::string_view search, KeyMatch matching) {
    if (at + search.size() > text.size() || !sameIgnoringCase(text, at, search)) {
        return false;
    }
    switch (matching) {
        case KeyMatch::Anywhere:
            return true;
        case KeyMatch::WholeKey:
            return isWholeKeyAt(text, at, search.size(), search);
        case KeyMatch::WholeName:
            return (at == 0 || !isNameChar(text[at - 1])) &&
                   (at + search.size() == text.size() || !isNameChar(text[at + search.size()]));
    }
    return true;
}

// Most lines hold no occurrence: the places to compare at are found with memchr, in the
// case-blind search of the project's lines; the match rule is then tested there.
std::size_t firstOccurrence(std::string_view text, std::string_view search, KeyMatch matching,
                            std::size_t from = 0) {
    for (std::size_t at = findInAnyCase(text, search, from); at != std::string_view::npos;
         at = findInAnyCase(text, search, at + 1)) {
        if (occursAt(text, at, search, matching)) {
            return at;
        }
    }
    return std::string_view::npos;
}

// Where one left-to-right pass finds its occurrences: each one found is skipped whole.
template <class Found>
void eachInOnePass(std::string_view text, std::size_t from, std::string_view search,
                   KeyMatch matching, Found&& found) {
    for (std::size_t at = firstOccurrence(text, search, matching, from);
         at != std::string_view::npos;
         at = firstOccurrence(text, search, matching, at + search.size())) {
        found(at);
    }
}

// -1 when the result would be longer than `maxLength`; the text is then left as it was.
int replaceInOnePass(std::string& text, std::string_view search, std::string_view replacement,
                     KeyMatch matching, std::size_t maxLength, std::size_t from) {
    // The places are found once and kept from call to call: no allocation per line.
    static thread_local std::vector<std::size_t> places;
    places.clear();
    eachInOnePass(text, from, search, matching, [](std::size_t at) { places.push_back(at); });
    const std::size_t occurrences = places.size();
    if (occurrences == 0) {
        return 0;
    }
    if (replacement.size() > search.size()) {
        const std::size_t growth = replacement.size() - search.size();
        if (maxLength < text.size() || (maxLength - text.size()) / growth < occurrences) {
            return -1;
        }
    }
    // The line's storage and this one take turns: no allocation once both are long enough.
    static thread_local std::string out;
    out.clear();
    out.reserve(text.size() - occurrences * search.size() + occurrences * replacement.size());
    std::size_t copied = 0;
    for (const std::size_t at : places) {
        out.append(text, copied, at - copied);
        out += replacement;
        copied = at + search.size();
    }
    out.append(text, copied, std::string::npos);
    text.swap(out);
    return static_cast<int>(occurrences);
}

// The restart rule without rescanning from the start: the text in front of the first
// occurrence holds none, and after a replacement only a match that reaches into the inserted
// text can be new. So the text moves character by character onto `done`, which never holds an
// occurrence other than, possibly, one at its end that the next character decides (a key that
// ends in a digit is not whole while a digit follows). When the end of `done` is an occurrence,
// it is dropped and the replacement is pushed back in front of the pending text, to be read
// again. Each replacement shortens the text, so the loop ends.
int replaceRestarting(std::string& text, std::string_view search, std::string_view replacement,
                      KeyMatch matching, std::size_t from) {
    const std::size_t first = firstOccurrence(text, search, matching, from);
    if (first == std::string_view::npos) {
        return 0;
    }
    // Everything in front of the first occurrence is final. The two buffers are kept from call
    // to call, so a line costs no allocation.
    static thread_local std::string done;
    static thread_local std::string pending;
    done.assign(text, 0, first);
    pending.assign(text.rbegin(), text.rend() - static_cast<std::ptrdiff_t>(first));
    int replaced = 0;
    const bool digitEnd = isDigitChar(search.back());
    const bool digitStart = isDigitChar(search.front());
    for (;;) {
        // The last character first: it differs at nearly every step.
        if (done.size() >= search.size() && upper(done.back()) == upper(search.back())) {
            const std::size_t at = done.size() - search.size();
            bool whole = sameIgnoringCase(done, at, search);
            if (whole && matching == KeyMatch::WholeKey) {
                if (digitEnd && !pending.empty() && isDigitChar(pending.back())) {
                    whole = false;
                }
                if (digitStart && at > 0 && digitAt(done, at - 1)) {
                    whole = false;
                }
            }
            if (whole && matching == KeyMatch::WholeName) {
                whole = (pending.empty() || !isNameChar(pending.back())) &&
                        (at == 0 || !isNameChar(done[at - 1]));
            }
            if (whole) {
                done.resize(at);
                pending.append(replacement.rbegin(), replacement.rend());
                ++replaced;
                continue;
            }
        }
        if (pending.empty()) {
            break;
        }
        done.push_back(pending.back());
        pending.pop_back();
    }
    text.swap(done);
    return replaced;
}

// Whether some occurrence of `search` could take in characters of an inserted `replacement`:
// whether, at some overlap, the two agree on every character they share.
bool canJoin(std::string_view search, std::string_view replacement) {
    const auto m = static_cast<std::ptrdiff_t>(search.size());
    const auto r = static_cast<std::ptrdiff_t>(replacement.size());
    // `shift`: where the search text starts, counted from the replacement's first character.
    for (std::ptrdiff_t shift = 1 - m; shift < r; ++shift) {
        bool agree = true;
        for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(0, shift);
             agree && j < std::min(r, shift + m); ++j) {
            agree = upper(replacement[static_cast<std::size_t>(j)]) ==
                    upper(search[static_cast<std::size_t>(j - shift)]);
        }
        if (agree) {
            return true;
        }
    }
    return false;
}

// Whether the restart rule gives what one left-to-right pass gives. It does when no occurrence
// can take in a character of an inserted replacement, and when the ends of a replacement judge
// the neighbours of the occurrences around it (a whole key's digits, a whole name's letters) as
// the ends of the text it replaced did.
bool restartIsOnePass(std::string_view search, std::string_view replacement, KeyMatch matching) {
    if (canJoin(search, replacement)) {
        return false;
    }
    switch (matching) {
        case KeyMatch::Anywhere:
            return true;
        case KeyMatch::WholeKey:
            return (!isDigitChar(search.back()) ||
                    isDigitChar(replacement.front()) == isDigitChar(search.front())) &&
                   (!isDigitChar(search.front()) ||
                    isDigitChar(replacement.back()) == isDigitChar(search.back()));
        case KeyMatch::WholeName:
            return isNameChar(replacement.front()) == isNameChar(search.front()) &&
                   isNameChar(replacement.back()) == isNameChar(search.back());
    }
    return false;
}

}  // namespace

bool replaceAllCounted(std::string& text, std::string_view search, std::string_view replacement,
                       int& replacementCount, KeyMatch matching, std::size_t maxLength,
                       std::size_t from) {
    if (search.empty()) {
        return true;
    }
    if (replacement.size() < search.size() &&
        (replacement.empty() || !restartIsOnePass(search, replacement, matching))) {
        replacementCount += replaceRestarting(text, search, replacement, matching, from);
        return true;
    }
    const int replaced = replaceInOnePass(text, search, replacement, matching, maxLength, from);
    if (replaced < 0) {
        return false;
    }
    replacementCount += replaced;
    return true;
}

}  // namespace vornick
