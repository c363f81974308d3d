/*
 * Runs an external Python checker over two project definition texts and returns what it prints,
 * one fault per line. definitionFaults writes both texts to fixed file names in the scratch folder
 * and builds a shell command with every argument single-quoted. It reads the checker's combined
 * output through a pipe, adds a fault when the exit status is non-zero, and then deletes the two
 * files. addedDefinitionFaults calls it twice: once with the original checked against itself to
 * get the faults already present, then with the converted text, and keeps only the new faults.
 * Both runs reuse the same two file names, so two checks must not share one scratch folder at the
 * same time.
 */
#include "tests/converter/project_definitions.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "transcript.h"

namespace m580_test {
namespace {

namespace fs = std::filesystem;

// One shell word, whatever the text holds.
std::string shellWord(const std::string& text) {
    // Each single quote inside the text becomes '\'' (close the quote, an escaped quote, reopen),
    // so it's becomes 'it'\''s'. The shell then reads the result as one word and expands nothing
    // in it.
    std::string word = "'";
    for (char c : text) {
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

// Binary mode writes the text byte for byte, keeping its line endings as they are.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

std::vector<std::string> definitionFaults(const std::string& converted, const std::string& original,
                                          const fs::path& scratch,
                                          const std::vector<std::string>& library) {
    const fs::path convertedFile = scratch / "definitions-converted.xef";
    const fs::path originalFile = scratch / "definitions-original.xef";
    writeText(convertedFile, converted);
    writeText(originalFile, original);
    std::string command = "/usr/bin/python3 " + shellWord(PROJECT_DEFINITIONS_SCRIPT) + " " +
                          shellWord(convertedFile.string()) + " " +
                          shellWord(originalFile.string());
    for (const std::string& name : library) {
        command += " --library " + shellWord(name);
    }
    // Standard error is merged into the pipe, so the checker's own error messages also come back
    // as fault lines.
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {"cannot run " + command};
    }
    std::string output;
    char buffer[4096];
    // Reads in 4096-byte chunks until fread returns 0, which happens at end of output or on a read
    // error.
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, got);
    }
    // pclose gives the wait status of the shell, not a plain exit code, so the value reported
    // below can differ from the script's exit number; any non-zero value counts as a fault.
    const int status = pclose(pipe);
    // One fault a line, as the checker prints them.
    std::vector<std::string> faults = test_common::TranscriptLines(output);
    if (status != 0) {
        faults.push_back("project_definitions.py ended with status " + std::to_string(status));
    }
    // The scratch files are removed only after the pipe is closed. When popen fails, the early
    // return above leaves them in place.
    fs::remove(convertedFile);
    fs::remove(originalFile);
    return faults;
}

std::vector<std::string> addedDefinitionFaults(const std::string& converted,
                                               const std::string& original, const fs::path& scratch,
                                               const std::vector<std::string>& library) {
    // The baseline checks the original against itself and passes no library names.
    std::vector<std::string> had = definitionFaults(original, original, scratch);
    for (std::string& fault : had) {
        // Rewrites every "IBY_" in the baseline faults to "IBS_": at + 2 is the 'Y'. A fault the
        // original already had about a name the conversion renames then matches the same fault
        // reported on the converted text. The search restarts from the front, and ends because
        // each pass removes one occurrence.
        for (std::size_t at; (at = fault.find("IBY_")) != std::string::npos;) {
            fault[at + 2] = 'S';
        }
    }
    std::vector<std::string> added;
    for (const std::string& fault : definitionFaults(converted, original, scratch, library)) {
        // Whole-string comparison: a converted fault that differs from a baseline fault in any
        // character counts as added.
        if (std::find(had.begin(), had.end(), fault) == had.end()) {
            added.push_back(fault);
        }
    }
    return added;
}

}  // namespace m580_test
