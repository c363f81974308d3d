#include "extractor/loop/module_config_reader.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "extractor/project/line_text.h"
#include "extractor/project/topo_address.h"
#include "parsers/file_name.h"
#include "parsers/hex_digit.h"
#include "toolshell/element_attributes.h"

namespace extractor {

namespace {

// Values above any word or count: a longer run of digits is held here instead of overflowing.
constexpr long valueCeiling = 999999999;

// A configuration cell's value as an XML parser reads the cell: its "value" attribute in
// either quote, with blanks around "=" and the value, its hexadecimal digits behind "0x". A
// line whose value attribute is not found, or holds no "0x", is read as before: the digits from
// the third character behind the line's first double quote.
long cellValue(std::string_view line) {
    const std::optional<toolshell::AttributeValueSpan> span =
        toolshell::findAttribute(line, "value");
    if (!span) {
        return configurationValue(line);
    }
    std::string_view value = line.substr(span->at, span->length);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
        value.remove_prefix(1);
    }
    if (value.size() < 2 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) {
        return configurationValue(line);
    }
    long result = 0;
    for (const char c : value.substr(2)) {
        const int digit = parsers::HexDigitValue(c);
        if (digit < 0) {
            break;
        }
        result = std::min(result * 16 + digit, valueCeiling);
    }
    return result;
}

}  // namespace

ModuleConfigReader::Step ModuleConfigReader::malformed(std::string what) {
    error_ = std::move(what);
    return Step::Malformed;
}

ModuleConfigReader::Step ModuleConfigReader::line(std::string_view text, LoopState& state,
                                                  ModuleContext& module) {
    switch (state) {
        case LoopState::ModuleHeader:
            state = LoopState::InModule;
            return Step::Nothing;
        case LoopState::InModule:
            if (holdsTopoAddress(text)) {
                const auto address = parseTopoAddress(text);
                if (!address) {
                    return malformed("Malformed topological address: " + std::string(text));
                }
                module.rack = address->rack;
                module.slot = address->slot;
                state = LoopState::AfterAddress;
            }
            return Step::Nothing;
        case LoopState::AfterAddress:
            if (wordLinesRead_ < 0) {
                if (holds(text, "<paramKW>")) {
                    wordLinesRead_ = 0;
                }
                return Step::Nothing;
            }
            switch (wordLinesRead_++) {
                case 0:
                    module.kw0 = cellValue(text);
                    break;
                case 1:
                    module.kw1 = cellValue(text);
                    module.wordCount = module.kw1 == 242 ? 242 : 128;
                    break;
                default:
                    module.kw2 = cellValue(text);
                    state = LoopState::AfterWords;
                    break;
            }
            return Step::Nothing;
        case LoopState::AfterWords:
            if (holds(text, "<paramKPW>")) {
                state = LoopState::NameLength;
            }
            return Step::Nothing;
        case LoopState::NameLength:
            nameLeft_ = cellValue(text);
            if (nameLeft_ <= 0) {
                return malformed("The service file name has no characters.");
            }
            state = LoopState::NameCharacters;
            return Step::Nothing;
        case LoopState::NameCharacters: {
            const long code = cellValue(text);
            if (code < 1 || code > 255) {
                return malformed("The service file name holds the character code " + decimal(code) +
                                 ".");
            }
            file_.storedName.push_back(static_cast<char>(code));
            if (--nameLeft_ == 0) {
                state = LoopState::WordCount;
            }
            return Step::Nothing;
        }
        case LoopState::WordCount:
            wordsLeft_ = cellValue(text);
            if (wordsLeft_ <= 0) {
                return malformed("The service file has no words.");
            }
            state = LoopState::ServiceWords;
            return Step::Nothing;
        case LoopState::ServiceWords:
            if (wordsLeft_ == 0) {
                return Step::Nothing;  // the rest of the block produces nothing
            }
            file_.words.push_back(static_cast<uint16_t>(cellValue(text) & 0xFFFF));
            return --wordsLeft_ == 0 ? Step::ServiceFileRead : Step::Nothing;
        default:
            return Step::Nothing;
    }
}

std::vector<std::string> serviceFileLines(const std::vector<uint16_t>& words) {
    std::vector<std::string> lines;
    enum class Record { Code, Count, Data } record = Record::Code;
    long left = 0;
    for (uint16_t word : words) {
        char text[16];
        std::snprintf(text, sizeof text, "#0x%04X#", word);
        switch (record) {
            case Record::Code:
                lines.insert(lines.end(), {"", "", "#CMD#"});
                record = Record::Count;
                break;
            case Record::Count:
                left = word;
                record = word > 0 ? Record::Data : Record::Code;
                break;
            case Record::Data:
                if (--left == 0) {
                    record = Record::Code;
                }
                break;
        }
        lines.emplace_back(text);
    }
    return lines;
}

std::string plainServiceFileName(std::string_view storedName) {
    // ":" is no separator here: in a stored name it may follow a drive ("C:Line1.svc") or open a
    // stream of a file ("Line1.svc:x"), so what follows it is not surely the file's name, and the
    // character check below refuses such a name whole.
    const std::string_view name =
        storedName.substr(parsers::FileNameStart(storedName, parsers::PathSeparators::FoldersOnly));
    if (name.empty() || name == "." || name == "..") {
        return {};
    }
    // Only what Windows itself refuses in a file name: the name is used as a file name and
    // never reaches a command line.
    for (unsigned char c : name) {
        if (c < 0x20 ||
            std::string_view("\"*:<>?|").find(static_cast<char>(c)) != std::string_view::npos) {
            return {};
        }
    }
    // Device names ("NUL", "COM1.svc") open the device, not a file.
    std::string stem = upperCase(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') {
        stem.pop_back();
    }
    for (const char* device : {"CON", "PRN", "AUX", "NUL"}) {
        if (stem == device) {
            return {};
        }
    }
    if (stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
        stem[3] >= '1' && stem[3] <= '9') {
        return {};
    }
    return std::string(name);
}

}  // namespace extractor
