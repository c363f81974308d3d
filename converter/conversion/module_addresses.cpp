/*
 * Fills a line's module IP placeholders with the addresses of their DTMs and renames the
 * rack-and-slot section names after the DTM entries. Both functions return at once on lines
 * without their stems, and make every change through the shared LineRenamer, which counts the
 * replacements and marks a line that would grow past its bound.
 */
#include "converter/conversion/module_addresses.h"

#include "converter/format/xef_line.h"

namespace vornick {

void fillModuleIpAddresses(std::string& line, const Inventory& inventory,
                           const ModuleTable<std::string>& ibyDioVarName, LineRenamer& renamer) {
    // The placeholders' common stem first: most lines lack it.
    if (!holdsInAnyCase(line, "PMEDWLIP")) {
        return;
    }
    for (int p = 1; p <= maxModules; ++p) {
        const std::string placeholder = "PMEDWLIP" + std::to_string(p);
        if (!holdsInAnyCase(line, placeholder)) {
            continue;
        }
        // Placeholder p names a DTM through placeholderDtm, not DTM p itself.
        std::string address = inventory.dtmIpAddress[inventory.placeholderDtm[p]];
        for (int k = 1; k <= maxModules; ++k) {
            if (ibyDioVarName[k] == notYetSet) {
                // The address text itself may hold notYetSet, filled with DTM k's entry name
                // before the address goes into the line.
                renamer.rename(address, notYetSet, inventory.dtmEntryName[k]);
            }
        }
        renamer.rename(line, placeholder, projectText(address), KeyMatch::WholeKey);
    }
}

void renameSectionNames(std::string& line, const Inventory& inventory, LineRenamer& renamer) {
    if (!holds(line, "<sectionDesc") && !holds(line, "<identProgram")) {
        return;
    }
    for (int k = 1; k <= maxModules; ++k) {
        std::string place = "_";
        place += std::to_string(inventory.IBYrack[k]);
        place += '_';
        place += std::to_string(inventory.IBYslot[k]);
        for (std::string_view stem : {"IBS_Data_IN", "IBS_Config", "IBS_Data_OUT"}) {
            // For rack 0, slot 3, "IBS_Data_IN_0_3" becomes "IBS_Data_IN_" followed by that
            // module's DTM entry name.
            std::string search(stem);
            search += place;
            std::string named(stem);
            named += '_';
            named += projectText(inventory.dtmEntryName[k]);
            renamer.rename(line, search, named, KeyMatch::WholeKey);
        }
    }
}

}  // namespace vornick
