#pragma once

// One reading of a Windows path's file name for every program that shows one.

#include <string>
#include <string_view>

namespace parsers {

// The name of the file a path names: what follows its last "\", "/" or ":".
std::string FileNameOf(std::string_view path);

}  // namespace parsers
