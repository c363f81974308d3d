// The read-back check of a converted project file alone: its start tags gathered and every line
// through the check, as the conversion does before "Success", beside a plain read of the same
// file (the read the conversion makes for its scans anyway). Prints the seconds of both, to be
// set beside the whole conversion's time (fennick_bench.sh).

#include <chrono>
#include <cstdio>

#include "extractor/project/converted_project_check.h"
#include "extractor/project/line_files.h"
#include "extractor/project/start_tag_gathering.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fennick_read_back <converted unitpro.xef>\n");
        return 2;
    }
    int error = 0;
    auto start = std::chrono::steady_clock::now();
    std::size_t bytes = 0;
    if (!extractor::forEachLine(
            argv[1], [&](std::string_view line) { bytes += line.size(); }, error)) {
        return 1;
    }
    const double plainRead = secondsSince(start);

    start = std::chrono::steady_clock::now();
    extractor::ConvertedProjectCheck check({"IBY_IN_d0_s3", "IBY_OUT_d0_s3"});
    long lineNumber = 0;
    extractor::StartTagGathering tags([&](std::string_view line, int lines) {
        check.line(line, ++lineNumber);
        lineNumber += lines - 1;
    });
    extractor::forEachLine(
        argv[1], [&](std::string_view line) { tags.line(line); }, error);
    tags.flush();
    const auto problem = check.finish();
    const double checked = secondsSince(start);
    std::printf(
        "%ld lines, %zu bytes: plain read %.3f s, read with the check %.3f s (the check "
        "%.3f s); %s\n",
        lineNumber, bytes, plainRead, checked, checked - plainRead,
        problem ? (problem->where + ": " + problem->text).c_str() : "sound");
    return problem ? 1 : 0;
}
