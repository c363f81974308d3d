#pragma once

// The program's command line as one text, the way a Windows program receives it: everything
// after the program's own name, with the user's quotes and backslashes as typed, so each program
// splits it by its own grammar.

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Windows: the process's raw command line (GetCommandLine) without the program name and the
// blanks after it, in the ANSI code page; argc and argv are not used. A command line that page
// cannot carry exactly (a path under "C:\Plant Data\Łódź Linia\" on a Western system) is
// refused: a box names the folder or file (CommandLineRefusal) and the program ends with exit
// code 1, which both programs that take arguments give a command line they could not use.
// Elsewhere: the arguments joined by one blank, each argument that is empty or holds a blank or
// another control character (bytes 1 to 32) put between double quotes.
std::string ProgramArguments(int argc, char** argv);

// How a program splits its command line into the paths and words it uses, so that a refusal
// names the folder or file the program would have opened: vexim's words end at blanks outside
// double quotes (SplitAtBlanks); Fennick takes a line without quotes whole, as one path that may
// hold blanks.
using ArgumentSplit = std::function<std::vector<std::string>(const std::string&)>;
std::vector<std::string> SplitAtBlanks(const std::string& arguments);
std::string ProgramArguments(int argc, char** argv, const ArgumentSplit& split);

// The program-name rule of the Windows runtime: a name that starts with a double quote runs to
// the next double quote, any other to the first blank or tab; the blanks and tabs after it are
// skipped too. Shared by the Windows backend and its tests.
std::string StripProgramName(const std::string& commandLine);

// The refusal (platform/path_entry.h) of the first argument of UTF-8 `arguments` that does not
// reach the program exactly; empty when all do. Arguments are split as `split` says, by default
// at blanks and tabs outside double quotes, the quotes dropped. A switch's letter is no part of
// the path it names ("-UC:\x\Linia.vxf" names "C:\x\Linia.vxf").
std::string CommandLineRefusal(const std::string& arguments,
                               const ArgumentSplit& split = SplitAtBlanks);

}  // namespace platform
