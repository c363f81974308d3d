/*
 * Sets up and runs the Tamsel tests. Each test gets its own settings store: a file in its scratch
 * folder, named through an environment variable. Each test also gets a TemporaryFolderAt over a
 * second scratch folder and an emptied popup menu table, and TearDown restores the working
 * directory and the environment. Conversions write a service file from builder records, then run
 * the conversion in a fresh headless UI session and collect its result, console text and
 * transcript. Program runs do the same around the window's main entry with a script. Output files
 * are read by joining a suffix onto the root path the conversion derives from the service file.
 */
#include "tamsel_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "loadcode/window/tamsel_program.h"
#include "loadcode/window/tamsel_window.h"
#include "platform/ui_headless.h"
#include "svc_builder.h"
#include "toolshell/report_edit.h"
#include "toolshell/tool_menus.h"
#include "toolshell/tool_settings.h"

namespace loadcode::testing {

namespace fs = std::filesystem;
namespace ui = platform::ui;

// fs::path operator+= joins without a separator, so the suffix lengthens the root's last name
// instead of adding a folder level.
std::string Converted::output(const char* suffix) const {
    fs::path path = root;
    path += suffix;
    return svc::testing::readFile(path);
}

std::vector<std::string> Converted::lines(const char* suffix) const {
    return svc::testing::crlfLines(output(suffix));
}

void TamselTest::SetUp() {
    storePath_ = folder() / "settings.reg";
    // The store location is set before anything reads settings, and the overwrite flag 1 replaces
    // any value still in the environment.
    setenv("CALVENTO_REGISTRY", storePath_.c_str(), 1);
    temporaryFolder_.emplace(temporary_.path());
    // Emptying the popup menu table keeps entries registered by an earlier test out of this one.
    toolshell::popupMenuTable.fill(nullptr);
    // Saved so TearDown can return to it.
    startDir_ = fs::current_path();
}

void TamselTest::TearDown() {
    // The open dialog makes the chosen file's folder the current directory.
    fs::current_path(startDir_);
    unsetenv("CALVENTO_REGISTRY");
    // Dropped before the scratch folders go, which happens with the fixture.
    temporaryFolder_.reset();
}

fs::path TamselTest::writeSvc(const std::string& fileName,
                              const std::vector<Record>& records) const {
    const fs::path path = folder() / fileName;
    // Binary mode writes the builder's text byte for byte, with no line-end translation.
    std::ofstream(path, std::ios::binary) << svc::testing::svcText(records);
    return path;
}

Converted TamselTest::convert(const std::string& name, const std::vector<Record>& records,
                              const std::string& dtmName) {
    return convertFile(writeSvc(name + ".SVC", records), dtmName);
}

Converted TamselTest::convertFile(const fs::path& svcPath, const std::string& dtmName) {
    // A new session with an empty script per conversion, so the transcript taken afterwards holds
    // only this conversion's UI.
    ui::headless::StartSession("");
    Converted converted;
    converted.root = tamselRootPath(svcPath);
    std::ostringstream console;
    converted.result = tamselConvertSvcFile(nullptr, svcPath, dtmName, {"", "PCP"}, console);
    converted.console = console.str();
    // Read after the conversion returns, so it covers every dialog and message the conversion
    // raised.
    converted.transcript = ui::headless::Transcript();
    return converted;
}

ProgramRun TamselTest::runProgram(const std::string& script) {
    ui::headless::StartSession(script);
    TamselProgram program;
    std::ostringstream console;
    ProgramRun run;
    // The window's exit code and console text are kept apart from the transcript, so a test can
    // check each one separately.
    run.exitCode = tamselWinMain(program, console);
    run.console = console.str();
    run.transcript = ui::headless::Transcript();
    return run;
}

std::string TamselTest::storedSetting(const std::string& name) const {
    // The sentinel comes back unchanged whenever the read leaves value alone, which is how a test
    // tells a missing setting from an empty one.
    std::string value = "(missing)";
    toolshell::readRegistryString(toolshell::toolSettingsKey("TAMSEL"), name, value);
    return value;
}

void TamselTest::storeSetting(const std::string& name, const std::string& value) const {
    toolshell::writeRegistryString(toolshell::toolSettingsKey("TAMSEL"), name, value);
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator visits entries in no set order; sorting makes the list comparable with an
    // expected one.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace loadcode::testing
