#pragma once

// The names Fennick gives the code it generates for the TSXIBY100 modules, as opposed to the
// user's own names that merely look like them (IBY_Data_Valid, Iby_Inputs_Ready, a data type
// T_IBY_DIO_OUTPUTS). Only the generated names take the PMEDWL names: the user's names are
// what HMI tags and other projects refer to. Names compare in any letter case, as the
// programming tool compares them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "converter/conversion/inventory.h"

namespace vornick {

// Whether `name`, one whole identifier, is a name Fennick generates: its data types, blocks and
// their parameters, each module's instances, variables and sections ("_d<rack>_s<slot>"), the
// numbered instances of its communication blocks, the IP placeholders of their calls.
// `deviceVariables`: the device variables met so far, which may bear other names.
bool isGeneratedName(std::string_view name, const ModuleTable<std::string>& deviceVariables);

// Whether `name` is one of the device data types T_IBY_DIO, T_IBY_DIO_IN and T_IBY_DIO_OUT.
bool isGeneratedDeviceType(std::string_view name);

// Where an identifier stands in a line.
struct NameSpan {
    std::size_t at;
    std::size_t length;
};

// The user's names in `line` that hold "IBY" in any letter case, where the IBY renames would
// otherwise reach into them.
std::vector<NameSpan> usersIbyNames(std::string_view line,
                                    const ModuleTable<std::string>& deviceVariables);

}  // namespace vornick
