#pragma once

// What the third pass, the IBY-to-IBS rewrite, carries from line to line.

#include <string>
#include <utility>
#include <vector>

#include "converter/conversion/defined_names.h"
#include "converter/conversion/inventory.h"
#include "converter/conversion/placeholder_calls.h"
#include "converter/conversion/rename_anchors.h"
#include "converter/conversion/replace_counted.h"

namespace vornick {

// Lines the rewrite leaves out of the project.
enum class Skip {
    None,                // write the line
    ThisLine,            // drop this one line
    ThroughDdtEnd,       // drop lines up to and including the next "</DDTSource>" line
    ThroughVariableEnd,  // drop lines up to and including the next "</variables>" line
};

struct RenamePair {
    RenamePair(std::string searchText, std::string replacementText,
               KeyMatch keyMatching = KeyMatch::Anywhere, bool fillsIpPlaceholder = false)
        : search(std::move(searchText)),
          replacement(std::move(replacementText)),
          matching(keyMatching),
          ipPlaceholder(fillsIpPlaceholder),
          anchor(anchorOf(search)) {}

    std::string search;
    std::string replacement;
    KeyMatch matching;
    bool ipPlaceholder;   // fills a communication call's IP placeholder
    SearchAnchor anchor;  // of `search`, to pass over lines that cannot hold it
};

// A communication call whose IP placeholder was left as it was: where it stands.
struct HeldCall {
    int line;
    std::string section;
};

struct RewriteState {
    int replacementCount = 0;
    // The name of each module's T_IBY_DIO variable in the data block, once it has been met.
    ModuleTable<std::string> ibyDioVarName = notYetSetTable();
    Skip skipState = Skip::None;
    int lineNumber = 0;     // lines rewritten so far
    int overgrownLine = 0;  // the first line the renames would have let grow too long
    bool inDataBlock = false;
    // The program section or function block being read, as the rewritten project names it.
    std::string section;
    // The calls whose IP placeholder is left for the user, since their address was not whole.
    std::vector<HeldCall> heldCalls;
    // The call that the lines before opened and left open.
    OpenCall openCall;
    // The line being rewritten without its XML comments; its storage serves every line.
    std::string markup;
    // The source (block or type) being read, and those whose device parameter took the first
    // DTM's device type, as the project names them before the renames.
    std::string currentSource;
    std::vector<std::string> deviceTypedSources;
    // The names the kept lines define, for those the renames made a second time.
    DefinedNames definedNames;
    // The IBY_ to IBS_ renames in their order; made again whenever a device variable's name
    // is learnt, since two of them rename those variables.
    std::vector<RenamePair> ibyToIbsRenames;
};

}  // namespace vornick
