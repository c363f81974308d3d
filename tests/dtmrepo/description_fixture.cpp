/*
 * Shared helpers for the description tests build description text, run the parser on lines or on
 * whole text, and split a report into its messages. Settings are fixed, so the dates and times in
 * the output do not depend on the clock. Scratch folders from freshFolder are owned by a gtest
 * listener. The listener is registered on first use and drops the folders at the end of each test,
 * so every test starts with new ones. Files are written and read as raw bytes, so line endings and
 * zero bytes pass through unchanged.
 */
#include "tests/dtmrepo/description_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "scratch_folder.h"

namespace dtmrepo_test {

namespace fs = std::filesystem;

dtmrepo::IntakeSettings fixedSettings() {
    // Revision date, day and a fixed time with offset, so every run stamps the same values.
    return {kRevisionDate, {kToday, "10:20:30.1234567+1:00"}};
}

// Each line, the last one included, ends with CRLF; an empty list gives an empty string.
std::string fileText(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// Each message starts at a carriage return. The search for the next one begins at start + 1, so
// the return that opens the current message does not end it. A "\r\r" pair counts as a break
// inside the message, and one leading "\r\n" or "\r" is stripped. For example, "\r\n A\r\n B"
// splits at index 4 into " A" and " B". When no further return is found, next becomes npos, the
// rest of the text is taken, and the loop ends.
std::vector<std::string> reportMessages(const std::string& reportText) {
    std::vector<std::string> messages;
    size_t start = 0;
    while (start < reportText.size()) {
        size_t next = reportText.find('\r', start + 1);
        while (next != std::string::npos && next + 1 < reportText.size() &&
               reportText.compare(next, 2, "\r\r") == 0) {
            next = reportText.find('\r', next + 2);  // a message's own "\r\r" line break
        }
        std::string message = reportText.substr(start, next - start);
        if (message.rfind("\r\n", 0) == 0) {
            message.erase(0, 2);
        } else if (message.rfind("\r", 0) == 0) {
            message.erase(0, 1);
        }
        messages.push_back(message);
        start = next;
    }
    return messages;
}

std::vector<std::string> ParserRun::messages() const {
    return reportMessages(report.text);
}

// Record defaults come from a fixed description name. finish is optional so tests can inspect the
// parser's state partway through a description, and the state is captured after the last step.
ParserRun parseOnly(const Lines& lines, bool finish) {
    ParserRun run;
    run.record =
        dtmrepo::recordDefaults(dtmrepo::scanDescriptionPath("PME KRT 0302_Pump.txt").names,
                                "PME KRT 0302_Pump", fixedSettings());
    static const dtmrepo::Trace quiet(0);
    dtmrepo::DescriptionParser parser(run.record, run.report, quiet, kRevisionDate, kToday);
    for (const std::string& line : lines) {
        parser.readLine(line);
    }
    if (finish) {
        parser.finish();
    }
    run.state = parser.state();
    return run;
}

dtmrepo::IntakeOutcome parseDescription(const Lines& lines, const std::string& root) {
    dtmrepo::IntakeOutcome outcome;
    // The names come from a fixed folder plus root, just as a chosen file's path would supply
    // them.
    outcome.names = dtmrepo::scanDescriptionPath("c:\\work\\" + root + ".txt").names;
    // The lines pass through fileText, so the parser sees CRLF endings exactly as a saved file
    // would have them.
    std::istringstream in(fileText(lines));
    static const dtmrepo::Trace quiet(0);
    dtmrepo::parseDescriptionText(in, outcome, fixedSettings(), quiet);
    return outcome;
}

// A short description with one parameter group and two assemblies of one variable each. Its
// separators mix tabs and spaces, and the window tests expect it to install.
Lines sampleDescription() {
    return {
        "# A pump controller",
        "SW,\t\t01.00",
        "vendorText, en-us, Calvento",
        "ParGroup, Application",
        "ParGAccess, Configuration",
        "ParGLabl, en-us, Application Configuration",
        "  varHeading, configVars",
        "  varType, INT",
        "  varName, Speed",
        "  varLabel, en-us, Pump speed",
        "endParGroup",
        "assemblyID,\t1",
        "assemblyPath,\t101",
        "varHeading,\tInputVars",
        "  varType,\tWORD",
        "  varName,\tStatus",
        "  varLabel,en-us,\tPump status",
        "assemblyID,\t2",
        "assemblyPath,\t102",
        "varHeading,\toutputVars",
        "  varType,\tINT",
        "  varName,\tSetpoint",
        "  varLabel,en-us,\tPump setpoint",
    };
}

// Covers more of the format than sampleDescription: nested groups with several labels, an
// enumeration, limits, a default and a unit, and access links. It also has a loop from 1 to 3 and
// four assemblies, among them a REAL with extra fields and a STRING of length 16.
Lines fullDescription() {
    return {
        "# Pump controller, two connections",
        "SWINCLUDE, YES",
        "SW,\t\t02.10",
        "FW, 01.02",
        "ProductID, PMX_1.2",
        "ProductName, PMEKRT0302",
        "vendorText, en-us, Calvento",
        "vendorText, de, Calvento GmbH",
        "productText, en, Pump controller",
        "productText, fr, Controleur de pompe",
        "ParGroup, Application",
        "ParGAccess, Configuration",
        "ParGLabl, en, Application Configuration",
        "  ParGroup, Options",
        "  ParGAccess, GUIControl",
        "  ParGLabl, en, Options",
        "  ParGLabl, de, Optionen",
        "    varHeading, configVars",
        "    varType, ENUM",
        "    varName, Mode",
        "    varLabel, en, Operating mode",
        "    varENUMtype, BYTE",
        "    varENUMValue, 0",
        "    varENUMLabel, en, Manual",
        "    varENUMValue, 1",
        "    varENUMLabel, en, Automatic",
        "    varAccessIN, Mode",
        "    varHeading, configVars",
        "    varType, UINT",
        "    varName, Speed",
        "    varLabel, en, Speed",
        "    varLabel, de, Drehzahl",
        "    varLowLimit, 0",
        "    varHiLimit, 3000",
        "    varDefault, 1500",
        "    varUnit, rpm",
        "    varAccessOUT, Mode",
        "  endParGroup",
        "endParGroup",
        "assemblyID,\t1",
        "assemblyPath,\t101",
        "assemblyDefaultRPI, 20",
        "varHeading,\tInputVars",
        "  varType,\tWORD",
        "  varName,\tStatus",
        "  varLabel,en-us,\tStatus word",
        "varLoopStart,1,3",
        "varHeading,\tInputVars",
        "  varType,\tINT",
        "  varName,\tIn_%",
        "  varLabel,en-us,\tInput",
        "varLoopEnd",
        "assemblyID,\t2",
        "assemblyPath,\t102",
        "varHeading,\toutputVars",
        "  varType,\tINT",
        "  varName,\tOut_Int",
        "  varLabel,en-us,\tCommand",
        "varHeading,\toutputVars",
        "  varType,\tREAL,0,4",
        "  varName,\tOut_Real",
        "  varLabel,en-us,\tSetpoints",
        "assemblyID,\t3",
        "assemblyPath,\t103",
        "varHeading,\tInputVars",
        "  varType,\tDINT",
        "  varName,\tCounter",
        "  varLabel,en-us,\tCounter",
        "assemblyID,\t4",
        "assemblyPath,\t104",
        "varHeading,\toutputVars",
        "  varLength,\t16",
        "  varType,\tSTRING",
        "  varName,\tMessage",
        "  varLabel,en-us,\tMessage",
    };
}

namespace {

// The scratch folders a test made, removed when it ends.
class FolderSweeper : public ::testing::EmptyTestEventListener {
  public:
    // Clearing the vector destroys every scratch folder handed out during the test that just
    // ended.
    void OnTestEnd(const ::testing::TestInfo&) override { folders_.clear(); }
    std::vector<std::unique_ptr<test_common::ScratchFolder>> folders_;
};

FolderSweeper& sweeper() {
    // Built once, on the first folder any test asks for; from then on gtest calls it after each
    // test.
    static FolderSweeper* instance = [] {
        auto* listener = new FolderSweeper;  // the listener list owns it
        ::testing::UnitTest::GetInstance()->listeners().Append(listener);
        return listener;
    }();
    return *instance;
}

// The file dialogs take a path of at most 260 characters, as Windows' do, and the deepest file
// a test chooses lies about 110 characters below its folder: below a temporary folder longer
// than this, the tests' folders go to the system's own temporary folder (the program's work
// folder stays below the long one).
constexpr size_t kLongestTestBase = 120;

// The usual temporary folder is used when its path is at most 120 characters, when TMPDIR is
// unset, or when /tmp is not a directory. For example, a base path of 150 characters with TMPDIR
// set and /tmp present moves the folder to /tmp. The error_code overload keeps a failed check from
// throwing.
std::unique_ptr<test_common::ScratchFolder> shortScratchFolder(const std::string& purpose) {
    const std::string base = fs::temp_directory_path().string();
    std::error_code error;
    const char* const temporary = ::getenv("TMPDIR");
    if (base.size() <= kLongestTestBase || temporary == nullptr ||
        !fs::is_directory("/tmp", error)) {
        return std::make_unique<test_common::ScratchFolder>(purpose);
    }
    // The scratch folder is made below $TMPDIR: for this one folder that is the system's own.
    const std::string kept = temporary;
    ::setenv("TMPDIR", "/tmp", 1);
    auto folder = std::make_unique<test_common::ScratchFolder>(purpose);
    ::setenv("TMPDIR", kept.c_str(), 1);
    return folder;
}

}  // namespace

// The folder lives until the current test ends, and its name is prefixed with "dtmrepo-".
std::string freshFolder(const std::string& name) {
    auto& folders = sweeper().folders_;
    folders.push_back(shortScratchFolder("dtmrepo-" + name));
    return folders.back()->path().string();
}

void writeFile(const std::string& path, const std::string& bytes) {
    // Missing parent folders are created first. Binary mode with truncation leaves exactly the
    // given bytes, with CRLF and zero bytes unchanged.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string readFile(const std::string& path) {
    // Binary mode returns the bytes as stored. A file that cannot be opened yields an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace dtmrepo_test
