/*
 * Builds the questions that compare header blocks with the module. Firmware dates are compared as
 * DateValue integers and serial numbers as DecimalValue. The mask must appear as a substring of
 * the module name, and the application number is the first character of its block. Revisions are
 * compared by name prefix, then by date. Each check returns nothing when the module fits; every
 * question goes through Format and uses "\n\r" line breaks.
 */
#include "downloader/object/header_checks.h"

#include <cstdio>

#include "downloader/object/firmware_date.h"

namespace {

std::string Format(const char* format, auto... args) {
    char text[1024];
    // snprintf truncates anything beyond 1023 characters, so a long block text cannot overrun the
    // buffer.
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Keeps at most limit characters; the default keeps the whole view.
std::string Text(std::string_view view, size_t limit = std::string_view::npos) {
    return std::string(view.substr(0, limit));
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The case folding covers only ASCII letters.
bool BeginsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i])) {
            return false;
        }
    }
    return true;
}

// An unreadable date on either side cannot be compared: the user is asked.
bool IsAfter(const std::optional<int32_t>& a, const std::optional<int32_t>& b) {
    // For example, an unreadable date on either side gives true, so a question is asked.
    return !a || !b || *a > *b;
}

}  // namespace

FirmwareIdentity SplitModuleName(std::string_view fullName) {
    const size_t blank = fullName.find(' ');
    if (blank == std::string_view::npos) {
        // Without a blank the date value is 0: any readable minimum date then asks, and a readable
        // maximum never does.
        return {std::string(fullName), "Unknown", 0};
    }
    // This takes up to nine characters; a shorter date gives DateValue nothing, so the firmware
    // checks ask.
    const std::string_view date = fullName.substr(blank + 1, 9);
    return {std::string(fullName.substr(0, blank)), std::string(date), DateValue(date)};
}

std::optional<std::string> MinFirmwareQuestion(const FirmwareIdentity& firmware,
                                               std::string_view blockText) {
    const std::string required = Text(blockText, 9);
    // A question is asked when the required date is later than the module's; equal dates pass.
    if (!IsAfter(DateValue(required), firmware.dateValue)) {
        return std::nullopt;
    }
    return Format(
        "The firmware on this module does\n\rnot meet the minimum requirements for\n\rrevision\n\r"
        "\n\rCurrent Firmware: %s\n\rSugested Firmware: %s\n\r\n\rContinue?",
        firmware.dateText.c_str(), required.c_str());
}

std::optional<std::string> MaxFirmwareQuestion(const FirmwareIdentity& firmware,
                                               std::string_view blockText) {
    const std::string required = Text(blockText, 9);
    // A question is asked when the module's date is later than the maximum.
    if (!IsAfter(firmware.dateValue, DateValue(required))) {
        return std::nullopt;
    }
    return Format(
        "The firmware on this module does\n\rnot meet the maximum requirements for\n\rrevision\n\r"
        "\n\rCurrent Firmware: %s\n\rSugested Firmware: %s\n\r\n\rContinue?",
        firmware.dateText.c_str(), required.c_str());
}

std::optional<std::string> MinSerialQuestion(int32_t serial, std::string_view blockText) {
    // For example, block "1200" against serial 1100: 1200 > 1100, so the question is asked.
    if (DecimalValue(blockText) <= serial) {
        return std::nullopt;
    }
    return Format(
        "Your module is below the minimum serial\n\rnumber requirement.\n\r\n\rActual: %i\n\r"
        "Required: %s\n\r\n\rContinue?",
        serial, Text(blockText, 40).c_str());
}

std::optional<std::string> MaxSerialQuestion(int32_t serial, std::string_view blockText) {
    // For example, block "1200" against serial 1300: 1200 < 1300, so the question is asked.
    if (DecimalValue(blockText) >= serial) {
        return std::nullopt;
    }
    return Format(
        "Your module is above the maximum serial\n\rnumber requirement.\n\r\n\rActual: %i\n\r"
        "Required: %s\n\r\n\rContinue?",
        serial, Text(blockText, 40).c_str());
}

std::optional<std::string> ModuleMaskQuestion(std::string_view mask, std::string_view moduleName) {
    // The match is a case-sensitive substring search; an empty mask is always found.
    if (moduleName.find(mask) != std::string_view::npos) {
        return std::nullopt;
    }
    return Format(
        "You are attempting to load this application\n\rinto a unmatched module.\n\r\n\r"
        "Mask: %s\n\rModule: %s\n\r\n\rDo you wish to continue?",
        Text(mask).c_str(), Text(moduleName).c_str());
}

std::optional<ChannelOffer> ApplicationNumberQuestion(int16_t channel, std::string_view blockText) {
    if (blockText.empty()) {
        return std::nullopt;
    }
    // Only the first character counts, so "2abc" suggests channel 2.
    const char digit = blockText[0];
    // '0' fits any channel; only channels 1 and 2 exist to be changed to.
    if (digit != '1' && digit != '2') {
        return std::nullopt;
    }
    const int16_t suggested = static_cast<int16_t>(digit - '0');
    if (suggested == channel) {
        return std::nullopt;
    }
    return ChannelOffer{
        Format("You are attempting to load this application\n\rinto the wrong application "
               "space\n\r\n\rApplication: %i\n\rSugested: %c\n\r\n\rDo you wish to change it to "
               "the sugested location?",
               static_cast<int>(channel), digit),
        suggested};
}

RevisionText SplitRevision(std::string_view text) {
    // Blanks are trimmed first, so a trailing blank is never taken as the split point.
    text = TrimTrailingBlanks(text);
    const size_t blank = text.rfind(' ');
    // A text with no blank, or with its only blank at position 0, is all name with no date.
    if (blank == std::string_view::npos || blank == 0) {
        return {std::string(text), "", std::nullopt};
    }
    const std::string_view date = text.substr(blank + 1);
    return {std::string(text.substr(0, blank)), std::string(date), DateValue(date)};
}

std::optional<std::string> RevisionQuestion(const RevisionText& current,
                                            const RevisionText& loading) {
    // The loading name must be a prefix of the current name, ignoring case: current "PUMPCTRL",
    // loading "pump" passes. A differing name asks whatever the dates are.
    if (!BeginsWithIgnoringCase(current.name, loading.name)) {
        return Format(
            "You are attempting to load this application\n\rthat is different that the one "
            "currently loaded\n\r\n\rCurrent: %s\n\rLoading: %s\n\r\n\rDo you wish to continue?",
            current.name.c_str(), loading.name.c_str());
    }
    // A question is asked when the current date is later than the loading one, or when either date
    // is unreadable.
    if (!IsAfter(current.dateValue, loading.dateValue)) {
        return std::nullopt;
    }
    return Format(
        "You are attempting to load this application\n\rthat is older than the current loaded "
        "revision.\n\r\n\rLoading: %s\n\rCurrent: %s\n\r\n\rDo you wish to continue?",
        loading.dateText.c_str(), current.dateText.c_str());
}

// For example, " -42x" gives -42, "abc" gives 0 and "+7" gives 7.
int32_t DecimalValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT32_MAX) {
            // The value is held at INT32_MAX + 1, so the int64 cannot overflow and a negative
            // overflow becomes exactly INT32_MIN.
            value = int64_t{INT32_MAX} + 1;
        }
    }
    value = negative ? -value : value;
    // A positive overflow is held at INT32_MAX.
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

std::string_view TrimTrailingBlanks(std::string_view text) {
    // Only spaces are removed; tabs stay.
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}
