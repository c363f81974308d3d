#include "converter/conversion/rewrite_line.h"

#include "converter/conversion/device_types.h"
#include "converter/conversion/exchange_calls.h"
#include "converter/conversion/ibs_renames.h"
#include "converter/conversion/module_addresses.h"
#include "converter/conversion/placeholder_calls.h"
#include "converter/format/xef_line.h"

namespace vornick {
namespace {

// The program section or function block a line of code belongs to, by its rewritten name.
void noteSection(RewriteState& state, std::string_view line) {
    if (holds(state.markup, "<identProgram")) {
        state.section = attributeValue(line, "name");
    } else if (holds(state.markup, "<FBSource")) {
        state.section = attributeValue(line, "nameOfFBType");
    }
}

}  // namespace

RewriteState startRewrite(const Inventory& inventory) {
    RewriteState state;
    state.ibyToIbsRenames = ibyToIbsRenames(inventory, state.ibyDioVarName);
    state.definedNames = DefinedNames(inventory);
    return state;
}

void rewriteProjectLine(RewriteState& state, const Inventory& inventory, std::string line,
                        std::vector<std::string>& out, ConversionLog& log) {
    // Every element rule looks for a tag: a line of code without "<" (most of a project) passes
    // them by after one memchr.
    const bool tags = line.find('<') != std::string::npos;
    if (tags) {
        // What a comment holds (an old data block's end, an old type's) starts and ends nothing.
        elementsOutsideComments(line, state.markup);
        if (holds(state.markup, "<dataBlock>")) {
            state.inDataBlock = true;
        }
        if (holds(state.markup, "</dataBlock>")) {
            state.inDataBlock = false;
        }
    } else {
        state.markup.clear();
    }
    ++state.lineNumber;
    const std::string definedName =
        tags ? DefinedNames::definedBy(line, state.inDataBlock) : std::string();
    // A call's IP placeholder is filled in only where the call holds together.
    const bool fillIpPlaceholders =
        !holdsIpPlaceholder(line) || ipPlaceholdersStandWhole(state.openCall, line);
    carryOpenCall(state.openCall, line);
    LineRenamer renamer(state.replacementCount, line.size());
    fillModuleIpAddresses(line, inventory, state.ibyDioVarName, renamer);
    const std::size_t first = out.size();
    exchangeCallsBefore(line, out);
    if (tags) {
        dropDeviceTypes(state, inventory, line, state.markup, renamer, log);
    }
    renameGeneratedNames(line, state.ibyToIbsRenames, state.ibyDioVarName, renamer,
                         fillIpPlaceholders);
    if (tags) {
        renameSectionNames(line, inventory, renamer);
        noteSection(state, line);
    }
    if (!fillIpPlaceholders) {
        state.heldCalls.push_back({state.lineNumber, state.section});
    }
    if (renamer.overgrown() && state.overgrownLine == 0) {
        state.overgrownLine = state.lineNumber;
    }
    if (keepLine(state, state.markup)) {
        if (!definedName.empty()) {
            state.definedNames.note(line, definedName, state.inDataBlock, state.lineNumber);
        }
        out.push_back(std::move(line));
    } else {
        // A marker inside a stretch that leaves the project takes its exchange call with it.
        out.resize(first);
    }
}

}  // namespace vornick
