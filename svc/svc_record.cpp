#include "svc/svc_record.h"

#include <algorithm>

#include "parsers/hex_digit.h"

namespace svc {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// What may end the file's last line: old DOS tools close a text file with a Ctrl-Z, more than
// one in files they joined, and an editor may put a line end after it.
constexpr const char* kLastLineEnd = "\r\x1A";

// Reads the leading hexadecimal digits, so "#0x1#" is 1 and a word with no digit at all is 0.
uint16_t leadingHexValue(std::string_view digits) {
    unsigned value = 0;
    for (char c : digits) {
        const int digit = parsers::HexDigitValue(c);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<uint16_t>(value);
}

// Blanks and tabs before the first "#": an indented line reads as the same line unindented.
std::string_view withoutIndentation(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view() : line.substr(start);
}

}  // namespace

SvcLine classifySvcLine(std::string_view line) {
    SvcLine result;
    line = withoutIndentation(line);
    if (line.find('#') == std::string_view::npos) {
        return result;
    }
    // The search for the closing "#" starts at the second character, so a line with a blank
    // before its first "#" yields an empty token rather than skipping ahead.
    const std::size_t tokenEnd = line.find('#', 1);
    const std::string_view token =
        line.substr(std::min<std::size_t>(1, line.size()),
                    tokenEnd == std::string_view::npos ? std::string_view::npos : tokenEnd - 1);
    if (token == "CMD") {
        result.kind = SvcLineKind::RecordStart;
        return result;
    }
    result.kind = SvcLineKind::Word;
    const std::string_view digits = token.substr(std::min<std::size_t>(2, token.size()), 4);
    result.digits = std::string(digits);
    result.value = leadingHexValue(digits);
    return result;
}

bool isWellFormedWordLine(std::string_view line) {
    line = withoutIndentation(line);
    if (line.size() < 8 || line.substr(0, 3) != "#0x" || line[7] != '#') {
        return false;
    }
    for (std::size_t i = 3; i < 7; ++i) {
        if (parsers::HexDigitValue(line[i]) < 0) {
            return false;
        }
    }
    // A note may follow the closing "#"; a second word may not: two word lines joined where a
    // line end was lost would lose one of them.
    // Nor a control character other than a tab: a NUL is no text, and a Ctrl-Z before the last
    // line is where old DOS tools joined another file on.
    const std::string_view note = line.substr(8);
    for (char c : note) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r') {
            return false;
        }
    }
    return note.find("#0x") == std::string_view::npos && note.find("#0X") == std::string_view::npos;
}

bool SvcLineSource::next(std::string& line) {
    if (pieceAt_ != std::string::npos) {
        return nextPiece(line);
    }
    if (pendingEmptyLines_ > 0) {
        --pendingEmptyLines_;
        line.clear();
        return true;
    }
    if (atStart_) {
        atStart_ = false;
        return firstLine(line);
    }
    if (crLineEnds_) {
        return nextCrLine(line);
    }
    if (!std::getline(in_, line)) {
        return false;
    }
    const bool endedByLineFeed = !in_.eof();
    const bool lastLine = !endedByLineFeed || in_.peek() == std::char_traits<char>::eof();
    // In a file of LF CR line ends the carriage returns after a line feed close the line before.
    const std::size_t start = line.find_first_not_of('\r');
    if (start == std::string::npos && !line.empty() && !endedByLineFeed) {
        return false;  // the last line end's carriage return: no line follows it
    }
    line.erase(0, start == std::string::npos ? line.size() : start);
    // The file's last line, with or without its line end, drops its Ctrl-Zs with the carriage
    // returns: nothing follows them. A Ctrl-Z on any line before it is the line's own.
    const char* const dropped = lastLine ? kLastLineEnd : "\r";
    line.erase(line.find_last_not_of(dropped) + 1);  // npos + 1: the whole line
    if (line.find('\r') == std::string::npos) {
        return true;
    }
    // A carriage return left inside a line ends it too, as an editor shows it.
    pieces_ = std::move(line);
    pieceAt_ = 0;
    return nextPiece(line);
}

// The first line end tells the file's form: a line feed, with or without carriage returns
// before it, or carriage returns alone (a file saved with CR line ends), whose lines are then
// read one at a time as the others are.
bool SvcLineSource::firstLine(std::string& line) {
    using Traits = std::char_traits<char>;
    std::streambuf* const buffer = in_.rdbuf();
    line.clear();
    Traits::int_type c = buffer->sbumpc();
    for (; !Traits::eq_int_type(c, Traits::eof()) && c != '\n' && c != '\r'; c = buffer->sbumpc()) {
        line.push_back(Traits::to_char_type(c));
    }
    const bool atEnd = Traits::eq_int_type(c, Traits::eof());
    if (atEnd && line.empty()) {
        in_.setstate(std::ios::eofbit | std::ios::failbit);
        return false;
    }
    if (line.starts_with(kUtf8ByteOrderMark)) {
        line.erase(0, kUtf8ByteOrderMark.size());
    }
    if (c == '\r') {
        int carriageReturns = 1;
        while (buffer->sgetc() == '\r') {
            buffer->sbumpc();
            ++carriageReturns;
        }
        if (buffer->sgetc() == '\n') {
            buffer->sbumpc();  // CR LF, or CR CR LF in a file converted twice
        } else {
            crLineEnds_ = true;  // each further carriage return ends an empty line
            pendingEmptyLines_ = carriageReturns - 1;
        }
    }
    const bool lastLine =
        atEnd || (pendingEmptyLines_ == 0 && Traits::eq_int_type(buffer->sgetc(), Traits::eof()));
    if (atEnd) {
        in_.setstate(std::ios::eofbit);
    }
    if (lastLine) {
        line.erase(line.find_last_not_of(kLastLineEnd) + 1);
    }
    return true;
}

bool SvcLineSource::nextCrLine(std::string& line) {
    if (!std::getline(in_, line, '\r')) {
        return false;
    }
    const bool read = !line.empty();
    // A line feed after the carriage return: a CR LF line end among CR ones.
    if (line.starts_with('\n')) {
        line.erase(0, 1);
    }
    const bool lastLine = in_.eof() || in_.peek() == std::char_traits<char>::eof();
    if (lastLine) {
        line.erase(line.find_last_not_of("\x1A\n") + 1);
        if (read && line.empty()) {
            return false;  // the end mark of old DOS tools, or a line feed, after the last line
        }
    }
    return true;
}

bool SvcLineSource::nextPiece(std::string& line) {
    const std::size_t end = pieces_.find('\r', pieceAt_);
    if (end == std::string::npos) {
        line.assign(pieces_, pieceAt_);
        pieceAt_ = std::string::npos;
    } else {
        line.assign(pieces_, pieceAt_, end - pieceAt_);
        pieceAt_ = end + 1;
    }
    return true;
}

bool svcTextIsUtf16(std::istream& in) {
    const std::istream::pos_type start = in.tellg();
    char head[2] = {};
    in.read(head, 2);
    const bool readTwo = in.gcount() == 2;
    in.clear();
    in.seekg(start);
    if (!readTwo) {
        return false;
    }
    const auto first = static_cast<unsigned char>(head[0]);
    const auto second = static_cast<unsigned char>(head[1]);
    const bool byteOrderMark =
        (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF);
    // Single-byte text holds no NUL; UTF-16 without its mark has one in every ASCII letter.
    const bool oneNul = (first == 0) != (second == 0);
    return byteOrderMark || oneNul;
}

SvcLineEvent SvcRecordReader::feed(std::string_view line) {
    SvcLine cut = classifySvcLine(line);
    SvcLineEvent event;
    switch (cut.kind) {
        case SvcLineKind::Separator:
            state_ = State::Idle;
            event.step = SvcStep::Separator;
            return event;
        case SvcLineKind::RecordStart:
            state_ = State::ServiceCode;
            event.step = SvcStep::RecordStart;
            return event;
        case SvcLineKind::Word:
            break;
    }
    event.value = cut.value;
    event.digits = std::move(cut.digits);
    switch (state_) {
        case State::Idle:
            event.step = SvcStep::StrayWord;
            break;
        case State::ServiceCode:
            event.step = SvcStep::ServiceCode;
            state_ = State::WordCount;
            break;
        case State::WordCount:
            event.step = SvcStep::WordCount;
            dataWordNumber_ = 0;
            state_ = State::DataWords;
            break;
        case State::DataWords:
            event.step = SvcStep::DataWord;
            event.dataWordNumber = ++dataWordNumber_;
            break;
    }
    return event;
}

std::vector<SvcRecord> readSvcRecords(std::istream& in) {
    std::vector<SvcRecord> records;
    SvcRecordReader reader;
    SvcLineSource lines(in);
    std::string line;
    while (lines.next(line)) {
        const SvcLineEvent event = reader.feed(line);
        switch (event.step) {
            case SvcStep::RecordStart:
                records.emplace_back();
                break;
            case SvcStep::ServiceCode:
                records.back().hasServiceCode = true;
                records.back().serviceCode = event.value;
                records.back().codeDigits = event.digits;
                break;
            case SvcStep::WordCount:
                records.back().hasWordCount = true;
                records.back().wordCount = event.value;
                break;
            case SvcStep::DataWord:
                records.back().dataWords.push_back(event.value);
                break;
            case SvcStep::Separator:
            case SvcStep::StrayWord:
                break;
        }
    }
    return records;
}

}  // namespace svc
