/*
 * Implements the fixture that runs vexim inside the test process. SetUp points the program's
 * settings store and $TMPDIR at the test's folder, moves into that folder and clears the program's
 * globals. TearDown closes any connection, puts the tick-count clock back, stops the simulator and
 * restores the directory and $TMPDIR. StartModule starts the simulator on TCP and moves the
 * connections onto a clock read from the simulator's log. RunVexim opens a fresh headless UI
 * session with its script before calling the program's entry, and the transcript and log helpers
 * read back what that run showed.
 */
#include "vexim_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "downloader/dialogs/dialog_tables.h"
#include "downloader/dialogs/main_dialog.h"
#include "downloader/dialogs/vexim_resource.h"
#include "downloader/link/connection.h"
#include "downloader/main/program_start.h"
#include "downloader/object/md5.h"
#include "downloader/object/user_code_format.h"
#include "downloader/settings/history.h"
#include "downloader/settings/settings.h"
#include "modbus/modbus_clock.h"
#include "parsers/ui_quote.h"
#include "platform/ui_headless.h"
#include "tests/ui/box_line.h"
#include "transcript.h"
#include "vxo_builder.h"

namespace ui = platform::ui;

namespace vexim_test {

namespace {

// Two COM ports of our own; devices present on the machine may follow them in the list.
constexpr const char* kStartStore =
    "REGEDIT4\n\n"
    "[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\n"
    "\"/dev/vexim-test-port-1\"=\"COM1\"\n"
    "\"/dev/vexim-test-port-2\"=\"COM2\"\n";

// Clears the globals the program keeps between runs, so each test, and each StartVexim, begins
// with zero settings, empty history names and no connection or dialog window.
void ResetProgramState() {
    linkSettings = LinkSettings{};
    loadOptions = LoadOptions{};
    historyCount = 0;
    for (auto& name : profileHistory)
        name.clear();
    CurrentConnection = nullptr;
    ConnectionClosed = false;
    DownloadCancelled = false;
    mainDialogWindow = nullptr;
    progressDialogWindow = nullptr;
}

}  // namespace

std::string Quoted(const std::string& text) {
    return ui::QuoteText(text);
}

std::string MessageBoxLine(const std::string& caption, const std::string& text,
                           const std::string& answer) {
    return "msgbox " + Quoted(caption) + " " + Quoted(text) + " -> " + answer;
}

void VeximTest::SetUp() {
    // The program's temporary files go into the test's folder; the folder itself was made where
    // the run's $TMPDIR says, which is given back at the end.
    if (const char* tmpdir = std::getenv("TMPDIR"))
        previousTmpdir_ = tmpdir;
    // Command lines name files relative to here: a leading "/" starts a switch.
    previousDirectory_ = std::filesystem::current_path();
    // From here on, file names on a command line resolve in the test's folder.
    std::filesystem::current_path(folder_.path());
    ForgetStoredSettings();
    ::setenv("CALVENTO_REGISTRY", TempPath("registry.reg").c_str(), 1);
    ::setenv("TMPDIR", folder_.path().c_str(), 1);
    ::unsetenv("CALVENTO_UI_SCRIPT");
    ::unsetenv("CALVENTO_UI_TRANSCRIPT");
    // Runs after the environment names the test's store; the empty-script session then gives any
    // UI call made by the test a session to use.
    ResetProgramState();
    StartUi("");
}

void VeximTest::TearDown() {
    // The connection closes before the clock pointer is reset and the withheld-answer clock is
    // freed, because an open connection may still measure its deadlines on that clock.
    CloseConnection();
    ResetProgramState();
    ConnectionClock = &TickCountClock();
    withheldAnswerClock_.reset();
    if (sim_)
        sim_->stop();
    closedPort_.reset();
    // The folder goes when the fixture does; the process must have left it by then.
    std::error_code error;
    // The error_code overload keeps TearDown from throwing if the old directory can no longer be
    // entered.
    if (!previousDirectory_.empty())
        std::filesystem::current_path(previousDirectory_, error);
    if (previousTmpdir_)
        ::setenv("TMPDIR", previousTmpdir_->c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

void VeximTest::StartUi(const std::string& script) {
    ui::headless::StartSession(script);
    RegisterVeximResources();
}

void VeximTest::ForgetStoredSettings() {
    std::ofstream(TempPath("registry.reg")) << kStartStore;
}

// Rewrites the store from kStartStore plus this one entry, so an earlier listed device is dropped.
void VeximTest::ListSerialPort(const std::string& device, const std::string& comName) {
    std::string name;
    // Backslashes and double quotes in the device path get a backslash before them, as a quoted
    // REGEDIT4 value name needs.
    for (char c : device) {
        if (c == '\\' || c == '"')
            name += '\\';
        name += c;
    }
    std::ofstream(TempPath("registry.reg"))
        << kStartStore << "\"" << name << "\"=\"" << comName << "\"\n";
}

// Defaults go into the globals, `edit` changes them and they are saved; the reset afterwards makes
// the program read them from the store, not from memory.
void VeximTest::SaveStartSettings(const std::function<void()>& edit) {
    LoadDefaultSettings(nullptr);
    edit();
    ASSERT_EQ(SaveSettings(), 1);
    ResetProgramState();
}

// Keeps whatever globals an earlier run left, unlike StartVexim.
int VeximTest::RunVexim(const std::string& commandLine, const std::string& script) {
    StartUi(script);
    return vexim::WinMain(commandLine);
}

int VeximTest::StartVexim(const std::string& commandLine, const std::string& script) {
    ResetProgramState();
    return RunVexim(commandLine, script);
}

int VeximTest::RunMainDialogObserved(
    const std::string& script, const std::function<void(ui::Window, const ui::Message&)>& observe) {
    StartUi(script);
    const int result =
        ui::RunDialog(IDD_MAIN, nullptr, [&observe](ui::Window self, const ui::Message& message) {
            // The dialog's own procedure handles the message first, so `observe` sees the state
            // after it; the procedure's result is what the dialog gets back.
            const bool handled = MainDialogProc(self, message);
            observe(self, message);
            return handled;
        });
    mainDialogWindow = nullptr;
    return result;
}

// Made once per test and then reused, so repeated calls return the same port.
uint16_t VeximTest::RefusingPort() {
    if (!closedPort_)
        closedPort_ = std::make_unique<ClosedPort>();
    EXPECT_NE(closedPort_->Port(), 0);
    return closedPort_->Port();
}

uint16_t VeximTest::StartModule(std::vector<std::string> options) {
    // No connection may outlive the clock it measures on.
    CloseConnection();
    ConnectionClock = &TickCountClock();
    withheldAnswerClock_.reset();
    sim_ = std::make_unique<krtsim::KrtSim>(std::move(options));
    // On failure, sim_ stays set but not running, and the connections keep the tick-count clock.
    if (!sim_->start(krtsim::Framing::Tcp)) {
        ADD_FAILURE() << "krtsim did not start: " << sim_->output();
        return 0;
    }
    // This clock reads the simulator's log; from here on, connections time their deadlines on it.
    withheldAnswerClock_ = std::make_unique<krtsim::WithheldAnswerClock>(sim_->logPath());
    ConnectionClock = &withheldAnswerClock_->clock();
    return sim_->port();
}

void VeximTest::LinkToModule(uint16_t port) {
    LoadDefaultSettings(nullptr);
    linkSettings.connectMode = kConnectTcp;
    linkSettings.host = "127.0.0.1";
    linkSettings.tcpPort = port;
    linkSettings.drop = 1;
    linkSettings.retries = 3;
    linkSettings.timeoutMs = 2000;
    loadOptions.channel = 1;
}

std::string VeximTest::WriteSampleObject(const std::string& name, size_t words) {
    vxo::Builder object;
    // The object is a version block with text "2", followed by `words` counting words as code; the
    // plain name is returned so tests can pass it relative to the current folder.
    object.Text(kKrtVersionBlock, "2").Code(vxo::CountingWords(words));
    object.WriteTo(TempPath(name));
    return name;
}

std::string VeximTest::Transcript() const {
    return ui::headless::Transcript();
}

std::vector<std::string> VeximTest::TranscriptLines(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : test_common::TranscriptLines(Transcript())) {
        // Each kept line goes through WithoutBoxDetails first, so tests compare it with
        // MessageBoxLine's form.
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(ui_fixture::WithoutBoxDetails(line));
    }
    return lines;
}

std::string VeximTest::LogText() const {
    std::ifstream in(TempPath("vexim.log"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ModuleHoldsFile(krtsim::StateDump& dump, const std::string& path, int channel) {
    Md5Context context{};
    // A file that cannot be digested never matches.
    if (DigestFile(context, path) != 0)
        return false;
    const std::vector<uint16_t> flash = dump.channelFlash(channel);
    if (flash.size() < 2)
        return false;
    // The first two words give the program's length in words, high word first. For flash {0, 14,
    // ...} the length is 14, the digest sits in words 16 to 23, and 24 words are needed, which the
    // next check tests as 14 + 10.
    const uint32_t length = uint32_t{flash[0]} << 16 | flash[1];
    if (length + 10 > flash.size())
        return false;
    for (size_t i = 0; i < 8; ++i) {
        const uint16_t word = flash[length + 2 + i];
        // Each word holds two digest bytes, the lower byte being the earlier one.
        if (context.digest[2 * i] != (word & 0xFF) || context.digest[2 * i + 1] != word >> 8) {
            return false;
        }
    }
    return true;
}

}  // namespace vexim_test
