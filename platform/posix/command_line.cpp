#include "platform/command_line.h"

#include <algorithm>

#include "platform/path_entry.h"
#include "platform/ui.h"

namespace platform {

namespace {

// What the programs' own grammars take for the end of an argument: a blank and every control
// character (vexim splits at bytes 1 to 32), so an argument holding one must be quoted.
bool NeedsQuotes(const std::string& argument) {
    return argument.empty() || std::any_of(argument.begin(), argument.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte >= 1 && byte <= 32;
           });
}

}  // namespace

std::string ProgramArguments(int argc, char** argv, const ArgumentSplit& split) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (i > 1)
            line += ' ';
        line += NeedsQuotes(argument) ? "\"" + argument + "\"" : argument;
    }
    // As on Windows, where a code page stands for the conversion
    // ($CALVENTO_ANSI_CODE_PAGE, platform/path_entry.h).
    const std::string refusal = CommandLineRefusal(line, split);
    if (!refusal.empty()) {
        ui::ShowMessageBox(nullptr, refusal, parsers::kPathEntryRefusalCaption, ui::Buttons::Ok,
                           ui::Icon::Stop);
        ui::ExitProgram(1);
    }
    return line;
}

}  // namespace platform
