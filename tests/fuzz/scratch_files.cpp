/*
 * Writes fuzz inputs as files in a single scratch folder shared by the process and returns their
 * paths.
 */
#include "scratch_files.h"

#include <cstdio>
#include <stdexcept>

#include "scratch_folder.h"

namespace fuzz {

const std::string& ScratchFolder() {
    // Static locals create the folder on the first call and keep it and its path for the rest of
    // the process.
    static const test_common::ScratchFolder folder("calvento_fuzz");
    static const std::string path = folder.path().string();
    return path;
}

std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = ScratchFolder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path);
    // An empty input writes nothing and still counts as written.
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written)
        throw std::runtime_error("cannot write " + path);
    return path;
}

}  // namespace fuzz
