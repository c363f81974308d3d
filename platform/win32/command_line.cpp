#include "platform/command_line.h"

#include <windows.h>

#include "platform/ansi_path.h"
#include "platform/win32/wide_text.h"

namespace platform {

// The command line as the system keeps it, in UTF-16: the ANSI form Windows would hand the
// program best-fits what its code page lacks, and the program would look for a file that does
// not exist.
std::string ProgramArguments(int, char**, const ArgumentSplit& split) {
    const wchar_t* raw = GetCommandLineW();
    const std::string arguments =
        StripProgramName(raw != nullptr ? ui::win32::Utf8FromWide(raw) : std::string());
    const std::string refusal = CommandLineRefusal(arguments, split);
    if (!refusal.empty()) {
        ui::win32::ShowPathRefusal(nullptr, refusal);
        ExitProcess(1);
    }
    return AnsiFromUtf8(arguments);
}

}  // namespace platform
