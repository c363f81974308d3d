/*
 * Runs each test in a scratch folder of its own, points TMPDIR and the registry variable inside
 * it, and calls the program's main in this process under a headless UI session driven by a script.
 * The helpers then read what the run left behind: message boxes from the session transcript, the
 * folder's files, leftover work folders in tmp, and a comparison of converted against original
 * project made by a Python script. SetUp saves the working folder and TMPDIR, and TearDown
 * restores both. The free functions read files, split text on CR LF, and check well-formedness
 * with xmllint.
 */
#include "fennick_fixture.h"

#include <stdlib.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <utility>

#include "extractor/window/fennick_main.h"
#include "platform/ui_headless.h"
#include "toolshell/report_edit.h"
#include "toolshell/tool_menus.h"
#include "transcript.h"

namespace fennick_test {

namespace fs = std::filesystem;

void FennickTest::SetUp() {
    // TMPDIR is saved before it is overridden, so TearDown can restore it, including when it was
    // unset.
    const char* base = std::getenv("TMPDIR");
    savedTmpdir_ = base != nullptr ? std::optional<std::string>(base) : std::nullopt;
    fs::create_directories(path("tmp"));
    // Remembered so TearDown can return to it, because the test then moves into its own folder.
    startFolder_ = fs::current_path();
    fs::current_path(folder());
    ::setenv("CALVENTO_REGISTRY", path("tmp/registry.reg").c_str(), 1);
    ::setenv("TMPDIR", path("tmp").c_str(), 1);
    // These globals outlive a run of main in this process, so each test clears what an earlier
    // test may have left.
    toolshell::popupMenuTable.fill(nullptr);
    toolshell::reportEdit = nullptr;
}

void FennickTest::TearDown() {
    fs::current_path(startFolder_);
    // As it was before the test, unset included.
    if (savedTmpdir_) {
        ::setenv("TMPDIR", savedTmpdir_->c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}

// EXPECT rather than ASSERT: the path is returned even when writing fails, and the later run shows
// the consequence.
fs::path FennickTest::writeProject(const std::string& name, const ProjectSpec& project) {
    const fs::path archive = path(name);
    EXPECT_TRUE(writeProjectArchive(archive, project));
    return archive;
}

int FennickTest::runFennick(const std::vector<std::string>& arguments, const std::string& script) {
    // The session, with its script, must be started before main runs, because main's dialogs read
    // from it.
    platform::ui::headless::StartSession(script);
    std::vector<std::string> words{"fennick"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        // The pointers point into `words`, which lives until main returns. The list ends with a
        // null pointer as C's argv does, and the count leaves that null out.
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    return fennick::fennickMain(static_cast<int>(words.size()), argv.data());
}

std::string FennickTest::transcript() const {
    return platform::ui::headless::Transcript();
}

// Only the transcript's "msgbox " lines, in order, so the last element is the last box shown.
std::vector<std::string> FennickTest::boxes() const {
    std::vector<std::string> found;
    for (const std::string& line : test_common::TranscriptLines(transcript())) {
        if (line.rfind("msgbox ", 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

// tmp is kept, because TMPDIR and the registry file point into it.
void FennickTest::emptyFolder() const {
    for (const auto& entry : fs::directory_iterator(folder())) {
        if (entry.path().filename() != "tmp") {
            fs::remove_all(entry.path());
        }
    }
}

std::vector<std::string> FennickTest::tree() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder())) {
        const std::string name = fs::relative(entry.path(), folder()).string();
        // Any name beginning with "tmp" is left out, the tmp folder's contents included, and
        // sorting makes the list independent of directory order.
        if (name.rfind("tmp", 0) != 0) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> FennickTest::leftoverWorkFolders() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path("tmp"))) {
        // Work folders the run creates under TMPDIR start with "fennick-"; any still present after
        // a run are returned.
        if (entry.path().filename().string().rfind("fennick-", 0) == 0) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

std::string FennickTest::projectProblems(const fs::path& converted, const fs::path& original,
                                         int rack, int slot, const fs::path& results) const {
    // The static counter gives every call its own scratch names, so several checks in one test, or
    // across tests, do not overwrite each other's files.
    static std::atomic<int> checks{0};
    const std::string tag = std::to_string(checks++);
    const fs::path scratch = path("tmp");
    const fs::path newFile = scratch / ("converted" + tag + ".xef");
    const fs::path oldFile = scratch / ("original" + tag + ".xef");
    const fs::path answer = scratch / ("problems" + tag + ".txt");
    for (const auto& [archive, file] :
         {std::pair{converted, newFile}, std::pair{original, oldFile}}) {
        const auto entries = readArchive(archive);
        // An archive without the project entry is reported at once, and the script is not run.
        if (entries.count("unitpro.xef") == 0) {
            return "no unitpro.xef in " + archive.string();
        }
        std::ofstream(file, std::ios::binary) << entries.at("unitpro.xef").data;
    }
    // The checker stands beside this file (also built into other suites' fixtures); its folder
    // is named whole, as the tests run in scratch folders of their own and __FILE__ may be a
    // path relative to the build.
    const fs::path checkScript = fs::path(FENNICK_TEST_FOLDER) / "check_converted_project.py";
    // The paths reach the script as the shell's arguments, each quoted once.
    const std::string shell = "sh -c '/usr/bin/python3 \"$1\" \"$2\" \"$3\" " +
                              std::to_string(rack) + " " + std::to_string(slot) +
                              " \"$4\" > \"$5\" 2>&1' sh '" + checkScript.string() + "' '" +
                              newFile.string() + "' '" + oldFile.string() + "' '" +
                              results.string() + "' '" + answer.string() + "'";
    (void)std::system(shell.c_str());
    // The script's standard output and errors, or an empty string when it printed nothing. Its
    // exit status is not looked at, so any text it prints counts as a problem.
    return readFile(answer);
}

// A file that cannot be opened yields an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits on CR LF: "a\r\nb\r\n" gives "a" and "b", with no empty last line, and empty text gives
// no lines. A last line without CR LF, or a bare LF inside a line, is recorded as a non-fatal
// failure, and the lines are still returned.
std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "last line has no CR LF: " << text.substr(start);
            lines.push_back(text.substr(start));
            break;
        }
        const std::string line = text.substr(start, end - start);
        if (line.find('\n') != std::string::npos) {
            ADD_FAILURE() << "bare LF in line: " << line;
        }
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

// The same two file names are used on every call, so each call overwrites the last. A zero exit
// status from xmllint gives an empty string; any other status gives its output prefixed with
// "xmllint: ".
std::string xmlProblem(const std::string& text, const fs::path& scratch) {
    const fs::path file = scratch / "checked.xml";
    const fs::path complaint = scratch / "xmllint.txt";
    {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    const std::string command =
        "xmllint --noout '" + file.string() + "' > '" + complaint.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return status == 0 ? std::string() : "xmllint: " + readFile(complaint);
}

}  // namespace fennick_test
