// Replaces a file through the staged-output service while another program holds it open (see
// hold_file.cpp), as a program replaces its earlier output, and writes what the service says:
// "replaced", or "refused: <reason>".
//   held_output_probe.exe FILE     (FILE in the program's narrow encoding)

#include <cstdio>
#include <string>

#include "platform/staged_output.h"

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    platform::StagedOutput output{std::string(argv[1])};
    const bool written = output.Open() && std::fputs("new output\n", output.File()) >= 0 &&
                         output.Finish() && output.CommitKeepingReplaced();
    if (written) {
        output.DropKept();
        std::printf("replaced\n");
        return 0;
    }
    std::printf("refused: %s\n", output.Error().message().c_str());
    return 0;
}
