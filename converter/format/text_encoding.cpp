#include "converter/format/text_encoding.h"

namespace vornick {

bool isUtf16Text(std::string_view head) {
    if (head.size() < 2) {
        return false;
    }
    const auto byte = [&head](std::size_t at) { return static_cast<unsigned char>(head[at]); };
    if ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF)) {
        return true;
    }
    // Without a mark: "<" (or a blank) in one byte of the pair and zero in the other.
    return (byte(0) != 0 && byte(0) < 0x80 && byte(1) == 0) ||
           (byte(0) == 0 && byte(1) != 0 && byte(1) < 0x80);
}

}  // namespace vornick
