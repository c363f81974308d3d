/*
 * Provides a gtest fixture that runs the downloader's module jobs against the krtsim module
 * simulator over TCP or a pty, with a headless UI answering from a script. StartModule must run
 * before RunLoad, InDialog or WithScript jobs that connect: it fills linkSettings and may switch
 * ConnectionClock to a clock driven by the simulator's log. TearDown closes the connection,
 * restores the tick-count clock and stops the simulator. RunLoad opens a main dialog whose Init
 * handler runs either vexim's download dialog or this file's progress procedure. The progress
 * procedure opens the connection, calls LoadUserCode and closes the connection, all before either
 * dialog ends. Helpers read back the simulator's request log and the UI transcript.
 */
#include "loader_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "downloader/dialogs/dialog_tables.h"
#include "downloader/dialogs/progress_dialog.h"
#include "downloader/link/connection.h"
#include "downloader/load/load_user_code.h"
#include "downloader/load/loader_ui.h"
#include "downloader/main_dialog_messages.h"
#include "downloader/settings/log_file.h"
#include "downloader/settings/settings.h"
#include "modbus/modbus_clock.h"
#include "parsers/ui_quote.h"
#include "platform/ui.h"
#include "platform/ui_headless.h"
#include "tests/ui/box_line.h"
#include "transcript.h"

namespace ui = platform::ui;

namespace loader_test {

namespace {

// Ids under which the main and progress dialogs are registered; the RunDialog calls below open
// them by these ids.
constexpr int kMainDialog = 102;
constexpr int kProgressDialog = 104;

// Registers a progress dialog with the control ids ProgressProcedure drives, where 1031 takes the
// 0..100 range, plus a bare main dialog. This is used in place of vexim's resources for
// ProgressDialog::kFixture.
void RegisterProgressDialog() {
    ui::DialogSpec dialog;
    dialog.id = kProgressDialog;
    dialog.title = "ZKRT Download";
    dialog.controls = {{1033, ui::ControlKind::Static, ""},
                       {1032, ui::ControlKind::Static, ""},
                       {1031, ui::ControlKind::Progress, ""},
                       {ui::kIdCancel, ui::ControlKind::Button, "Cancel"},
                       {ui::kIdOk, ui::ControlKind::Button, "OK"}};
    ui::RegisterDialog(dialog);
    ui::DialogSpec main;
    main.id = kMainDialog;
    main.title = "VEXIM";
    ui::RegisterDialog(main);
}

// Whether a fault among the simulator's options does one of these to a request.
bool AnyFault(const std::vector<std::string>& options, std::initializer_list<const char*> actions) {
    // Matches by substring, so "do=late" is found inside an option such as "req=3,do=late". An
    // option like "req=68,do=exception,code=2" matches none of noreply, late or drop.
    return std::any_of(options.begin(), options.end(), [&](const std::string& option) {
        for (const char* action : actions) {
            if (option.find(action) != std::string::npos)
                return true;
        }
        return false;
    });
}

// A fault that leaves a request unanswered or answers it late: those tests are about the wait
// running out.
bool LeavesARequestWaiting(const std::vector<std::string>& options) {
    return AnyFault(options, {"do=noreply", "do=late", "do=drop"});
}

// A late answer comes after a real wait, which only the tick count measures against the time-out.
bool AnswersLate(const std::vector<std::string>& options) {
    return AnyFault(options, {"do=late"});
}

}  // namespace

const char* DialogName(ProgressDialog dialog) {
    return dialog == ProgressDialog::kVexim ? "vexim's progress dialog" : "fixture's procedure";
}

// Points the log's LogFile at a fresh temporary file, so lines written while this object lives
// land there.
LogCapture::LogCapture() {
    LogFile = std::tmpfile();
}

LogCapture::~LogCapture() {
    // Closing a tmpfile removes it; the nullptr leaves the log with no file once the capture ends.
    std::fclose(LogFile);
    LogFile = nullptr;
}

std::string LogCapture::Text() const {
    std::string text;
    // Rewinds first because the write position sits at the end, then reads 512-byte chunks until
    // fread returns 0.
    std::rewind(LogFile);
    char buffer[512];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, LogFile)) > 0) {
        text.append(buffer, got);
    }
    return text;
}

std::string FramingName(const ::testing::TestParamInfo<krtsim::Framing>& info) {
    switch (info.param) {
        case krtsim::Framing::Tcp:
            return "Tcp";
        case krtsim::Framing::Rtu:
            return "Rtu";
        // Any value other than Tcp or Rtu is named "Ascii".
        default:
            return "Ascii";
    }
}

// Starts with the function code, then appends the remaining fields in the order `fields` iterates.
// For example, function code 3 with a field start=37 gives "3 start=37".
std::string Describe(const krtsim::LoggedRequest& request) {
    std::string text = std::to_string(request.functionCode);
    for (const auto& [key, value] : request.fields) {
        if (key != "values" && key != "result" && key != "fc" && key != "unit") {
            text += " " + key + "=" + value;
        }
    }
    return text;
}

std::string Quoted(const std::string& text) {
    return ui::QuoteText(text);
}

std::string MessageBoxLine(const std::string& caption, const std::string& text,
                           const std::string& answer) {
    return "msgbox " + Quoted(caption) + " " + Quoted(text) + " -> " + answer;
}

void SimulatorTest::TearDown() {
    // Closes the connection before the tick-count clock is restored and withheldAnswerClock_ is
    // destroyed, so no connection is left holding a clock that is gone.
    CloseConnection();
    ConnectionClock = &TickCountClock();
    withheldAnswerClock_.reset();
    progressDialogWindow = nullptr;
    mainDialogWindow = nullptr;
    if (sim_) {
        sim_->stop();
    }
}

bool SimulatorTest::StartModule(krtsim::Framing framing, std::vector<std::string> options) {
    // Both checks read the options before they are moved into the simulator.
    const bool expiring = LeavesARequestWaiting(options);
    const bool answersLate = AnswersLate(options);
    // No connection may outlive the clock it measures on.
    CloseConnection();
    ConnectionClock = &TickCountClock();
    withheldAnswerClock_.reset();
    sim_ = std::make_unique<krtsim::KrtSim>(std::move(options));
    // On failure sim_ keeps the failed simulator, and linkSettings keep their earlier values.
    if (!sim_->start(framing)) {
        ADD_FAILURE() << "krtsim did not start: " << sim_->output();
        return false;
    }
    if (!answersLate) {
        // The clock is built from the simulator's log path; late-answer runs skip it and keep the
        // tick-count clock.
        withheldAnswerClock_ = std::make_unique<krtsim::WithheldAnswerClock>(sim_->logPath());
        ConnectionClock = &withheldAnswerClock_->clock();
    }
    // Resets every link setting, so nothing from an earlier StartModule in the same test carries
    // over.
    linkSettings = LinkSettings{};
    linkSettings.drop = 1;
    // A module that answers gets a wait no busy machine runs out of: backups, module queries and
    // configuration ask each request once, and a reply late under load would fail them. Where
    // a fault leaves a request waiting, the wait is short so that its expiry comes soon.
    linkSettings.timeoutMs = expiring ? 300 : 5000;
    linkSettings.retries = 3;
    linkSettings.dataBits = 8;
    linkSettings.baudIndex = 19;  // 115200; a pty ignores it
    if (framing == krtsim::Framing::Tcp) {
        linkSettings.connectMode = kConnectTcp;
        linkSettings.host = "127.0.0.1";
        linkSettings.tcpPort = sim_->port();
    } else {
        linkSettings.connectMode = kConnectSerial;
        linkSettings.portName = sim_->devicePath();
        // Serial framings differ only by this flag: 1 for ASCII, 0 for RTU.
        linkSettings.ascii = framing == krtsim::Framing::Ascii ? 1 : 0;
    }
    return true;
}

void SimulatorTest::LoadOptionsFor(const std::string& file, int16_t channel) {
    loadOptions = LoadOptions{};
    loadOptions.fileName = file;
    loadOptions.channel = channel;
    loadOptions.autoStart = 1;
    loadOptions.eraseFlash = 1;
    loadOptions.loadProgram = 1;
}

void SimulatorTest::StartUi(const std::string& script, ProgressDialog dialog) {
    ui::headless::StartSession(script);
    if (dialog == ProgressDialog::kVexim)
        RegisterVeximResources();
    else
        RegisterProgressDialog();
}

int SimulatorTest::RunLoad(const std::string& script, bool ignoreHalt, ProgressDialog dialog) {
    StartUi(script, dialog);
    historyAdds_ = 0;
    // Stays -1 if the main dialog never receives Init.
    int result = -1;
    // The progress dialog runs over a main dialog, which the loader tells of a finished download.
    auto mainProcedure = [&](ui::Window main, const ui::Message& message) {
        if (message.kind == ui::MessageKind::Init) {
            mainDialogWindow = main;
            if (dialog == ProgressDialog::kVexim) {
                // As the main dialog's Start Download does.
                loadOptions.ignoreHaltStatus = ignoreHalt ? 1 : 0;
                ConnectionClosed = false;
                DownloadCancelled = false;
                // The bool from RunDownloadDialog becomes 1 or 0.
                result = RunDownloadDialog(main) ? 1 : 0;
            } else {
                ui::RunDialog(kProgressDialog, main,
                              [&](ui::Window self, const ui::Message& inner) {
                                  return ProgressProcedure(self, inner, ignoreHalt, result);
                              });
            }
            // Both branches have finished by here, so the window is cleared and the main dialog
            // ended while still inside its Init message.
            mainDialogWindow = nullptr;
            ui::EndDialog(main, 0);
            return true;
        }
        // Counts UM_ADD_HISTORY messages sent to the main dialog; historyAdds_ was zeroed before
        // the dialog opened.
        if (message.kind == ui::MessageKind::User && message.message == UM_ADD_HISTORY) {
            ++historyAdds_;
            return true;
        }
        return false;
    };
    ui::RunDialog(kMainDialog, nullptr, mainProcedure);
    return result;
}

void SimulatorTest::InDialog(const std::string& script, const std::function<void()>& job) {
    StartUi(script);
    // The main dialog stays open only while job runs and is ended right after it.
    ui::RunDialog(kMainDialog, nullptr, [&](ui::Window self, const ui::Message& message) {
        if (message.kind != ui::MessageKind::Init) {
            return false;
        }
        job();
        ui::EndDialog(self, 0);
        return true;
    });
}

bool SimulatorTest::ProgressProcedure(ui::Window self, const ui::Message& message, bool ignoreHalt,
                                      int& result) {
    // Open, load and close all happen during Init, and the dialog ends before returning.
    if (message.kind == ui::MessageKind::Init) {
        progressDialogWindow = self;
        ui::SetProgressRange(self, 1031, 0, 100);
        ConnectionClosed = false;
        DownloadCancelled = false;
        const bool opened =
            linkSettings.connectMode == kConnectTcp ? OpenTcpConnection() : OpenSerialConnection();
        // A failed open yields 0 without calling LoadUserCode; CloseConnection still runs either
        // way.
        result = opened ? LoadUserCode(ignoreHalt) : 0;
        CloseConnection();
        progressDialogWindow = nullptr;
        ui::EndDialog(self, 0);
        return true;
    }
    if (message.kind == ui::MessageKind::Command && message.id == ui::kIdCancel) {
        CancelDownload();  // as the progress dialog does
        return true;
    }
    return false;
}

std::vector<krtsim::LoggedRequest> SimulatorTest::Requests(int from) const {
    std::vector<krtsim::LoggedRequest> all = sim_->requests();
    std::vector<krtsim::LoggedRequest> wanted;
    for (const auto& request : all) {
        // Filters by logged request number, not position: from=1 keeps all, and from=6 keeps
        // requests numbered 6 and later.
        if (request.number >= from) {
            wanted.push_back(request);
        }
    }
    return wanted;
}

std::string SimulatorTest::Transcript() const {
    return ui::headless::Transcript();
}

std::vector<std::string> SimulatorTest::TranscriptLines(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : test_common::TranscriptLines(Transcript())) {
        // rfind starting at position 0 tests only whether the line begins with prefix.
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(ui_fixture::WithoutBoxDetails(line));
        }
    }
    return lines;
}

std::string SimulatorTest::TempPath(const std::string& name) const {
    // Joins the scratch folder and name with '/'.
    return folder_.path().string() + "/" + name;
}

}  // namespace loader_test
