#pragma once

#include <string>

// vexim's start and end. `commandLine` is the argument text without the program's name.
// Returns the exit code:
//   0   an unattended download succeeded
//   1   the command line was refused or only asked for help, or start-up failed
//   2   an unattended download failed or was cancelled
//   16  the user closed the main dialog
//   -1  the main dialog could not be created
namespace vexim {
int WinMain(std::string commandLine);
}
