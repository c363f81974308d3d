#include "converter/conversion/device_types.h"

#include "converter/conversion/generated_names.h"
#include "converter/conversion/ibs_renames.h"
#include "converter/format/xef_line.h"
#include "toolshell/element_attributes.h"

namespace vornick {
namespace {

bool closesOnItsLine(std::string_view line) {
    if (holds(line, "</variables>")) {
        return true;
    }
    const std::size_t last = line.find_last_not_of(" \t");
    return last != std::string_view::npos && last > 0 && line.substr(last - 1, 2) == "/>";
}

// Whether a module's device variable bears this name: Fennick names it, as every name it makes
// for a module, with the module's suffix at its end. A user's copy of it (IBY_DIO_d0_s3_Copy)
// is the user's variable.
bool namesDeviceVariable(const std::string& name, const std::string& suffix) {
    return name.size() >= suffix.size() &&
           upperCase(name.substr(name.size() - suffix.size())) == upperCase(suffix);
}

// Whether a declaration's type is the device type T_IBY_DIO itself, not a user's type whose
// name begins with it (T_IBY_DIO_OUTPUTS) nor the device type's members' types.
bool isDeviceType(const std::string& typeName) {
    return upperCase(typeName) == "T_IBY_DIO";
}

// A data-block variable of the device type whose name ends in a module's suffix is that module's
// device variable: it leaves, and its name takes the DTM's. True when it was one.
bool dropDeviceVariable(RewriteState& state, const Inventory& inventory, const std::string& line,
                        std::string_view markup, ConversionLog& log) {
    bool dropped = false;
    const std::string name = attributeValue(line, "name");
    for (int k = 1; k <= inventory.ibyCount && k <= maxModules; ++k) {
        if (!namesDeviceVariable(name, inventory.ibySuffix[k])) {
            continue;
        }
        if (!dropped) {
            log.say(" ************* Found IBY_dx_Sy variable ****************************");
        }
        dropped = true;
        log.say("    IBY number = " + std::to_string(k));
        log.say("    DTM Name = " + inventory.dtmEntryName[k]);
        state.ibyDioVarName[k] = name;
        state.ibyToIbsRenames = ibyToIbsRenames(inventory, state.ibyDioVarName);
        // A declaration with a comment or an initial value spans several lines; all of them go.
        state.skipState = closesOnItsLine(markup) ? Skip::ThisLine : Skip::ThroughVariableEnd;
    }
    return dropped;
}

// The source a parameter line belongs to: blocks and types each open with their name.
void noteSource(RewriteState& state, const std::string& line) {
    if (holds(line, "<FBSource")) {
        state.currentSource = attributeValue(line, "nameOfFBType");
    } else if (holds(line, "<DDTSource")) {
        state.currentSource = attributeValue(line, "DDTName");
    }
}

// Whether the line's "<DDTSource" start tag closes the type at once ("<DDTSource .../>").
bool isEmptyType(std::string_view markup) {
    const std::vector<toolshell::StartTag> tags = toolshell::startTags(markup, "DDTSource");
    return !tags.empty() && tags.front().text.substr(tags.front().text.size() - 2) == "/>";
}

}  // namespace

std::vector<std::string> deviceTypedBlocks(const RewriteState& state) {
    std::vector<std::string> names;
    int uncounted = 0;
    for (std::string name : state.deviceTypedSources) {
        LineRenamer renamer(uncounted, name.size());
        renameGeneratedNames(name, state.ibyToIbsRenames, state.ibyDioVarName, renamer);
        names.push_back(std::move(name));
    }
    return names;
}

void dropDeviceTypes(RewriteState& state, const Inventory& inventory, std::string& line,
                     std::string_view markup, LineRenamer& renamer, ConversionLog& log) {
    noteSource(state, line);
    // Inside lines that are already being left out, nothing starts a new stretch: it would end
    // the one in progress too early.
    const bool skipping = state.skipState != Skip::None;
    if (holds(markup, "<DDTSource") && !skipping &&
        isGeneratedDeviceType(attributeValue(line, "DDTName"))) {
        state.skipState = isEmptyType(markup) ? Skip::ThisLine : Skip::ThroughDdtEnd;
        log.say("");
        log.say(" ------------ Found T_IBY -----------------");
        log.say(line);
        log.say("===============================================");
    }
    if (!holds(markup, "<variables") || !holdsInAnyCase(line, "T_IBY_DIO")) {
        return;
    }
    if (state.inDataBlock &&
        (skipping || (isDeviceType(attributeValue(line, "typeName")) &&
                      dropDeviceVariable(state, inventory, line, markup, log)))) {
        return;
    }
    // Any other declaration of the device type (a block parameter, a variable of the user's)
    // takes the DTM's device type, and one of its parts' types the part's type of the DTM's
    // ("_IN", "_OUT"): these types leave the project.
    const int before = renamer.replacementCount();
    const std::string deviceType = "T_" + projectText(inventory.dtmEntryName[1]);
    renamer.rename(line, "T_IBY_DIO", deviceType, KeyMatch::WholeName);
    renamer.rename(line, "T_IBY_DIO_IN", deviceType + "_IN", KeyMatch::WholeName);
    renamer.rename(line, "T_IBY_DIO_OUT", deviceType + "_OUT", KeyMatch::WholeName);
    // A parameter of a source that leaves the project (the device types' own members) types
    // nothing.
    if (!state.inDataBlock && renamer.replacementCount() != before && !skipping &&
        !state.currentSource.empty() &&
        (state.deviceTypedSources.empty() ||
         state.deviceTypedSources.back() != state.currentSource)) {
        state.deviceTypedSources.push_back(state.currentSource);
    }
}

bool keepLine(RewriteState& state, std::string_view markup) {
    switch (state.skipState) {
        case Skip::None:
            return true;
        case Skip::ThisLine:
            state.skipState = Skip::None;
            return false;
        case Skip::ThroughDdtEnd:
            if (holds(markup, "</DDTSource>")) {
                state.skipState = Skip::None;
            }
            return false;
        case Skip::ThroughVariableEnd:
            if (holds(markup, "</variables>")) {
                state.skipState = Skip::None;
            }
            return false;
    }
    return true;
}

}  // namespace vornick
