#pragma once

// The service-file line decoder over arbitrary text, in either program's variant: its texts and
// table rules (an entry layout that carries over between records, MAP_Index numbers for words
// that open no entry) must keep every store inside the tables, a cut-short entry is never
// reported as read whole, and a refusal names a line the input has. A reading of its own below
// says which lines stand outside any record and which records do not add up (words that differ
// from their count, a head without its word count, a "#CMD#" that ends the file, words in a
// service that carries none, words that make up records without their "#CMD#"), and the decoder
// must refuse exactly those.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "svc/svc_decode_tables.h"
#include "svc/svc_file_decoder.h"
#include "svc/svc_listing_output.h"
#include "svc/svc_tables.h"

namespace svc_lines_oracle {

// The refusals that the grammar and the word counts call for.
struct Expected {
    long long lines = 0;
    long long firstStrayLine = 0;      // 0: none
    long long firstMalformedLine = 0;  // a line a record reads as a word that is not one
    // The lines a refusal names: the "#CMD#" of a record of the load code's services (or of no
    // known service) whose data words differ from its count, of a record cut before its word
    // count, of a wordless service's record that holds words, of a "#CMD#" that ends the file;
    // the first line of words that make up records without their "#CMD#".
    std::set<long long> refusedLines;
    // The "#CMD#" lines of the Initiate_ records of a configuration or a reference list: where a
    // file that ends inside what they open, or configures fewer devices than announced, is
    // refused (Tamsel).
    std::set<long long> initiateLines;
};

inline bool IsCheckedService(std::string_view digits, uint16_t code) {
    for (std::string_view checked : {"0306", "0307", "0321", "0325", "0264", "0711"}) {
        if (digits == checked) {
            return true;
        }
    }
    return svc::svcServiceIndex(code) == 0;
}

inline bool IsWordlessService(std::string_view digits) {
    return digits == "0308" || digits == "0324" || digits == "0326";
}

inline int HexDigit(char c) {
    return (c >= '0' && c <= '9')   ? c - '0'
           : (c >= 'a' && c <= 'f') ? c - 'a' + 10
           : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                    : -1;
}

// The lines of a service file. When the first line ends with carriage returns alone (CR line
// ends), every carriage return ends a line, a line feed right after one belongs to it, and what
// follows the last one is a line unless it is only Ctrl-Zs and line feeds. Otherwise lines end
// at a line feed, with the carriage returns before it (CR LF, converted twice) and after it (LF
// CR), and carriage returns left inside end lines too. A UTF-8 byte-order mark opens the first
// line; Ctrl-Zs end the last.
inline std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    const std::size_t firstEnd = text.find_first_of("\r\n");
    if (firstEnd != std::string_view::npos && text[firstEnd] == '\r') {
        const std::size_t afterRun = text.find_first_not_of('\r', firstEnd);
        if (afterRun == std::string_view::npos || text[afterRun] != '\n') {
            std::string_view first = text.substr(0, firstEnd);
            if (first.starts_with("\xEF\xBB\xBF")) {
                first.remove_prefix(3);
            }
            std::string_view rest = text.substr(firstEnd + 1);
            if (rest.empty()) {
                while (!first.empty() && (first.back() == '\r' || first.back() == '\x1A')) {
                    first.remove_suffix(1);
                }
            }
            lines.push_back(first);
            while (!rest.empty()) {
                const std::size_t cr = rest.find('\r');
                std::string_view line = rest.substr(0, cr);
                rest.remove_prefix(cr == std::string_view::npos ? rest.size() : cr + 1);
                const bool read = !line.empty();
                if (line.starts_with('\n')) {
                    line.remove_prefix(1);
                }
                if (rest.empty()) {
                    while (!line.empty() && (line.back() == '\x1A' || line.back() == '\n')) {
                        line.remove_suffix(1);
                    }
                    if (read && line.empty()) {
                        break;
                    }
                }
                lines.push_back(line);
            }
            return lines;
        }
    }
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const bool endedByLineFeed = end != std::string_view::npos;
        std::string_view chunk = text.substr(0, end);
        text.remove_prefix(endedByLineFeed ? end + 1 : text.size());
        const bool lastChunk = text.empty();
        if (first) {
            if (chunk.starts_with("\xEF\xBB\xBF")) {
                chunk.remove_prefix(3);
            }
        } else {
            const std::size_t start = chunk.find_first_not_of('\r');
            if (start == std::string_view::npos && !chunk.empty() && !endedByLineFeed) {
                break;
            }
            chunk.remove_prefix(std::min(start, chunk.size()));
        }
        first = false;
        while (!chunk.empty() && (chunk.back() == '\r' || (lastChunk && chunk.back() == '\x1A'))) {
            chunk.remove_suffix(1);
        }
        for (;;) {
            const std::size_t cr = chunk.find('\r');
            lines.push_back(chunk.substr(0, cr));
            if (cr == std::string_view::npos) {
                break;
            }
            chunk.remove_prefix(cr + 1);
        }
    }
    return lines;
}

// "#0x", four digits, "#", and a note that holds no second word and no control character but
// a tab or CR.
inline bool IsWellFormedWord(std::string_view line) {
    if (line.size() < 8 || line.substr(0, 3) != "#0x" || line[7] != '#') {
        return false;
    }
    for (std::size_t i = 3; i < 7; ++i) {
        if (HexDigit(line[i]) < 0) {
            return false;
        }
    }
    const std::string_view note = line.substr(8);
    for (char c : note) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r') {
            return false;
        }
    }
    return note.find("#0x") == note.npos && note.find("#0X") == note.npos;
}

// The Initiate_ services that open a load: the configuration, the action, signal and event
// objects, the process-data descriptions and the reference list.
inline bool IsInitiateService(std::string_view digits) {
    std::string upper(digits);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (std::string_view initiate : {"0306", "0140", "0145", "014A", "0320", "0324"}) {
        if (upper == initiate) {
            return true;
        }
    }
    return false;
}

// A known service code, a count, that many words; again; up to the last word exactly.
inline bool MakeRecords(const std::vector<uint16_t>& words) {
    std::size_t at = 0;
    while (at + 1 < words.size() && svc::svcServiceIndex(words[at]) != 0) {
        at += 2 + words[at + 1];
        if (at == words.size()) {
            return true;
        }
    }
    return false;
}

inline Expected Read(std::string_view text) {
    Expected expected;
    enum { Idle, Code, Count, Data } state = Idle;
    bool started = false;
    bool lastRecordHasCode = false;
    long long recordLine = 0;
    std::string digits;
    uint16_t code = 0;
    long long count = 0;
    long long words = 0;
    std::vector<uint16_t> extra;
    long long extraLine = 0;
    std::vector<uint16_t> leading;  // well-formed words in a row before the first "#CMD#"
    long long leadingLine = 0;
    const auto endLeading = [&] {
        if (MakeRecords(leading)) {
            expected.refusedLines.insert(leadingLine);
        }
        leading.clear();
    };
    const auto endRecord = [&] {
        if (state == Count) {
            expected.refusedLines.insert(recordLine);
        } else if (state == Data) {
            if (words > count && MakeRecords(extra)) {
                expected.refusedLines.insert(extraLine);
            } else if (words > 0 && IsWordlessService(digits)) {
                expected.refusedLines.insert(recordLine);
            } else if (words != count && IsCheckedService(digits, code)) {
                expected.refusedLines.insert(recordLine);
            }
        }
        state = Idle;
    };
    for (std::string_view line : SplitLines(text)) {
        ++expected.lines;
        // Blanks and tabs before the first "#" are indentation.
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        if (line.find('#') == std::string_view::npos) {
            endLeading();
            endRecord();
            continue;
        }
        const std::size_t close = line.find('#', 1);
        const std::string_view token =
            line.size() < 2 ? std::string_view()
                            : line.substr(1, close == line.npos ? line.npos : close - 1);
        if (token == "CMD") {
            endLeading();
            endRecord();
            state = Code;
            started = true;
            lastRecordHasCode = false;
            recordLine = expected.lines;
            continue;
        }
        const std::string_view wordDigits = token.size() > 2 ? token.substr(2, 4) : "";
        unsigned value = 0;
        for (char c : wordDigits) {
            const int digit = HexDigit(c);
            if (digit < 0) {
                break;
            }
            value = value * 16 + static_cast<unsigned>(digit);
        }
        if (state != Idle && expected.firstMalformedLine == 0 && !IsWellFormedWord(line)) {
            expected.firstMalformedLine = expected.lines;
        }
        switch (state) {
            case Idle:
                if (started && expected.firstStrayLine == 0) {
                    expected.firstStrayLine = expected.lines;
                }
                if (!started && !IsWellFormedWord(line)) {
                    endLeading();
                } else if (!started) {
                    if (leading.empty()) {
                        leadingLine = expected.lines;
                    }
                    leading.push_back(static_cast<uint16_t>(value));
                }
                break;
            case Code:
                digits = std::string(wordDigits);
                if (IsInitiateService(digits)) {
                    expected.initiateLines.insert(recordLine);
                }
                code = static_cast<uint16_t>(value);
                lastRecordHasCode = true;
                state = Count;
                break;
            case Count:
                count = value;
                words = 0;
                extra.clear();
                state = Data;
                break;
            case Data:
                if (++words > count) {
                    if (extra.empty()) {
                        extraLine = expected.lines;
                    }
                    extra.push_back(static_cast<uint16_t>(value));
                }
                break;
        }
    }
    endLeading();
    endRecord();
    if (started && !lastRecordHasCode) {
        expected.refusedLines.insert(recordLine);
    }
    return expected;
}

}  // namespace svc_lines_oracle

inline int DecodeSvcLines(const uint8_t* data, size_t size, const svc::SvcDecoderVariant& variant) {
    const auto devices = std::make_unique<svc::SvcDeviceTable>();
    const auto map = std::make_unique<svc::SvcMapTable>();
    std::ostringstream listing;
    std::ostringstream console;
    svc::SvcListingOutput out(listing, &console);
    svc::SvcFileDecoder decoder(out, {}, *devices, *map, variant);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream input(text);
    svc::decodeSvcLines(input, decoder, out);
    const svc_lines_oracle::Expected expected = svc_lines_oracle::Read(text);
    const auto mismatch = decoder.countMismatch();
    const auto malformed = decoder.malformedLine();
    const auto stray = decoder.strayWord();
    // A refusal names a line of the input.
    if ((mismatch && (mismatch->recordLine < 1 || mismatch->recordLine > expected.lines)) ||
        (malformed && (malformed->lineNumber < 1 || malformed->lineNumber > expected.lines))) {
        __builtin_trap();
    }
    // The first line a record reads as a word though it is not one is named.
    if ((malformed ? malformed->lineNumber : 0) != expected.firstMalformedLine) {
        __builtin_trap();
    }
    // The first stray word line, and only one, is named.
    if ((stray ? stray->lineNumber : 0) != expected.firstStrayLine) {
        __builtin_trap();
    }
    // A record that does not add up is refused: the first such record, or one before it that
    // ended inside an entry short of its words.
    if (!expected.refusedLines.empty() &&
        (!mismatch || mismatch->recordLine > *expected.refusedLines.begin())) {
        __builtin_trap();
    }
    // A file incomplete by its own records is refused at the Initiate_ of what is missing.
    const bool unfinishedLoad =
        mismatch && (mismatch->kind == svc::SvcMismatchKind::DevicesMissing ||
                     mismatch->kind == svc::SvcMismatchKind::LoadNotTerminated);
    if (unfinishedLoad && (!variant.refusesUnfinishedFile ||
                           !expected.initiateLines.contains(mismatch->recordLine))) {
        __builtin_trap();
    }
    // Any other refusal is a record cut inside an entry, or short of its words at the file's end.
    if (mismatch && !unfinishedLoad && !expected.refusedLines.contains(mismatch->recordLine) &&
        (mismatch->kind != svc::SvcMismatchKind::WordCount ||
         mismatch->wordsRead >= mismatch->wordCount)) {
        __builtin_trap();
    }
    if (devices->deviceCount > svc::SvcDeviceTable::maxRow ||
        map->storedCount > svc::SvcMapTable::maxRow) {
        __builtin_trap();
    }
    return 0;
}
