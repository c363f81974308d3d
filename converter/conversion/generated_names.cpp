#include "converter/conversion/generated_names.h"

#include <algorithm>
#include <array>

#include "converter/format/xef_line.h"

namespace vornick {
namespace {

// The names in upper case: the data types and blocks of Fennick's template sets (IBY_Data_IN
// of the older ones) and the parameter of its blocks. The stems of the generic renames that no
// template set gives a whole name of its own (IBY_Data, IBY_Config, IBY_Map, IBY_IN ...) are not
// among them: a name like these is the user's (two of them, IBY_Data and IBY_IODDT, would even
// become one).
constexpr std::string_view fixedNames[] = {
    "T_IBY_DIO",
    "T_IBY_DIO_IN",
    "T_IBY_DIO_OUT",
    "DIOIBY",
    "IBY_CHANNEL",
    "IBY_MODULE",
    "IBY_MANAGE",
    "IBY_UPDATE_MODULE",
    "IBY_UPDATE_CHANNEL",
    "IBY_LAYOUT_XFER",
    "IBY_LAYOUT_CRC",
    "IBY_IODDT_IN",
    "IBY_IODDT_OUT",
    "IBY_DATA_IN",
    "IBY_DATA_OUT",
    "IBY_CONFIG_NODE",
    "IBY_MAP_ENTRY",
    "IBY_MODULE_PMEDWL",
    "IBY_CHANNEL_PMEDWL",
    "IBY_SEND_REQ",
    "IBY_READ_VAR",
    "IBY_WRITE_VAR",
    "IBY_SEND_REQ_DYNAMIC",
    "IBY_READ_VAR_DYNAMIC",
    "IBY_WRITE_VAR_DYNAMIC",
};

// Each module's names: the stem, then "_d<rack>_s<slot>".
constexpr std::string_view moduleStems[] = {
    "IBY_DIO",
    "IBY_MANAGE",
    "IBY_LAYOUT_XFER",
    "IBY_LAYOUT_CRC",
    "IBY_IODDT_IN",
    "IBY_IODDT_OUT",
    "IBY_IN",
    "IBY_LOAD",
    "IBY_OUT",
    "IBY_UPDATE_MODULE",
    "IBY_UPDATE_CHANNEL",
    "IBY_READ_VAR",
    "IBY_SEND_REQ",
    "IBY_WRITE_VAR",
    "IBY_CONFIG",
    "IBY_DATA_IN",
    "IBY_DATA_OUT",
};

// Sections of older template sets: the stem, then "_<rack>_<slot>".
constexpr std::string_view placeStems[] = {"IBY_CONFIG", "IBY_DATA_IN", "IBY_DATA_OUT"};

// The numbered instances of the communication blocks, and the dynamic blocks' module places:
// the stem, then "_<number>".
constexpr std::string_view numberedStems[] = {
    "IBY_SEND_REQ",         "IBY_READ_VAR",          "IBY_WRITE_VAR", "IBY_SEND_REQ_DYNAMIC",
    "IBY_READ_VAR_DYNAMIC", "IBY_WRITE_VAR_DYNAMIC", "IBY_RACK",      "IBY_SLOT",
};

// The IP placeholders of the communication calls: the stem, then "<rack>_s<slot>".
constexpr std::string_view placeholderStems[] = {"IBYREADVARIPD", "IBYWRITEVARIPD",
                                                 "IBYSENDREQIPD"};

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isNameChar(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Takes `text` off the front of `rest`; false when it is not there.
bool take(std::string_view& rest, std::string_view text) {
    if (rest.substr(0, text.size()) != text) {
        return false;
    }
    rest.remove_prefix(text.size());
    return true;
}

bool takeDigits(std::string_view& rest) {
    std::size_t digits = 0;
    while (digits < rest.size() && isDigit(rest[digits])) {
        ++digits;
    }
    rest.remove_prefix(digits);
    return digits > 0;
}

// Whether `name` is one of the stems followed by what `tail` accepts, all of it.
template <std::size_t N, class Tail>
bool stemThen(std::string_view name, const std::string_view (&stems)[N], Tail tail) {
    return std::any_of(std::begin(stems), std::end(stems), [&](std::string_view stem) {
        std::string_view rest = name;
        return take(rest, stem) && tail(rest) && rest.empty();
    });
}

// Whether two names are the same in any letter case.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

bool isGeneratedName(std::string_view name, const ModuleTable<std::string>& deviceVariables) {
    // A device variable may bear any name of the user's.
    if (std::any_of(deviceVariables.begin() + 1, deviceVariables.end(),
                    [&](const std::string& variable) {
                        return variable != notYetSet && sameName(variable, name);
                    })) {
        return true;
    }
    // Every other generated name is short: folded on the stack, as nearly every line of
    // Fennick's code holds some.
    std::array<char, 64> buffer;
    if (name.size() > buffer.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        buffer[i] = upper(name[i]);
    }
    const std::string_view folded(buffer.data(), name.size());
    if (std::find(std::begin(fixedNames), std::end(fixedNames), folded) != std::end(fixedNames)) {
        return true;
    }
    const auto modulePlace = [](std::string_view& rest) {
        return take(rest, "_D") && takeDigits(rest) && take(rest, "_S") && takeDigits(rest);
    };
    const auto place = [](std::string_view& rest) {
        return take(rest, "_") && takeDigits(rest) && take(rest, "_") && takeDigits(rest);
    };
    const auto number = [](std::string_view& rest) { return take(rest, "_") && takeDigits(rest); };
    const auto placeholderPlace = [](std::string_view& rest) {
        return takeDigits(rest) && take(rest, "_S") && takeDigits(rest);
    };
    if (stemThen(folded, moduleStems, modulePlace) || stemThen(folded, placeStems, place) ||
        stemThen(folded, numberedStems, number) ||
        stemThen(folded, placeholderStems, placeholderPlace)) {
        return true;
    }
    return false;
}

bool isGeneratedDeviceType(std::string_view name) {
    return sameName(name, "T_IBY_DIO") || sameName(name, "T_IBY_DIO_IN") ||
           sameName(name, "T_IBY_DIO_OUT");
}

std::vector<NameSpan> usersIbyNames(std::string_view line,
                                    const ModuleTable<std::string>& deviceVariables) {
    std::vector<NameSpan> spans;
    // Each identifier that holds "IBY", from the places of those letters: the identifiers
    // around them are the only ones read.
    for (std::size_t iby = findInAnyCase(line, "IBY"); iby != std::string_view::npos;) {
        std::size_t at = iby;
        while (at > 0 && isNameChar(line[at - 1])) {
            --at;
        }
        std::size_t end = iby + 3;
        while (end < line.size() && isNameChar(line[end])) {
            ++end;
        }
        const std::string_view name = line.substr(at, end - at);
        if (!isGeneratedName(name, deviceVariables)) {
            spans.push_back({at, end - at});
        }
        iby = findInAnyCase(line, "IBY", end);
    }
    return spans;
}

}  // namespace vornick
