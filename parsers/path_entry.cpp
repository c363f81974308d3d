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
    // Blanks count only beside a pair of quotes: without them a blank may be the user's, typed
    // on the way to "Plant Data".
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    if (first != std::string_view::npos && last > first && text[first] == '"' &&
        text[last] == '"') {
        return text.substr(first + 1, last - first - 1);
    }
    return text;
}

}  // namespace parsers
