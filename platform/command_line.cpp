/*
 * Reads Windows-style command lines. StripProgramName drops the program name by the runtime's
 * quoting rule, and SplitAtBlanks breaks the rest into words outside double quotes.
 * CommandLineRefusal checks each word's path, with any switch letter removed, and returns the
 * first refusal.
 */
#include "platform/command_line.h"

#include "platform/path_entry.h"

namespace platform {

std::string StripProgramName(const std::string& commandLine) {
    size_t at = 0;
    if (!commandLine.empty() && commandLine[0] == '"') {
        // An unclosed quote makes the whole line the name. For "a b" x, close is 4 and at is 5;
        // the blank is then skipped, leaving "x".
        const size_t close = commandLine.find('"', 1);
        at = close == std::string::npos ? commandLine.size() : close + 1;
    } else {
        at = commandLine.find_first_of(" \t");
        if (at == std::string::npos)
            at = commandLine.size();
    }
    while (at < commandLine.size() && (commandLine[at] == ' ' || commandLine[at] == '\t'))
        ++at;
    return commandLine.substr(at);
}

std::vector<std::string> SplitAtBlanks(const std::string& arguments) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    // The loop runs one step past the end and reads a blank there, so the last word is pushed like
    // the others.
    for (size_t at = 0; at <= arguments.size(); ++at) {
        const char c = at < arguments.size() ? arguments[at] : ' ';
        // Quotes only switch quoting and are dropped, so a"b c"d gives the single word "ab cd",
        // and a lone "" gives none.
        if (c == '"') {
            quoted = !quoted;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

namespace {

// The path a word names: a switch ("-U" or "/F" and a profile or file name, as vexim takes
// them) names what follows its letter; any other word is a path as it stands.
std::string_view PathOfWord(std::string_view word) {
    // A size above 2 keeps a bare "-U" whole.
    const bool switchLetter =
        word.size() > 2 && (word[0] == '-' || word[0] == '/') &&
        ((word[1] >= 'A' && word[1] <= 'Z') || (word[1] >= 'a' && word[1] <= 'z'));
    return switchLetter ? word.substr(2) : word;
}

}  // namespace

std::string CommandLineRefusal(const std::string& arguments, const ArgumentSplit& split) {
    // The first refused word ends the check, so later words are not examined.
    for (const std::string& argument : split(arguments)) {
        std::string refusal = PathEntryRefusal(PathOfWord(argument));
        if (!refusal.empty()) {
            return refusal;
        }
    }
    return {};
}

std::string ProgramArguments(int argc, char** argv) {
    // Splits words with SplitAtBlanks, the same default that CommandLineRefusal takes.
    return ProgramArguments(argc, argv, SplitAtBlanks);
}

}  // namespace platform
