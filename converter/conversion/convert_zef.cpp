#include "converter/conversion/convert_zef.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "converter/conversion/conversion_log.h"
#include "converter/conversion/device_type_warning.h"
#include "converter/conversion/device_types.h"
#include "converter/conversion/held_call_warning.h"
#include "converter/conversion/inventory.h"
#include "converter/conversion/inventory_checks.h"
#include "converter/conversion/ioddt_match.h"
#include "converter/conversion/project_passes.h"
#include "converter/conversion/rewrite_line.h"
#include "converter/conversion/zef_names.h"
#include "converter/format/text_encoding.h"
#include "platform/ansi_path.h"
#include "platform/archive.h"
#include "platform/output_run.h"
#include "platform/staged_output.h"
#include "platform/ui.h"
#include "toolshell/open_failure.h"
#include "toolshell/work_folder.h"

namespace vornick {

namespace fs = std::filesystem;
namespace ui = platform::ui;

namespace {

// The project file inside the archive.
constexpr std::string_view projectEntry = "unitpro.xef";
// The copy kept beside the archive. It is not called unitpro.xef: Fennick keeps its own copy
// under that name in "<name>_IBY_IntermediateFiles", which is this folder when the M580 export
// carries Fennick's output name.
constexpr std::string_view intermediateCopyName = "unitpro_IBS.xef";

class Conversion {
  public:
    Conversion(std::string_view zefPath, std::string& reportText, std::ostream& console,
               const ConversionWindow& window)
        : names_(deriveZefNames(zefPath)),
          shownArchive_(zefPath),
          log_{reportText, console},
          window_(window) {}

    bool run();

  private:
    // Every box comes after the report that leads to it is on the screen.
    void showBox(const std::string& text, const std::string& caption, ui::Icon icon);
    void showError(const std::string& text);
    bool unpack();
    // Opens the unpacked project file; on failure shows why and returns nothing.
    std::optional<std::ifstream> openProject();
    // Opens the project file for one of the checking passes and says so.
    std::optional<std::ifstream> openForCheck(std::string_view reportTail);
    bool firstPass();
    bool secondPass();
    bool thirdPass();
    bool stageIntermediateCopy();
    // Stages a copy of `from` as one of the run's outputs at `to`; why it failed, or nothing.
    std::error_code stageCopy(const fs::path& from, const std::string& to);
    bool pack();
    // The run's outputs (the intermediate copy and the new archive) go in place together; the
    // failure's text for the box, or nothing.
    std::optional<std::string> commitOutputs();

    ZefNames names_;
    // Every message names the archive the user chose: the work folder is private and gone
    // when the message is read.
    std::string shownArchive_;
    ConversionLog log_;
    const ConversionWindow& window_;
    toolshell::WorkFolder work_{"vornick"};
    // What the run puts beside the archive: all of it, or (on any failure) none of it, the
    // earlier run's files as they were.
    platform::OutputRun outputs_{&work_};
    // The intermediate folder when this run made it: it goes again if the run fails.
    fs::path madeFolder_;
    fs::path unpacked_;
    fs::path xefRead_;
    std::string xefReadFilename_;
    std::string xefWriteFilename_;
    Inventory inventory_;
    IoddtMatch match_;
    int replacementCount_ = 0;
    // Empty when no hand fix is needed.
    std::string deviceTypeWarning_;
    std::string definedTwiceWarning_;
    std::string heldCallWarning_;
};

void Conversion::showBox(const std::string& text, const std::string& caption, ui::Icon icon) {
    if (window_.showReport) {
        window_.showReport();
    }
    ui::ShowMessageBox(window_.owner, text, caption, ui::Buttons::Ok, icon);
}

void Conversion::showError(const std::string& text) {
    log_.say("");
    log_.say(text);
    showBox(text, "ERROR", ui::Icon::Stop);
}

bool Conversion::run() {
    log_.reportText.clear();
    log_.report("\r\n zeffilename = '" + names_.zeffilename + "'");
    log_.report("\r\n zeffilepath = '" + names_.zeffilepath + "'");
    log_.report("\r\n zeffileroot = '" + names_.zeffileroot + "'");
    log_.say(" orig_zeffilename = " + names_.orig_zeffilename);
    log_.say(" zeffilename = " + names_.zeffilename);
    // The passes in the order they run; each one's failure has been shown when it returns false.
    if (unpack() && firstPass() && secondPass() && thirdPass() && stageIntermediateCopy() &&
        pack()) {
        return true;
    }
    outputs_.TakeBack();
    if (!madeFolder_.empty()) {
        std::error_code ignored;
        fs::remove(madeFolder_, ignored);  // when empty: a file the user put there meanwhile stays
    }
    return false;
}

bool Conversion::unpack() {
    log_.say(
        " ---------------- Unpack the .zef into a work folder of its own ---------------------");
    if (!work_.made()) {
        showError("  ERROR: Unable to make a work folder: " + work_.error());
        return false;
    }
    unpacked_ = work_.path() / "project";
    xefRead_ = unpacked_ / fs::path(projectEntry);
    // The report and the console name the files as the user finds them: the project file in
    // the archive chosen, and the copy of the rewritten one kept beside it. The work folder is
    // private and gone once the job ends.
    xefReadFilename_ = std::string(projectEntry) + " of " + shownArchive_;
    xefWriteFilename_ =
        platform::AnsiFromPath(names_.intermediateFolder() / fs::path(intermediateCopyName));
    log_.say(" unpack " + shownArchive_);
    const platform::ArchiveResult unpacked = platform::UnpackArchive(names_.archive, unpacked_);
    if (!unpacked.ok) {
        showError("  ERROR: " + unpacked.error);
        return false;
    }
    log_.report("\r\n xefReadFilename = '" + xefReadFilename_ + "'");
    log_.report("\r\n xefWriteFilename = '" + xefWriteFilename_ + "'");
    log_.say("xefReadFilename = '" + xefReadFilename_ + "'");
    log_.say("xefWriteFilename = '" + xefWriteFilename_ + "'");
    log_.say(" ----------------  Open the source and target files  ---------------------");
    return true;
}

std::optional<std::ifstream> Conversion::openProject() {
    std::error_code probed;
    if (!fs::is_regular_file(xefRead_, probed)) {
        showError("  ERROR: File '" + shownArchive_ + "' does not contain the project file " +
                  std::string(projectEntry) + "!");
        return std::nullopt;
    }
    errno = 0;
    std::ifstream in(xefRead_, std::ios::binary);
    if (!in) {
        showError(toolshell::openFailureText(1, std::string(projectEntry) + " of " + shownArchive_,
                                             errno));
        return std::nullopt;
    }
    return in;
}

std::optional<std::ifstream> Conversion::openForCheck(std::string_view reportTail) {
    std::optional<std::ifstream> project = openProject();
    if (project) {
        const std::string opened = "File '" + xefReadFilename_ + "' open successful...";
        log_.say("  " + opened);
        log_.say(
            " ----------------  Make sure that there is at least one PMEDWL011 module in the "
            "configuration  ---------------------");
        log_.report("\r\n   " + opened + std::string(reportTail));
    }
    return project;
}

bool Conversion::firstPass() {
    std::optional<std::ifstream> project = openForCheck("");
    if (!project) {
        return false;
    }
    // Every rule reads 8-bit text: a UTF-16 file would be taken for one that lacks everything.
    char head[4] = {};
    project->read(head, sizeof head);
    if (isUtf16Text(std::string_view(head, static_cast<std::size_t>(project->gcount())))) {
        showError("  ERROR: File '" + shownArchive_ + "' holds " + std::string(projectEntry) +
                  " in UTF-16, which the conversion does not read: export the project again "
                  "in its usual encoding; nothing was converted!");
        return false;
    }
    project->clear();
    project->seekg(0);
    takeInventory(*project, inventory_, log_);
    // A project cut short is said to be so, not taken for one that lacks what the cut took.
    if (!inventory_.rootElement.empty() && !inventory_.rootClosed) {
        showError("  ERROR: File '" + shownArchive_ +
                  "' ends early: the export was cut short (no </" + inventory_.rootElement +
                  ">); nothing was converted!");
        return false;
    }
    if (auto failed = checkInventory(inventory_, shownArchive_)) {
        showError(*failed);
        return false;
    }
    return true;
}

bool Conversion::secondPass() {
    std::optional<std::ifstream> project =
        openForCheck(" checking for IODDT variable match to DTM");
    if (!project) {
        return false;
    }
    if (auto failed = matchIoddtVariables(*project, inventory_, match_, shownArchive_, log_)) {
        log_.report(failed->reportLines);
        showError(failed->boxText);
        return false;
    }
    return true;
}

bool Conversion::thirdPass() {
    std::optional<std::ifstream> project = openProject();
    if (!project) {
        return false;
    }
    // Written beside the unpacked project under a staging name of the service, and moved over
    // it in one step once complete.
    platform::StagedOutput staged(platform::AnsiFromPath(xefRead_));
    errno = 0;
    std::ofstream rewritten;
    if (staged.Reserve()) {
        rewritten.open(platform::PathFromAnsi(staged.StagingName()),
                       std::ios::binary | std::ios::trunc);
    }
    if (!rewritten) {
        showError("  ERROR: The rewritten project of '" + shownArchive_ +
                  "' cannot be made: open FAIL... Err = " +
                  std::to_string(staged.Error() ? staged.Error().value() : errno));
        return false;
    }
    log_.say("  File '" + xefWriteFilename_ + "' open successful...");
    RewriteState state = startRewrite(inventory_);
    rewriteProject(*project, rewritten, inventory_, state, log_);
    replacementCount_ = state.replacementCount;
    deviceTypeWarning_ = deviceTypeWarning(inventory_, match_, deviceTypedBlocks(state));
    definedTwiceWarning_ = state.definedNames.warning();
    heldCallWarning_ = heldCallWarning(state.heldCalls);
    rewritten.close();
    if (state.overgrownLine > 0) {
        showError("  ERROR: File '" + shownArchive_ + "': " + std::string(projectEntry) + " line " +
                  std::to_string(state.overgrownLine) +
                  " grows beyond bounds under the renames: a DTM name or IP address "
                  "holds the names it replaces!");
        return false;
    }
    if (project->bad() || !rewritten) {
        showError("  ERROR: The rewritten project of '" + shownArchive_ +
                  "' could not be written in full!");
        return false;
    }
    project.reset();
    if (!staged.FinishWritten() || !staged.Commit()) {
        showError("  ERROR: Unable to put the rewritten project of '" + shownArchive_ +
                  "' in place: " + staged.Error().message());
        return false;
    }
    return true;
}

bool Conversion::stageIntermediateCopy() {
    const fs::path folder = names_.intermediateFolder();
    const fs::path copy = folder / fs::path(intermediateCopyName);
    const std::string shownCopy = platform::AnsiFromPath(copy);
    // A run killed from here on leaves the folder if it made it, and the copy's staging file;
    // the next run removes them. A folder that was there already is the user's, empty or not.
    std::error_code failed;
    if (!fs::exists(fs::symlink_status(folder, failed))) {
        work_.noteStray(toolshell::WorkFolder::Stray::FolderIfEmpty, folder);
    }
    failed.clear();
    if (fs::create_directories(folder, failed)) {
        madeFolder_ = folder;
    }
    if (!failed && !fs::is_directory(folder, failed)) {
        failed = std::make_error_code(std::errc::not_a_directory);
    }
    if (!failed) {
        failed = stageCopy(xefRead_, shownCopy);
    }
    if (failed) {
        showError("  ERROR: Unable to write '" + shownCopy + "': " + failed.message());
        return false;
    }
    log_.report("\r\n  Intermediate copy: " + shownCopy);
    return true;
}

std::error_code Conversion::stageCopy(const fs::path& from, const std::string& to) {
    errno = 0;
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    }
    // Written under a staging name beside the copy (never over a file that has that name) and
    // flushed to the disk; it takes its place with the archive (commitOutputs).
    platform::StagedOutput* output = outputs_.Stage(to);
    if (output == nullptr) {
        return outputs_.Error();
    }
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.gcount() > 0 && !output->Write(buffer.data(), static_cast<size_t>(in.gcount()))) {
            return output->Error();
        }
    }
    if (in.bad()) {
        return std::make_error_code(std::errc::io_error);
    }
    if (!output->Finish()) {
        return output->Error();
    }
    return {};
}

std::optional<std::string> Conversion::commitOutputs() {
    if (outputs_.Commit()) {
        outputs_.Keep();
        return std::nullopt;
    }
    const std::string reason = outputs_.Error().message();
    if (outputs_.FailedTarget() == platform::AnsiFromPath(names_.outputArchive())) {
        return "Can't write archive " + outputs_.FailedTarget() + ": " + reason;
    }
    return "Unable to write '" + outputs_.FailedTarget() + "': " + reason;
}

bool Conversion::pack() {
    const fs::path output = names_.outputArchive();
    const std::string shownOutput = names_.orig_zeffilename + "_IBS.zef";
    log_.say(" pack " + shownOutput);
    // The archive backend writes the new archive into a staging file beside it (and files of its
    // own named by it), which the run lists for the sweep after a kill; it takes its place with
    // the intermediate copy once complete.
    platform::StagedOutput* archive = outputs_.StageForWriter(platform::AnsiFromPath(output));
    platform::StagedOutput unreserved(platform::AnsiFromPath(output));
    const platform::ArchiveResult packed =
        platform::RepackArchive(names_.archive, unpacked_, {std::string(projectEntry)},
                                archive != nullptr ? *archive : unreserved);
    // The archive backend's own words and the system's reason for a refused move: a box, not
    // the console's column, so no blanks lead.
    if (!packed.ok) {
        showError("ERROR: " + packed.error);
        return false;
    }
    if (std::optional<std::string> failed = commitOutputs()) {
        showError("ERROR: " + *failed);
        return false;
    }
    std::error_code ignored;
    if (!fs::is_regular_file(output, ignored)) {
        showError("ERROR: " + shownOutput + " was not created");
        return false;
    }
    const std::string replaced = "Replaced " + std::to_string(replacementCount_) + " variables.";
    std::string box = " Created: " + shownOutput + "\r\n " + replaced;
    // The report keeps its closing lines; a warning goes in front of them.
    bool warned = false;
    for (const std::string* warning :
         {&heldCallWarning_, &deviceTypeWarning_, &definedTwiceWarning_}) {
        if (!warning->empty()) {
            log_.say(*warning);
            log_.report("\r\n  " + *warning);
            box += "\r\n\r\n " + *warning;
            warned = true;
        }
    }
    log_.report("\r\n  Created: " + shownOutput);
    log_.report("\r\n  " + replaced);
    // A project that needs a hand fix is made, but it is not ready to build.
    showBox(box, "Success", warned ? ui::Icon::Warning : ui::Icon::Information);
    return true;
}

}  // namespace

bool convertZefToIbs(std::string_view zefPath, std::string& reportText, std::ostream& console,
                     const ConversionWindow& window) {
    Conversion conversion(zefPath, reportText, console, window);
    return conversion.run();
}

}  // namespace vornick
