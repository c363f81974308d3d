#pragma once

// Service files changed the ways a file changes on its way to the user: one line written twice
// or lost, and the harmless variations that editors, mail and other tools bring in.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "svc_builder.h"

namespace svc::testing {

struct TextVariant {
    std::string name;
    std::string text;
    std::size_t records = 0;  // harmlessVariants: the records it holds
    // A cut between two records (right after a record's last line or in the empty lines after
    // it, or in the empty lines before the first): the records it keeps whole. Such a file is
    // the file of those records; nothing in the grammar tells it from one written so.
    std::optional<std::size_t> wholeRecordsKept{};
};

// The lines of `lines` that hold `text`.
std::size_t countContaining(const std::vector<std::string>& lines, const std::string& text);

// The lines of a text of CR LF lines, and the text of lines again.
std::vector<std::string> crlfSplit(const std::string& text);
std::string crlfJoin(const std::vector<std::string>& lines);

// `text` (CR LF lines, as svcText writes it) with one line holding "#" written twice, for each
// such line in turn.
std::vector<TextVariant> eachWordLineDuplicated(const std::string& text);

// `text` with one line left out, for each line in turn.
std::vector<TextVariant> eachLineDeleted(const std::string& text);

// svcText(records) cut short as an interrupted copy, or a file saved while it was written,
// leaves it: after each of its lines (the line end kept), and after each byte of the heads of
// records `heads` (from the line end of the record before to the line end of the word count).
// A cut between two records says which records it keeps whole.
std::vector<TextVariant> eachCut(const std::vector<Record>& records,
                                 const std::vector<std::size_t>& heads);

// svcText(records) without the empty lines between the records.
std::string packedText(const std::vector<Record>& records);

// svcText(records) changed in ways that leave every record as it is: blanks, a tab or a stray
// CR after the words, lower-case digits, no line end after the last line, no empty lines
// between the records, a UTF-8 byte-order mark before the first "#CMD#", notes before the first
// record, text or blanks on the lines between records, a record of a service nobody knows
// whose words make up its count, Ctrl-Zs at the very end (with a line end after them, too) and
// "#CMD#" lines written twice.
std::vector<TextVariant> harmlessVariants(const std::vector<Record>& records);

}  // namespace svc::testing
