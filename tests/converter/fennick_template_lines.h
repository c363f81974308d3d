#pragma once

// The IBY data types and blocks exactly as Fennick writes them in front of the data block, for
// the given modules: the template set a migrated project carries.

#include <string>
#include <string_view>
#include <vector>

#include "extractor/iby_template_set.h"
#include "tests/converter/m580_project.h"

namespace m580_test {

inline std::vector<std::string> fennickTemplateLines(const std::vector<Module>& modules) {
    extractor::IbyModuleAddresses addresses;
    addresses.rack1 = modules[0].rack;
    addresses.slot1 = modules[0].slot;
    if (modules.size() > 1) {
        addresses.rack2 = modules[1].rack;
        addresses.slot2 = modules[1].slot;
    }
    std::vector<std::string> lines;
    extractor::writeIbyTemplateSet([&](std::string_view line) { lines.emplace_back(line); },
                                   addresses);
    return lines;
}

}  // namespace m580_test
