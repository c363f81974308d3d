#include "parsers/path_entry.h"

namespace parsers {

std::string PathEntryRefusal(std::string_view path,
                             const std::function<bool(std::string_view)>& passes) {
    size_t start = 0;
    while (start <= path.size()) {
        const size_t separator = path.find_first_of("\\/", start);
        const size_t end = separator == std::string_view::npos ? path.size() : separator;
        if (!passes(path.substr(start, end - start))) {
            // A part followed by a separator is a folder; the last part is the file itself.
            const bool folder = separator != std::string_view::npos;
            return std::string(folder ? "The folder \"" : "The file \"") +
                   std::string(path.substr(0, end)) +
                   "\" holds characters this Windows cannot pass to the program: rename or "
                   "move it.";
        }
        if (separator == std::string_view::npos) {
            break;
        }
        start = separator + 1;
    }
    return {};
}

std::string_view PastedPath(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

}  // namespace parsers
