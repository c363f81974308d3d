/*
 * Finds, in one line, each element of the device structure's arrays whose index is past that
 * array's last. Every place the device name is written is tried against every member in the table,
 * and is read as name, member, digits and "]".
 */
#include "extractor/project/device_arrays.h"

namespace extractor {

namespace {

struct DeviceArray {
    std::string_view member;
    long last;
};

// Each member with its last index: ".Inputs.IBS_Status[12]" is in range, "[13]" is past the end.
constexpr DeviceArray deviceArrays[] = {
    {".Inputs.IW[", deviceArrayLastWord},
    {".Outputs.QW[", deviceArrayLastWord},
    {".Inputs.IBS_Status[", 12},
    {".Outputs.IBS_Command[", 11},
};

}  // namespace

std::vector<std::string> elementsOutOfRange(std::string_view line, std::string_view device) {
    std::vector<std::string> found;
    if (line.find(device) == std::string_view::npos) {
        return found;
    }
    for (const DeviceArray& array : deviceArrays) {
        // The element's head is the device's name and the array's member, compared in place.
        const std::size_t headSize = device.size() + array.member.size();
        for (std::size_t at = line.find(device); at != std::string_view::npos;
             at = line.find(device, at + 1)) {
            if (line.substr(at + device.size(), array.member.size()) != array.member) {
                continue;
            }
            std::size_t end = at + headSize;
            long index = 0;
            bool digits = false;
            while (end < line.size() && line[end] >= '0' && line[end] <= '9') {
                digits = true;
                // Digits beyond about nine are still read but no longer added, so a very long
                // index stays over the limit without overflowing long.
                index = index < 100000000 ? index * 10 + (line[end] - '0') : index;
                ++end;
            }
            // An index that is not plain digits closed by "]", such as "[i]", is not reported.
            if (digits && end < line.size() && line[end] == ']' && index > array.last) {
                found.emplace_back(line.substr(at, end + 1 - at));
            }
        }
    }
    return found;
}

}  // namespace extractor
