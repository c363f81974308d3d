/*
 * Finds the lines of the rewritten project that define a data type, function block, section or
 * data-block variable, and records each such name that was renamed or could collide with a renamed
 * one. The constructor gathers the upper-cased DTM entry names and IP addresses of the inventory's
 * modules, which are the parts that renames bring in. note() is called once per rewritten line,
 * and warning() reads all the recorded definitions after the last line. Definitions are keyed by
 * name set and upper-cased name, so two definitions clash regardless of case.
 */
#include "converter/conversion/defined_names.h"

#include <algorithm>

#include "converter/format/xef_line.h"

namespace vornick {
namespace {

// Whether the element name of a tag ends at `at` ("<variables" is not "<variablesX").
bool isTagNameEnd(std::string_view tag, std::size_t at) {
    // An offset at or past the end gives false, so a tag name cut off at the line's end is not
    // matched.
    return at < tag.size() && (tag[at] == ' ' || tag[at] == '\t' || tag[at] == '\n' ||
                               tag[at] == '\r' || tag[at] == '>' || tag[at] == '/');
}

// The element that defines a name, and the attribute that holds it.
struct DefiningElement {
    std::string_view opening;
    std::string_view attribute;
    DefinedNames::Kind kind;
};

// "<variables" counts only inside a data block; definingElementOf enforces this.
constexpr DefiningElement definingElements[] = {
    {"<DDTSource", "DDTName", DefinedNames::Kind::DataType},
    {"<FBSource", "nameOfFBType", DefinedNames::Kind::FunctionBlock},
    {"<identProgram", "name", DefinedNames::Kind::Section},
    {"<variables", "name", DefinedNames::Kind::Variable},
};

// Data types and function blocks share one set of names.
int nameSet(DefinedNames::Kind kind) {
    // A DDT and an FB both named X share one key, while a section named X gets a key of its own.
    return kind == DefinedNames::Kind::FunctionBlock
               ? static_cast<int>(DefinedNames::Kind::DataType)
               : static_cast<int>(kind);
}

// The defining element a line holds; each of the line's tags is looked at once, so the many
// lines that define nothing cost one scan.
const DefiningElement* definingElementOf(std::string_view line, bool inDataBlock) {
    // The first defining tag on the line wins, and a line without one gives null.
    for (std::size_t at = line.find('<'); at != std::string_view::npos;
         at = line.find('<', at + 1)) {
        const std::string_view tag = line.substr(at);
        for (const DefiningElement& element : definingElements) {
            if (tag.substr(0, element.opening.size()) == element.opening &&
                isTagNameEnd(tag, element.opening.size()) &&
                (element.kind != DefinedNames::Kind::Variable || inDataBlock)) {
                return &element;
            }
        }
    }
    return nullptr;
}

const char* kindText(DefinedNames::Kind kind) {
    switch (kind) {
        case DefinedNames::Kind::DataType:
            return "data type";
        case DefinedNames::Kind::FunctionBlock:
            return "function block";
        case DefinedNames::Kind::Variable:
            return "variable";
        case DefinedNames::Kind::Section:
            return "section";
    }
    return "";
}

}  // namespace

DefinedNames::DefinedNames(const Inventory& inventory) {
    // Modules are numbered from 1 and capped at maxModules; empty names and addresses are skipped.
    for (int k = 1; k <= inventory.moduleCount && k <= maxModules; ++k) {
        for (const std::string& part : {inventory.dtmEntryName[k], inventory.dtmIpAddress[k]}) {
            if (!part.empty()) {
                renamedNameParts_.push_back(upperCase(part));
            }
        }
    }
}

std::string DefinedNames::definedBy(std::string_view line, bool inDataBlock) {
    const DefiningElement* element = definingElementOf(line, inDataBlock);
    return element == nullptr ? std::string() : attributeValue(line, element->attribute);
}

bool DefinedNames::mayMeetARenamedName(const std::string& folded) const {
    return std::any_of(renamedNameParts_.begin(), renamedNameParts_.end(),
                       [&](const std::string& part) { return holds(folded, part); });
}

void DefinedNames::note(std::string_view rewritten, const std::string& original, bool inDataBlock,
                        int lineNumber) {
    const DefiningElement* element = definingElementOf(rewritten, inDataBlock);
    if (element == nullptr) {
        return;
    }
    std::string name = attributeValue(rewritten, element->attribute);
    if (name.empty()) {
        return;
    }
    // Renamed means the rewritten name differs from `original`, the text passed in for comparison.
    const bool renamed = name != original;
    std::string folded = upperCase(name);
    // An unrenamed definition can only clash with a renamed one if it holds a renamed part, so the
    // others are not stored.
    if (!renamed && !mayMeetARenamedName(folded)) {
        return;
    }
    // renamedFrom stays empty when the name was not renamed, and warning() relies on that to find
    // renamed definitions.
    definitions_[{nameSet(element->kind), std::move(folded)}].push_back(
        {element->kind, lineNumber, std::move(name), renamed ? original : std::string()});
}

std::string DefinedNames::warning() const {
    // Each name defined more than once with a renamed definition among them, in the order of
    // their first definitions.
    std::vector<const std::vector<Definition>*> twice;
    for (const auto& [key, definitions] : definitions_) {
        const bool renamed =
            std::any_of(definitions.begin(), definitions.end(),
                        [](const Definition& d) { return !d.renamedFrom.empty(); });
        // A lone definition gets no warning, and neither do duplicates that are all unrenamed.
        if (definitions.size() > 1 && renamed) {
            twice.push_back(&definitions);
        }
    }
    if (twice.empty()) {
        return {};
    }
    // The map's own order follows its keys, so the names are sorted by the line of their first
    // noted definition.
    std::sort(twice.begin(), twice.end(),
              [](const auto* a, const auto* b) { return a->front().line < b->front().line; });
    std::string text =
        "WARNING: After the renames these names are defined more than once, so the project "
        "does not build until the extra definitions are removed by hand: ";
    for (std::size_t i = 0; i < twice.size(); ++i) {
        const std::vector<Definition>& definitions = *twice[i];
        text += (i > 0 ? "; " : "") + definitions.front().name + ": ";
        for (std::size_t j = 0; j < definitions.size(); ++j) {
            const Definition& d = definitions[j];
            text += std::string(j > 0 ? ", " : "") + kindText(d.kind) +
                    (i == 0 && j == 0 ? " at unitpro.xef line " : " at line ") +
                    std::to_string(d.line);
            if (!d.renamedFrom.empty()) {
                text += " (was " + d.renamedFrom + ")";
            }
        }
    }
    return text + ".";
}

}  // namespace vornick
