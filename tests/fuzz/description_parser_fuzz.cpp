// The description-file intake and parser over arbitrary bytes: preprocessing with its loops,
// then every keyword of the parser.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "dtmrepo/intake/install_intake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dtmrepo::IntakeOutcome outcome;
    outcome.names = dtmrepo::scanDescriptionPath("c:\\fuzz\\PME KRT 0302_Fuzz.txt").names;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    static const dtmrepo::Trace quiet(0);
    dtmrepo::parseDescriptionText(in, outcome,
                                  {"16OCT2019", {"2024-01-02", "10:00:00.0000000+1:00"}}, quiet);
    const dtmrepo::DescriptionRecord& record = outcome.record;
    // The fixed capacities hold whatever the input says.
    for (const auto& section : record.sections) {
        if (section.size() > static_cast<size_t>(dtmrepo::maxEntriesPerSection))
            __builtin_trap();
        for (const auto& entry : section) {
            if (entry.enumValues.size() > static_cast<size_t>(dtmrepo::maxEnumValues))
                __builtin_trap();
        }
    }
    // A file saved as UTF-16 is refused as such, whatever follows its byte order mark; so is
    // one without the mark whose first eight characters are ASCII text in UTF-16, either way
    // round.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto asciiInUtf16 = [&bytes](size_t zeroAt) {
        if (bytes.size() < 16) {
            return false;
        }
        for (size_t i = 0; i < 16; i += 2) {
            const char text = bytes[i + 1 - zeroAt];
            if (bytes[i + zeroAt] != '\0' || text < ' ' || text > '~') {
                return false;
            }
        }
        return true;
    };
    // The same for UTF-32: eight ASCII characters, each with its three zero bytes.
    const auto asciiInUtf32 = [&bytes](size_t textAt) {
        if (bytes.size() < 32) {
            return false;
        }
        for (size_t i = 0; i < 32; i += 4) {
            for (size_t b = 0; b < 4; ++b) {
                const char c = bytes[i + b];
                if (b == textAt ? c < ' ' || c > '~' : c != '\0') {
                    return false;
                }
            }
        }
        return true;
    };
    if ((bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0 || asciiInUtf16(0) ||
         asciiInUtf16(1) || asciiInUtf32(0) || asciiInUtf32(3)) &&
        (outcome.result != dtmrepo::IntakeOutcome::Result::Stopped ||
         outcome.report.text.find("saved as UTF-16") == std::string::npos))
        __builtin_trap();
    if (record.parGroups.size() > static_cast<size_t>(dtmrepo::maxParameterGroups) ||
        outcome.report.errorCount < 0 || outcome.report.warningCount < 0)
        __builtin_trap();
    return 0;
}
