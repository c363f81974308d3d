/*
 * Collects the names the converted project declares as data-block variables and as program
 * sections, each grouped under its upper-case form with every spelling seen, and clashes() then
 * reports each group of two or more spellings whose upper-case form starts with "IBY_". Lines
 * without "<" are passed over at once.
 */
#include "extractor/project/declared_name_clashes.h"

#include <algorithm>

#include "extractor/project/line_text.h"

namespace extractor {

namespace {

bool generated(std::string_view name) {
    return name.substr(0, 4) == "IBY_";
}

void collect(const std::map<std::string, std::vector<std::string>>& declared,
             std::vector<std::vector<std::string>>& found) {
    for (const auto& [upper, spellings] : declared) {
        // A single spelling is no clash, and the upper-case key is tested, so a group holding both
        // "IBY_X" and "iby_x" counts. The same spelling declared twice also counts.
        if (spellings.size() < 2 || upper.compare(0, 4, "IBY_") != 0) {
            continue;
        }
        std::vector<std::string> clash = spellings;
        // Spellings starting with "IBY_" as written go first, each side keeping declaration order:
        // {"iby_a", "IBY_A"} becomes {"IBY_A", "iby_a"}.
        std::stable_partition(clash.begin(), clash.end(),
                              [](const std::string& name) { return generated(name); });
        found.push_back(std::move(clash));
    }
}

}  // namespace

void DeclaredNameClashes::line(std::string_view text) {
    if (text.find('<') == std::string_view::npos) {
        return;
    }
    // Both tags are tested on the same line, so a line holding both leaves the flag false for the
    // lines that follow.
    if (holds(text, "<dataBlock")) {
        inDataBlock_ = true;
    }
    if (holds(text, "</dataBlock")) {
        inDataBlock_ = false;
    }
    if (inDataBlock_ && holds(text, "<variables") && opensTag(text, "variables")) {
        const std::string name(namedAttribute(text, "name"));
        if (!name.empty()) {
            variables_[upperCase(name)].push_back(name);
        }
    } else if (holds(text, "<identProgram") && opensTag(text, "identProgram")) {
        const std::string name(namedAttribute(text, "name"));
        if (!name.empty()) {
            sections_[upperCase(name)].push_back(name);
        }
    }
}

std::vector<std::vector<std::string>> DeclaredNameClashes::clashes() const {
    std::vector<std::vector<std::string>> found;
    collect(variables_, found);
    collect(sections_, found);
    return found;
}

}  // namespace extractor
