/*
 * Reads Tamsel's settings from the tool's registry key into a TamselProgram and stores the DTM
 * name back. refreshTamselSettings reads the three values and derives the debug level from the
 * Debug text through debugLevelOf, while storeDtmName writes only the DTM name under the same key.
 */
#include "loadcode/window/tamsel_program.h"

#include <cstdlib>

#include "svc/svc_number_text.h"
#include "toolshell/tool_settings.h"

namespace loadcode {
namespace {

std::string settingsKey() {
    return toolshell::toolSettingsKey(tamselSettingsName);
}

}  // namespace

int debugLevelOf(std::string_view text) {
    const std::string copy(text);
    const double value = std::strtod(copy.c_str(), nullptr);
    // The negated test also rejects NaN. Any value beyond ±1e9 gives 0, so the cast cannot
    // overflow, and text with no leading number parses as 0.
    if (!(value > -1e9 && value < 1e9)) {
        return 0;
    }
    // For example, "2.5" gives 2 and "3.5" gives 4.
    return static_cast<int>(svc::roundHalfEven(value));
}

void refreshTamselSettings(TamselProgram& program) {
    const std::string key = settingsKey();
    toolshell::readToolSetting(key, "ClevPath", program.clevPath, defaultClevPath,
                               clevPathMaxChars);
    toolshell::readToolSetting(key, "Debug", program.debugText, defaultDebug, debugMaxChars);
    program.debugLevel = debugLevelOf(program.debugText);
    toolshell::readToolSetting(key, "DTMname", program.dtmName, defaultDtmName, dtmNameMaxChars);
    // An earlier run may have stored the field's placeholder; it names nothing.
    if (program.dtmName == dtmNamePlaceholder) {
        program.dtmName = std::string(defaultDtmName);
        // The default is written back so the next read finds it instead of the placeholder again.
        toolshell::writeRegistryString(key, "DTMname", program.dtmName);
    }
}

void storeDtmName(const std::string& dtmName) {
    toolshell::writeRegistryString(settingsKey(), "DTMname", dtmName);
}

}  // namespace loadcode
