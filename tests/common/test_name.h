#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace test_common {

// A table row's description as a test name GoogleTest takes: its letters and digits only
// ("single quotes and blanks around =" becomes "singlequotesandblanksaround").
inline std::string TestNameOf(std::string_view what) {
    std::string name;
    for (const char c : what) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name.push_back(c);
        }
    }
    return name;
}

}  // namespace test_common
