#include "extractor/project_pass.h"

#include <iostream>
#include <memory>
#include <system_error>

#include "extractor/loop/conversion_loop.h"
#include "extractor/passes/comm_call_census.h"
#include "extractor/passes/derived_types.h"
#include "extractor/passes/left_reference_report.h"
#include "extractor/passes/module_search.h"
#include "extractor/passes/pass_services.h"
#include "extractor/project/conversion_counters.h"
#include "extractor/project/full_disk.h"
#include "extractor/project/line_files.h"
#include "extractor/project/line_text.h"
#include "extractor/project/message_paths.h"
#include "extractor/project/pass_outputs.h"
#include "extractor/project/project_encoding.h"
#include "extractor/project/start_tag_gathering.h"
#include "platform/ansi_path.h"
#include "platform/archive.h"
#include "toolshell/work_folder.h"

namespace extractor {

namespace fs = std::filesystem;

namespace {

constexpr const char* projectEntry = "unitpro.xef";

class ProjectPass {
  public:
    ProjectPass(const ProjectPaths& paths, const ConversionOptions& options, ConversionRun& run,
                std::string& reportText)
        : paths_(paths),
          options_(options),
          run_(run),
          folder_(run.folder()),
          report_(reportText),
          console_(options.console != nullptr ? *options.console : std::cout) {}

    PassOutcome run();

  private:
    bool fail(ConversionFailure failure) {
        // Whichever step failed, the user reads the names of the archive and its entries.
        failure.text = replaceWorkFolder(std::move(failure.text)) + fullDiskNote();
        outcome_.failure = std::move(failure);
        return false;
    }
    // A failed write on a full disk says so, naming the folder, whatever the system called the
    // failure ("Input/output error", say).
    std::string fullDiskNote() const;
    void trace(std::string_view text) {
        if (options_.debugLevel == 1) {
            console_ << text << '\n';
        }
    }
    fs::path work(std::string_view suffix) const {
        return folder_.path() / platform::PathFromAnsi(paths_.zeffileroot + std::string(suffix));
    }
    fs::path xefRead() const { return unpacked_ / projectEntry; }
    // The rewritten project: the staging file that replaces the unpacked one (project_).
    fs::path xefWrite() const { return platform::PathFromAnsi(project_->StagingName()); }
    // The project file as the user knows it: an entry of the archive. The work folder's random
    // name would tell the user nothing, and is gone when the message is read.
    std::string xefReadText() const { return std::string(projectEntry) + " of " + paths_.fileName; }
    // A file the conversion keeps in the temporary folder while it runs.
    std::string temporaryText(std::string_view name) const {
        return std::string(name) + " in the temporary folder " + shown(temporaryFolder());
    }
    std::filesystem::path temporaryFolder() const { return folder_.path().parent_path(); }
    // Where the intermediate files are once the conversion is done.
    std::filesystem::path intermediateFolder() const {
        return paths_.beside("_IBY_IntermediateFiles");
    }
    std::string intermediateText(std::string_view suffix) const {
        return shown(intermediateFolder() /
                     platform::PathFromAnsi(paths_.zeffileroot + std::string(suffix)));
    }
    std::string shown(const fs::path& path) const { return platform::AnsiFromPath(path); }

    void reportNames();
    bool unpack();
    bool openResults();
    bool searchModulesAndTakeCensus();
    bool runConversionLoop();
    // After both passes, every reference to the module's rack and slot left in the project is
    // named in the results file, and counted for the final box.
    bool warnLeftReferences();
    bool putRewrittenProjectInPlace();
    bool pack();
    bool writeSummary();
    bool stageOutputs();
    // The pass's outputs go in place together, the new archive with them.
    bool commitOutputs();
    // An archive-backend message with the work folder's private paths put as the user knows them.
    std::string replaceWorkFolder(std::string text) const;

    const ProjectPaths& paths_;
    const ConversionOptions& options_;
    ConversionRun& run_;
    toolshell::WorkFolder& folder_;
    std::string& report_;
    std::ostream& console_;
    PassOutcome outcome_;
    fs::path unpacked_;
    LineWriter results_;
    std::vector<ModuleAddress> modules_;
    CommCallCensus census_;
    DerivedTypeCatalogue types_;
    ConversionCounters counters_;
    int moduleRack_ = 0;
    int moduleSlot_ = 0;
    std::vector<std::string> ioddtVariables_;  // the module's, retyped by the pass
    fs::path createdArchive_;
    // The new archive, one of the run's outputs: written under its staging name until the
    // pass commits.
    platform::StagedOutput* archive_ = nullptr;
    // The rewritten project, until it takes the unpacked one's place.
    std::unique_ptr<platform::StagedOutput> project_;
    fs::path serviceFile_;
};

PassOutcome ProjectPass::run() {
    report_ += "\r\n zeffilename = '" + paths_.zeffilename + "'";
    report_ += "\r\n zeffilepath = '" + paths_.zeffilepath + "'";
    report_ += "\r\n zeffileroot = '" + paths_.zeffileroot + "'";
    trace("zeffilename = '" + paths_.zeffilename + "'");
    trace("zeffilepath = '" + paths_.zeffilepath + "'");
    trace("zeffileroot = '" + paths_.zeffileroot + "'");
    createdArchive_ = paths_.beside("_IBY.zef");
    outcome_.createdArchive = paths_.zeffilename + "_IBY.zef";
    // Each step reports its own failure; what the pass staged or committed goes when the
    // caller takes the run back.
    if (unpack()) {
        reportNames();
        // Nothing reaches the archive's folder before the last step.
        (void)(openResults() && searchModulesAndTakeCensus() && runConversionLoop() &&
               warnLeftReferences() && putRewrittenProjectInPlace() && pack() && writeSummary() &&
               stageOutputs() && commitOutputs());
    }
    return std::move(outcome_);
}

void ProjectPass::reportNames() {
    // Each file where the user finds it once the conversion is done.
    const std::pair<const char*, std::string> names[] = {
        {"PCPWritefilename", paths_.besideText("_PCP.txt")},
        {"INvarfilename", intermediateText("_INvars.txt")},
        {"sortINvarfilename", intermediateText("_INvars_Sort.txt")},
        {"OUTvarfilename", intermediateText("_OUTvars.txt")},
        {"sortOUTvarfilename", intermediateText("_OUTvars_Sort.txt")},
        {"Resultsfilename", intermediateText("_Results.txt")},
        {"xefReadFilename", xefReadText()},
        {"xefWriteFilename", shown(intermediateFolder() / projectEntry)},
    };
    for (const auto& [label, name] : names) {
        report_ += "\r\n " + std::string(label) + " = '" + name + "'";
        trace(std::string(label) + " = '" + name + "'");
    }
}

bool ProjectPass::unpack() {
    if (!folder_.made()) {
        return fail({"Can't make a work folder: " + folder_.error(), "ERROR"});
    }
    trace(" ----------------  powershell extract the .xef file  ---------------------");
    unpacked_ = folder_.path() / platform::PathFromAnsi(paths_.zeffileroot);
    const platform::ArchiveResult unpacked =
        platform::UnpackArchiveEntries(paths_.archive(), unpacked_, {projectEntry});
    if (!unpacked.ok) {
        return fail({unpacked.error, "ERROR"});
    }
    std::error_code probed;
    if (!fs::is_regular_file(xefRead(), probed)) {
        return fail({paths_.fileName + " has no entry " + projectEntry, "ERROR"});
    }
    return true;
}

std::string ProjectPass::replaceWorkFolder(std::string text) const {
    PrivatePaths privatePaths;
    if (archive_ != nullptr) {
        privatePaths.packedArchive = archive_->StagingName();
        privatePaths.createdArchive = shown(createdArchive_);
    }
    if (!unpacked_.empty()) {
        privatePaths.unpacked = shown(unpacked_);
    }
    privatePaths.archiveName = paths_.fileName;
    if (folder_.made()) {
        privatePaths.workFolder = shown(folder_.path());
        privatePaths.temporaryFolder = shown(temporaryFolder());
    }
    privatePaths.separator = pathSeparator();
    return withPathsAsTheUserKnowsThem(std::move(text), privatePaths);
}

std::string ProjectPass::fullDiskNote() const {
    std::vector<fs::path> folders{wholeFolderPath(paths_.beside("").parent_path())};
    if (folder_.made()) {
        folders.insert(folders.begin(), temporaryFolder());
    }
    return fullDiskLines(folders);
}

bool ProjectPass::openResults() {
    if (!results_.open(work("_Results.txt"))) {
        return fail(openFailure(41, temporaryText(paths_.zeffileroot + "_Results.txt"),
                                results_.errorNumber(), "OK"));
    }
    results_.write(" ");
    return true;
}

// The module search and the census read the project file together: the census is of use only
// when the search finds a module to convert, and is dropped with the work folder otherwise.
bool ProjectPass::searchModulesAndTakeCensus() {
    trace(
        " ----------------  Make sure that there is at least one TSXIBY100 module in the "
        "configuration  ---------------------");
    if (writtenInUtf16(xefRead())) {
        return fail({"ERROR: The project file is written in UTF-16 (" + xefReadText() +
                         "), which this program does not read; nothing was converted. Save it in "
                         "UTF-8, as Control Expert exports it, and convert that.",
                     "ERROR"});
    }
    LineWriter censusFile;
    if (!censusFile.open(work("_PCP.txt"))) {
        return fail(openFailure(1, temporaryText(paths_.zeffileroot + "_PCP.txt"),
                                censusFile.errorNumber(), "ERROR"));
    }
    ModuleSearch search;
    CensusPass census(censusFile.sink());
    // The census reads a section's or a DFB's name from its start tag, wrapped or not.
    StartTagGathering censusTags(
        [&](std::string_view text, int lines) { census.line(text, lines); });
    int errorNumber = 0;
    if (!forEachLine(
            xefRead(),
            [&](std::string_view line) {
                search.line(line);
                censusTags.line(line);
                types_.line(line);
            },
            errorNumber)) {
        return fail(openFailure(1, xefReadText(), errorNumber, "ERROR"));
    }
    censusTags.flush();
    search.finish();
    if (!search.error().empty()) {
        return fail({"ERROR: File '" + paths_.fileName + "': " + search.error(), "Missing IBY100"});
    }
    int count = 0;
    for (const ModuleAddress& module : search.modules()) {
        ++count;
        moduleRack_ = module.rack;
        moduleSlot_ = module.slot;
        results_.write(" Found a TSXIBY100 (" + decimal(count) +
                       ") at rack = " + decimal(module.rack) + "   slot = " + decimal(module.slot));
        trace(" --------------- Found a TSXIBY100 at rack = " + decimal(module.rack) +
              "   slot = " + decimal(module.slot));
    }
    if (search.moduleCount() == 0 && search.firstNamingLine() > 0) {
        return fail({"ERROR: File '" + paths_.fileName + "': line " +
                         decimal(search.firstNamingLine()) + " of its " + projectEntry +
                         " names a TSXIBY100, but no module of its configuration is one in the "
                         "form this program converts (a <moduleATS> line followed by its "
                         "partItem line with partNumber=\"TSXIBY100\")!",
                     "Missing IBY100"});
    }
    if (search.moduleCount() == 0) {
        return fail({"ERROR: File '" + paths_.fileName +
                         "' does not contain at least one TSXIBY100 Module!",
                     "Missing IBY100"});
    }
    if (search.moduleCount() > maxModules) {
        return fail({"ERROR: File '" + paths_.fileName + "' contains " +
                         decimal(search.moduleCount()) +
                         " TSXIBY100 Modules; at most 2 can be converted!",
                     "Too many IBY100"});
    }
    modules_ = search.modules();
    trace(
        " ----------------  Find all the Section and DFB SEND_REQ, read_var, and write_var  "
        "---------------------");
    if (!censusFile.close()) {
        return fail(openFailure(1, temporaryText(paths_.zeffileroot + "_PCP.txt"),
                                censusFile.errorNumber(), "ERROR"));
    }
    census_ = census.census();
    return true;
}

bool ProjectPass::runConversionLoop() {
    trace(" ----------------  Open the source and target files  ---------------------");
    // The rewritten project is written into a staging file beside the unpacked one and takes its
    // place in one step once complete (putRewrittenProjectInPlace). The box names the file as
    // the user has always been told it.
    project_ = std::make_unique<platform::StagedOutput>(shown(xefRead()));
    if (!project_->Reserve()) {
        return fail(
            openFailure(3, temporaryText("unitpro_IBY.xef"), project_->Error().value(), "OK"));
    }
    struct Channel {
        LineWriter writer;
        fs::path path;
        std::string name;
        int site;
        std::string caption;
    };
    const std::string& root = paths_.zeffileroot;
    Channel channels[] = {
        {{}, xefWrite(), temporaryText("unitpro_IBY.xef"), 3, "OK"},
        {{}, work("_INvars.txt"), temporaryText(root + "_INvars.txt"), 42, "OK"},
        {{}, work("_INvars_Sort.txt"), temporaryText(root + "_INvars_Sort.txt"), 43, "OK"},
        {{}, work("_OUTvars.txt"), temporaryText(root + "_OUTvars.txt"), 5, "OK"},
        {{}, work("_OUTvars_Sort.txt"), temporaryText(root + "_OUTvars_Sort.txt"), 5, "OK"},
    };
    for (Channel& channel : channels) {
        if (!channel.writer.open(channel.path)) {
            return fail(openFailure(channel.site, channel.name, channel.writer.errorNumber(),
                                    channel.caption));
        }
        trace("  File '" + channel.name + "' open successful...");
    }
    PassServices services(folder_.path(), paths_.zeffileroot, options_, console_, results_.sink());
    LoopSetup setup;
    setup.debugLevel = options_.debugLevel;
    setup.trace = &console_;
    setup.console = &console_;
    setup.census = &census_;
    setup.types = &types_;
    setup.ignoreStrings = options_.ignore == "1";
    setup.modules = modules_;
    setup.services = &services;
    ConversionLoop loop(setup, LoopOutputs{channels[0].writer.sink(), results_.sink(),
                                           channels[1].writer.sink(), channels[3].writer.sink(),
                                           channels[2].writer.sink(), channels[4].writer.sink()});
    int errorNumber = 0;
    if (!forEachLine(
            xefRead(), [&](std::string_view line) { loop.line(line); }, errorNumber)) {
        return fail(openFailure(1, xefReadText(), errorNumber, "ERROR"));
    }
    loop.finish();
    if (loop.failure()) {
        return fail(*loop.failure());
    }
    for (Channel& channel : channels) {
        if (!channel.writer.close()) {
            return fail(openFailure(channel.site, channel.name, channel.writer.errorNumber(),
                                    channel.caption));
        }
    }
    if (!loop.definedGeneratedNames().empty()) {
        std::string names;
        for (const std::string& name : loop.definedGeneratedNames()) {
            names += (names.empty() ? "" : ", ") + name;
        }
        outcome_.notices.push_back("WARNING: The project defines " + names +
                                   " itself; the generated types and blocks use the project's.");
    }
    outcome_.furtherModule = loop.furtherModule();
    counters_ = loop.counters();
    moduleRack_ = loop.module().rack;
    moduleSlot_ = loop.module().slot;
    ioddtVariables_ = loop.ioddtVariables();
    serviceFile_ = services.serviceFile();
    return true;
}

bool ProjectPass::warnLeftReferences() {
    LeftReferenceCheck check;
    check.converted = xefWrite();
    check.convertedText = temporaryText("unitpro_IBY.xef");
    check.original = xefRead();
    check.originalText = xefReadText();
    check.entryName = projectEntry;
    check.rack = moduleRack_;
    check.slot = moduleSlot_;
    check.ioddtVariables = ioddtVariables_;
    check.secondPass = options_.secondPass;
    if (std::optional<ConversionFailure> failure =
            reportLeftReferences(check, results_, outcome_.notices)) {
        return fail(std::move(*failure));
    }
    return true;
}

bool ProjectPass::putRewrittenProjectInPlace() {
    // Both are files of the work folder, which goes with the run: what was written needs no
    // flush to the disk before the move.
    if (!project_->Commit()) {
        return fail(
            {"Can't write " + shown(xefRead()) + ": " + project_->Error().message(), "ERROR"});
    }
    return true;
}

bool ProjectPass::pack() {
    trace(" ----------------  powershell compress the new .zef file  ---------------------");
    // Known before anything is placed: a folder under the new archive's name stays in the way.
    std::error_code probed;
    if (fs::is_directory(createdArchive_, probed)) {
        return fail(
            {"Can't write " + shown(createdArchive_) + ": a folder of that name is in the way",
             "ERROR"});
    }
    // Written into a staging file beside the final name, so the last step is a rename on the
    // same volume; the staging file and the backend's own files beside it (its name + ".") are
    // listed as soon as it exists, for the sweep after a killed run.
    if (options_.beforePacking) {
        options_.beforePacking();
    }
    std::string refused;
    archive_ = run_.stageForWriter(createdArchive_, refused);
    if (archive_ == nullptr) {
        return fail({refused, "ERROR"});
    }
    const platform::ArchiveResult packed =
        options_.repack
            ? options_.repack(paths_.archive(), unpacked_, {projectEntry}, *archive_)
            : platform::RepackArchive(paths_.archive(), unpacked_, {projectEntry}, *archive_);
    if (!packed.ok) {
        return fail({packed.error, "ERROR"});
    }
    return true;
}

bool ProjectPass::writeSummary() {
    for (const std::string& line :
         summaryLines(counters_, outcome_.createdArchive, moduleRack_, moduleSlot_)) {
        results_.write(line);
    }
    if (!results_.close()) {
        return fail(openFailure(41, temporaryText(paths_.zeffileroot + "_Results.txt"),
                                results_.errorNumber(), "OK"));
    }
    return true;
}

// The outputs are copied beside their places under staging names first, so a full disk or a
// refused write stops the run before any is placed: the project file and the intermediate
// files into the intermediate folder, the census beside the archive.
bool ProjectPass::stageOutputs() {
    const fs::path intermediate = intermediateFolder();
    report_ += "\r\n Intermediate files folder = '" + shown(intermediate) + "'";
    std::error_code failed;
    const bool existed = fs::exists(intermediate, failed);
    if (!existed) {
        folder_.noteStray(toolshell::WorkFolder::Stray::FolderIfEmpty, intermediate);
    }
    fs::create_directories(intermediate, failed);
    if (failed) {
        return fail(
            {"Can't create folder " + shown(intermediate) + ": " + failed.message(), "ERROR"});
    }
    if (!existed) {
        run_.madeFolder(intermediate);
    }
    PassFiles files;
    files.workFolder = folder_.path();
    files.root = paths_.zeffileroot;
    files.project = xefRead();
    files.projectEntry = projectEntry;
    files.serviceFile = serviceFile_;
    files.census = paths_.beside("_PCP.txt");
    files.intermediate = intermediate;
    for (const OutputCopy& output : passOutputs(files)) {
        if (const std::optional<std::string> error = run_.stageCopy(output.from, output.to)) {
            return fail({*error, "ERROR"});
        }
    }
    outcome_.resultsFile = intermediate / work("_Results.txt").filename();
    outcome_.resultsFileText = shown(outcome_.resultsFile);
    return true;
}

bool ProjectPass::commitOutputs() {
    // An earlier run's file is kept aside, not overwritten: a run that fails from here on (in
    // its second pass, say) puts it back, and the folder is as the run found it.
    if (const std::optional<std::string> error = run_.commit()) {
        return fail({*error, "ERROR"});
    }
    return true;
}

}  // namespace

PassOutcome convertArchive(const ProjectPaths& paths, const ConversionOptions& options,
                           ConversionRun& run, std::string& reportText) {
    return ProjectPass(paths, options, run, reportText).run();
}

}  // namespace extractor
