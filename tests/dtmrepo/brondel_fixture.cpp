/*
 * Drives the window program under the headless UI for tests and prepares the files it reads. A
 * harness points the registry environment variable at a settings file inside the test's folder and
 * can seed the install path there. Each run feeds a script to a new headless session, calls the
 * program's main entry, and keeps the exit code and the transcript lines. Results are searched by
 * line prefix, and report lines are turned back into plain text by undoing their quoting. Further
 * helpers write a repository index around given entry lines, read it back line by line, and record
 * a folder tree with its permissions and contents so two states can be compared.
 */
#include "tests/dtmrepo/brondel_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "dtmrepo/window/brondel_window.h"
#include "platform/ui_headless.h"
#include "tests/dtmrepo/description_fixture.h"
#include "toolshell/tool_settings.h"
#include "transcript.h"

namespace dtmrepo_test {

namespace fs = std::filesystem;

// Drops the first and last characters, which are the quotes, and undoes backslash escapes. r, n
// and t give control characters, a digit 0 to 7 starts a three-digit octal code, and any other
// character stands for itself. For example, the quoted text "a\101" yields "aA", since octal 101
// is 65. A backslash directly before the closing quote has nothing to escape, so it is kept as it
// is.
std::string unquote(const std::string& quoted) {
    std::string text;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '\\' && i + 2 < quoted.size()) {
            const char next = quoted[++i];
            if (next == 'r') {
                c = '\r';
            } else if (next == 'n') {
                c = '\n';
            } else if (next == 't') {
                c = '\t';
            } else if (next >= '0' && next <= '7') {
                c = static_cast<char>(std::stoi(quoted.substr(i, 3), nullptr, 8));
                // i already points at the first digit, so skipping two more leaves the loop's
                // increment to step past the third.
                i += 2;
            } else {
                c = next;
            }
        }
        text += c;
    }
    return text;
}

// Keeps the transcript lines that begin with prefix, in their order. rfind from position 0 can
// only match at the start of a line.
std::vector<std::string> BrondelRun::linesStartingWith(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : transcript) {
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::string BrondelRun::lastReport() const {
    const auto reports = linesStartingWith("report ");
    // The seven characters dropped are the "report " prefix. With no report line the result is
    // empty.
    return reports.empty() ? std::string() : unquote(reports.back().substr(7));
}

BrondelHarness::BrondelHarness(const std::string& folder, const std::string& unityPath)
    : store_((fs::path(folder) / "settings.reg").string()) {
    // Removing any earlier file makes each harness start with no settings, which the first-start
    // test relies on.
    fs::remove(store_);
    setenv("CALVENTO_REGISTRY", store_.c_str(), 1);
    // An empty path leaves the setting unwritten, so the program writes its own defaults.
    if (!unityPath.empty()) {
        toolshell::writeRegistryString(toolshell::toolSettingsKey("VADADOZAVOZAVOZ"), "UnityPath",
                                       unityPath);
    }
}

BrondelHarness::~BrondelHarness() {
    unsetenv("CALVENTO_REGISTRY");
}

BrondelRun BrondelHarness::run(const std::string& script) const {
    // The variable is set again before each run. The program then reads this harness's store even
    // if another harness has since changed or removed the variable.
    setenv("CALVENTO_REGISTRY", store_.c_str(), 1);
    // The session must hold the script before the main entry starts, because the program takes its
    // input from it.
    platform::ui::headless::StartSession(script);
    BrondelRun result;
    result.exitCode = dtmrepo::brondelMain();
    result.transcript = test_common::TranscriptLines(platform::ui::headless::Transcript());
    return result;
}

// The entries go between the root tags exactly as given, and fileText ends every line with CRLF.
void writeIndex(const std::string& unityPath, const std::vector<std::string>& entryLines,
                const std::string& indexName) {
    Lines lines = {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<DDXMLRepository>"};
    lines.insert(lines.end(), entryLines.begin(), entryLines.end());
    lines.push_back("</DDXMLRepository>");
    writeFile((fs::path(unityPath) / "DDXMLRepository" / indexName).string(), fileText(lines));
}

// The file name fills both DDXMLFile and Filename; only the version and the product id vary
// between entries.
std::string indexLine(const std::string& fileName, const std::string& version,
                      const std::string& productId) {
    return "  <File DDXMLFile=\"" + fileName + "\" Filename=\"" + fileName + "\" Fileversion=\"" +
           version + "\" ProductName=\"PMEKRT0302\" Vendorname=\"243\" ProductID=\"" + productId +
           "\" ImageLarge=\"pictures/pmekrt.jpg\"/>";
}

// Maps each entry's path, relative to folder, to its permission bits as a decimal number. Files
// also carry their bytes, and directories carry a "folder" mark instead. Two snapshots compare
// equal only when names, permissions and contents all match.
std::map<std::string, std::string> folderSnapshot(const std::string& folder) {
    std::map<std::string, std::string> snapshot;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        const auto perms = static_cast<unsigned>(entry.status().permissions());
        snapshot[name] = entry.is_directory()
                             ? "folder " + std::to_string(perms)
                             : std::to_string(perms) + " " + readFile(entry.path().string());
    }
    return snapshot;
}

void makeRepository(const std::string& unity, const std::vector<std::string>& entryLines) {
    writeIndex(unity, entryLines);
    // create_directories does nothing when the folder already exists.
    fs::create_directories(fs::path(unity) / "Logics");
}

// Splits the index into lines and drops a trailing carriage return from each, so CRLF files
// compare as plain lines. An empty file gives no lines.
std::vector<std::string> indexLines(const std::string& unity) {
    std::vector<std::string> lines;
    std::istringstream text(
        readFile((fs::path(unity) / "DDXMLRepository" / "DDXMLRepository.XML").string()));
    std::string line;
    while (std::getline(text, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace dtmrepo_test
