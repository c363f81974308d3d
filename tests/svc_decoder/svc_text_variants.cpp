/*
 * Builds variants of a service file's text for tests that decode each one: copies with one word
 * line doubled or one line deleted, copies cut short after every line and after every byte around
 * chosen record heads, and a list of changes the decoder must read as the same records. Most
 * changes work on CR LF lines: crlfSplit breaks svcText's output into lines, the vector is
 * changed, and crlfJoin puts the text back together with CR LF after every line. Each variant
 * carries a name for the failure message and, where set, how many records it should yield.
 * countContaining counts matching lines of decoded output.
 */
#include "svc_text_variants.h"

#include <cctype>

namespace svc::testing {

// Splits only at CR LF, so a lone CR or LF stays inside its line; a last line without CR LF is
// kept, but a text ending in CR LF gives no empty last line. "a\r\n\r\nb" gives "a", "", "b", and
// an empty text gives no lines.
std::vector<std::string> crlfSplit(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos;
         end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

// Every line gets CR LF, the last one included, so joining a split text restores any text that
// ends in CR LF and adds one to a text that does not.
std::string crlfJoin(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

namespace {

// Every line that holds "#" changed by `change`.
template <typename Change>
std::string withWordLines(const std::string& text, Change change) {
    // Lines holding '#' are the word lines and "#CMD#" lines; the empty separator lines are left
    // as they were.
    std::vector<std::string> lines = crlfSplit(text);
    for (std::string& line : lines) {
        if (line.find('#') != std::string::npos) {
            change(line);
        }
    }
    return crlfJoin(lines);
}

// Each search starts past the text just put in, so a replacement that holds `from` is not replaced
// again: "\r\n" to "\r\r\n" turns "a\r\nb" into "a\r\r\nb" once.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

std::vector<TextVariant> eachWordLineDuplicated(const std::string& text) {
    const std::vector<std::string> lines = crlfSplit(text);
    std::vector<TextVariant> variants;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find('#') == std::string::npos) {
            continue;
        }
        std::vector<std::string> changed = lines;
        // Putting the copy before line i gives the same text as after it; one variant per line
        // holding '#', named by its number counted from one.
        changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(i), lines[i]);
        variants.push_back(
            {"line " + std::to_string(i + 1) + " " + lines[i] + " twice", crlfJoin(changed)});
    }
    return variants;
}

std::vector<TextVariant> eachLineDeleted(const std::string& text) {
    const std::vector<std::string> lines = crlfSplit(text);
    std::vector<TextVariant> variants;
    // Every line, empty ones included, is dropped in turn, one variant each.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> changed = lines;
        changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(i));
        variants.push_back(
            {"line " + std::to_string(i + 1) + " \"" + lines[i] + "\" lost", crlfJoin(changed)});
    }
    return variants;
}

namespace {

// The bytes of svcText(records) that hold its first `count` records.
std::size_t wholeRecordsEnd(const std::vector<Record>& records, std::size_t count) {
    // The text of the first `count` records is a byte prefix of the whole text, so its size is the
    // offset where record count - 1 ends.
    return svcText(std::vector<Record>(records.begin(),
                                       records.begin() + static_cast<std::ptrdiff_t>(count)))
        .size();
}

// CR and LF get names so that a variant's name prints readably.
std::string byteName(char c) {
    return c == '\r' ? "CR" : c == '\n' ? "LF" : std::string(1, c);
}

}  // namespace

std::vector<TextVariant> eachCut(const std::vector<Record>& records,
                                 const std::vector<std::size_t>& heads) {
    const std::string text = svcText(records);
    // A cut after the last line of record k - 1 or in the two empty lines after it keeps k
    // records whole; one in the empty lines before the first record keeps none.
    const auto wholeRecordsKept = [&](std::size_t cutEnd) -> std::optional<std::size_t> {
        // Counts are tried from 0 up and the first match wins: the cut must end at most four bytes
        // past the end of `kept` records, and those bytes must be a prefix of "\r\n\r\n". With
        // records ending at byte 100, cut ends 100 to 104 keep them whole, while 105 reaches into
        // "#CMD#" and matches no count.
        for (std::size_t kept = 0; kept <= records.size(); ++kept) {
            const std::size_t end = wholeRecordsEnd(records, kept);
            if (cutEnd >= end && cutEnd <= end + 4 &&
                text.compare(end, cutEnd - end, "\r\n\r\n", 0, cutEnd - end) == 0) {
                return kept;
            }
        }
        return std::nullopt;
    };
    const auto cutAfter = [&](std::size_t at, std::string name) {
        // Keeps bytes 0 through `at`, so the cut ends at at + 1; the record count stays 0 here,
        // and the whole-record count is empty for a cut inside a record.
        return TextVariant{std::move(name), text.substr(0, at + 1), 0, wholeRecordsKept(at + 1)};
    };
    std::vector<TextVariant> variants;
    long long line = 0;
    // One cut right after each LF, the lines numbered from one in the variant names.
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', end + 1)) {
        variants.push_back(cutAfter(end, "cut after line " + std::to_string(++line)));
    }
    for (std::size_t head : heads) {
        // The two empty lines after the records before `head` take four bytes, so start is the
        // first "#" of that record's "#CMD#".
        const std::size_t start = wholeRecordsEnd(records, head) + 4;  // "#CMD#" of the record
        const std::size_t wordCountEnd = start + 7 + 10 + 10 - 1;
        // start - 5 is the LF ending the previous record's last line; with "#CMD#" at byte 104 the
        // cuts fall after bytes 99 to 130.
        for (std::size_t at = start - 5; at <= wordCountEnd; ++at) {
            variants.push_back(cutAfter(at, "cut after byte " + std::to_string(at) + " (" +
                                                byteName(text[at]) + ") around record " +
                                                std::to_string(head) + "'s head"));
        }
    }
    return variants;
}

std::string packedText(const std::vector<Record>& records) {
    std::vector<std::string> lines = crlfSplit(svcText(records));
    // Drops every empty line, those before the first record included, so records follow each other
    // directly.
    std::erase(lines, std::string());
    return crlfJoin(lines);
}

std::vector<TextVariant> harmlessVariants(const std::vector<Record>& records) {
    const std::string plain = svcText(records);
    const std::string packed = packedText(records);
    const std::string lfPlain = replaced(plain, "\r\n", "\n");
    std::vector<Record> withUnknown = records;
    // The unknown record goes in after the first, so `records` needs at least one; that variant
    // expects one record more.
    withUnknown.insert(withUnknown.begin() + 1, Record{0x0999, {0x0001, 0x0002}, {}});
    std::vector<TextVariant> variants = {
        {"the file as written", plain},
        {"blanks after the closing #", withWordLines(plain, [](std::string& l) { l += "  "; })},
        {"a tab after the closing #", withWordLines(plain, [](std::string& l) { l += '\t'; })},
        {"CR CR LF line ends", replaced(plain, "\r\n", "\r\r\n")},
        {"lower-case digits", withWordLines(plain,
                                            [](std::string& l) {
                                                // "#CMD#" is kept as written; only the word lines
                                                // are lowered.
                                                if (l != "#CMD#") {
                                                    for (char& c : l) {
                                                        c = static_cast<char>(std::tolower(
                                                            static_cast<unsigned char>(c)));
                                                    }
                                                }
                                            })},
        {"no line end after the last line", plain.substr(0, plain.size() - 2)},
        {"no empty lines between the records", packed},
        {"LF line ends", lfPlain},
        {"a byte-order mark before the first #CMD#", "\xEF\xBB\xBF" + packed},
        {"a byte-order mark before an empty first line", "\xEF\xBB\xBF" + plain},
        {"notes before the first record",
         "Plant line 2, exported 2021-03-04\r\n#0x1# notes\r\n" + plain},
        {"blanks and a tab on the empty lines", replaced(plain, "\r\n\r\n", "\r\n  \t\r\n")},
        {"text between the records", replaced(plain, "\r\n\r\n#CMD#", "\r\n; next\r\n#CMD#")},
        {"empty lines after the last record", plain + "\r\n\r\n"},
        {"a record of a service nobody knows, whole", svcText(withUnknown), records.size() + 1},
        {"LF line ends, no empty lines", replaced(packed, "\r\n", "\n")},
        // Old DOS tools end a text file with a Ctrl-Z.
        {"a Ctrl-Z right after the last #", plain.substr(0, plain.size() - 2) + "\x1A"},
        {"a Ctrl-Z after the last line end", plain + "\x1A"},
        {"a Ctrl-Z after the last # of a file of LF lines",
         lfPlain.substr(0, lfPlain.size() - 1) + "\x1A"},
        // Files joined by such tools end in more than one; an editor adds a line end after it.
        {"two Ctrl-Z right after the last #", plain.substr(0, plain.size() - 2) + "\x1A\x1A"},
        {"a Ctrl-Z and a line end after the last #",
         plain.substr(0, plain.size() - 2) + "\x1A\r\n"},
        {"a Ctrl-Z and a line end after the last # of a file of LF lines",
         lfPlain.substr(0, lfPlain.size() - 1) + "\x1A\n"},
        {"a Ctrl-Z after the last # of a file without empty lines",
         packed.substr(0, packed.size() - 2) + "\x1A"},
        // Other line ends: old Macintosh editors end lines with CR alone, some tools with LF CR.
        {"CR line ends", replaced(plain, "\r\n", "\r")},
        {"CR line ends, no empty lines", replaced(packed, "\r\n", "\r")},
        {"LF CR line ends", replaced(plain, "\r\n", "\n\r")},
        {"LF CR line ends, no empty lines", replaced(packed, "\r\n", "\n\r")},
        {"every line indented", withWordLines(plain, [](std::string& l) { l.insert(0, "    "); })},
        {"every line indented with a tab",
         withWordLines(plain, [](std::string& l) { l.insert(0, "\t"); })},
        // The token ends at the second "#": what follows it is a note.
        {"a note after every word", withWordLines(plain,
                                                  [](std::string& l) {
                                                      // A note goes on word lines only; "#CMD#" stays
                                                      // bare.
                                                      if (l != "#CMD#") {
                                                          l += "  ; word";
                                                      }
                                                  })},
        // A "#CMD#" written twice loses nothing: the second one opens the record.
        {"every #CMD# twice", replaced(plain, "#CMD#\r\n", "#CMD#\r\n#CMD#\r\n")},
        {"every #CMD# twice, no empty lines", replaced(packed, "#CMD#\r\n", "#CMD#\r\n#CMD#\r\n")},
    };
    // Variants left with 0 by their initializer expect as many records as were written.
    for (TextVariant& variant : variants) {
        if (variant.records == 0) {
            variant.records = records.size();
        }
    }
    return variants;
}

// Counts lines, not occurrences: a line holding `text` twice counts once.
std::size_t countContaining(const std::vector<std::string>& lines, const std::string& text) {
    std::size_t count = 0;
    for (const std::string& line : lines) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

}  // namespace svc::testing
