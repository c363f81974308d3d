/*
 * Reads the rack, slot, channel and node of a communication address in two ways. parseCommAddress
 * is lenient: it fills the fields it reaches and leaves 999 in the rest. readAddressArgument is
 * strict: it accepts only ADDR of one string literal with blanks and comments around it, and
 * readAddressLiteral then splits that literal into exactly four numeric parts. Both read a node
 * written "SYS", in any letter case, as 254.
 */
#include "extractor/rewrite/comm_address.h"

#include "extractor/project/code_literals.h"
#include "extractor/project/line_text.h"

namespace extractor {

namespace {

constexpr int sysNode = 254;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Behind the blanks and comments from `at` on.
std::size_t skipBlanksAndComments(std::string_view text, std::size_t at) {
    // A span that skipLiteralOrComment moves past is skipped only when it starts with '(', so a
    // comment is passed over while a string literal stops the walk like any other character. The
    // result is text.size() when only blanks and comments remain.
    while (at < text.size()) {
        if (isBlank(text[at])) {
            ++at;
        } else if (const std::size_t behind = skipLiteralOrComment(text, at);
                   behind != at && text[at] == '(') {
            at = behind;
        } else {
            break;
        }
    }
    return at;
}

// One part of the literal: a number with blanks around it.
std::optional<int> readPart(std::string_view part) {
    // Accepts digits with optional blanks on either side and nothing else: " 12 " gives 12, while
    // "", "1 2", "-1" or "SYS" give none, which lets the caller try "SYS" for the node.
    std::size_t at = 0;
    while (at < part.size() && isBlank(part[at])) {
        ++at;
    }
    const std::size_t digits = at;
    while (at < part.size() && isDigit(part[at])) {
        ++at;
    }
    if (at == digits) {
        return std::nullopt;
    }
    const long value = leadingNumber(part.substr(digits, at - digits));
    while (at < part.size() && isBlank(part[at])) {
        ++at;
    }
    if (at != part.size()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Exactly three letters with case ignored, so " SYS" with a blank does not match.
bool isSys(std::string_view part) {
    return part.size() == 3 && (part[0] == 'S' || part[0] == 's') &&
           (part[1] == 'Y' || part[1] == 'y') && (part[2] == 'S' || part[2] == 's');
}

}  // namespace

CommAddress parseCommAddress(std::string_view text) {
    // Each field stops at the next dot and is read by leadingNumber, and parsing ends at the first
    // missing dot. "0.2" gives rack 0 and slot 2 with channel and node left at 999; "0.2.0.SYS"
    // gives node 254.
    CommAddress address;
    const std::size_t first = text.find('.');
    address.rack = static_cast<int>(leadingNumber(text.substr(0, first)));
    if (first == std::string_view::npos) {
        return address;
    }
    const std::size_t second = text.find('.', first + 1);
    address.slot = static_cast<int>(leadingNumber(text.substr(first + 1, second - first - 1)));
    if (second == std::string_view::npos) {
        return address;
    }
    const std::size_t third = text.find('.', second + 1);
    address.channel = static_cast<int>(leadingNumber(text.substr(second + 1, third - second - 1)));
    if (third == std::string_view::npos) {
        return address;
    }
    const std::string_view node = text.substr(third + 1);
    address.node = isSys(node) ? sysNode : static_cast<int>(leadingNumber(node));
    return address;
}

std::optional<CommAddress> readAddressLiteral(std::string_view literal) {
    int fields[4] = {};
    std::size_t start = 0;
    for (int k = 0; k < 4; ++k) {
        const std::size_t dot = literal.find('.', start);
        // A dot must follow each of the first three parts and none may follow the fourth: "0.2.0"
        // fails at k = 2 and "0.2.0.5.1" at k = 3.
        if ((k < 3) == (dot == std::string_view::npos)) {
            return std::nullopt;  // fewer or more than four parts
        }
        const std::string_view part =
            literal.substr(start, dot == std::string_view::npos ? literal.npos : dot - start);
        const std::optional<int> number = readPart(part);
        if (number) {
            fields[k] = *number;
        } else if (k == 3 && isSys(part)) {
            fields[k] = sysNode;
        } else {
            return std::nullopt;
        }
        start = dot + 1;
    }
    return CommAddress{fields[0], fields[1], fields[2], fields[3]};
}

std::optional<AddressArgument> readAddressArgument(std::string_view argument) {
    const std::size_t at = skipBlanksAndComments(argument, 0);
    if (argument.size() - at < 4) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        // Clearing bit 0x20 folds lower-case letters onto upper case, so "addr" and "Addr" match.
        if ((argument[at + i] & ~0x20) != "ADDR"[i]) {
            return std::nullopt;
        }
    }
    std::size_t i = skipBlanksAndComments(argument, at + 4);
    if (i >= argument.size() || argument[i] != '(') {
        return std::nullopt;
    }
    const std::size_t quote = skipBlanksAndComments(argument, i + 1);
    if (quote >= argument.size() || argument[quote] != '\'') {
        return std::nullopt;
    }
    const std::size_t behind = skipLiteralOrComment(argument, quote);
    if (behind - quote < 2 || argument[behind - 1] != '\'') {
        return std::nullopt;  // the literal does not end
    }
    const std::string_view literal = argument.substr(quote + 1, behind - quote - 2);
    i = skipBlanksAndComments(argument, behind);
    if (i >= argument.size() || argument[i] != ')') {
        return std::nullopt;
    }
    const std::size_t end = i + 1;
    if (skipBlanksAndComments(argument, end) != argument.size()) {
        return std::nullopt;
    }
    const std::optional<CommAddress> address = readAddressLiteral(literal);
    if (!address) {
        return std::nullopt;
    }
    return AddressArgument{at, end, *address};
}

}  // namespace extractor
