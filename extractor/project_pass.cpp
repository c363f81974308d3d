#include "extractor/project_pass.h"

#include <iostream>
#include <memory>
#include <system_error>

#include "extractor/loop/conversion_loop.h"
#include "extractor/loop/module_context.h"
#include "extractor/passes/comm_call_census.h"
#include "extractor/passes/derived_types.h"
#include "extractor/passes/module_search.h"
#include "extractor/project/conversion_counters.h"
#include "extractor/project/converted_project_check.h"
#include "extractor/project/declared_name_clashes.h"
#include "extractor/project/full_disk.h"
#include "extractor/project/left_comm_calls.h"
#include "extractor/project/left_explicit_exchanges.h"
#include "extractor/project/line_files.h"
#include "extractor/project/line_text.h"
#include "extractor/project/message_paths.h"
#include "extractor/project/module_references.h"
#include "extractor/project/output_placement.h"
#include "extractor/project/start_tag_gathering.h"
#include "platform/ansi_path.h"
#include "platform/archive.h"
#include "svc/svc_decoder.h"
#include "toolshell/work_folder.h"

namespace extractor {

namespace fs = std::filesystem;

namespace {

constexpr const char* projectEntry = "unitpro.xef";

// A project file in UTF-16: its byte-order mark, or, without one, a zero byte in its first line
// (every character of the XML declaration is ASCII, which UTF-16 writes with a zero byte).
// Read as lines of bytes, it would hold no element the conversion knows.
bool writtenInUtf16(const std::filesystem::path& file) {
    LineReader reader;
    std::string first;
    if (!reader.open(file) || !reader.next(first)) {
        return false;
    }
    const std::string_view head(first);
    return head.rfind("\xFF\xFE", 0) == 0 || head.rfind("\xFE\xFF", 0) == 0 ||
           head.find('\0') != std::string_view::npos;
}

// The module's service file written under its stored name (reduced to a plain file name),
// copied to "<root>.svc" and decoded there; the decoder's configuration program read back.
class PassServices : public LoopServices {
  public:
    PassServices(const std::filesystem::path& folder, const std::string& root,
                 const ConversionOptions& options, std::ostream& console, LineSink results)
        : folder_(folder),
          root_(root),
          options_(options),
          console_(console),
          results_(std::move(results)) {}

    std::optional<ConversionFailure> decodeServiceFile(const ServiceFile& file,
                                                       const ModuleContext& module) override;
    std::optional<ConversionFailure> readConfigurationProgram(const LineSink& line) override;

    // The service file under its own name, once written.
    const fs::path& serviceFile() const { return serviceFile_; }

  private:
    fs::path rootPath() const { return folder_ / platform::PathFromAnsi(root_); }
    void trace(std::string_view text) {
        if (options_.debugLevel == 1) {
            console_ << text << '\n';
        }
    }

    const fs::path folder_;
    const std::string root_;
    const ConversionOptions& options_;
    std::ostream& console_;
    LineSink results_;
    fs::path serviceFile_;
};

std::optional<ConversionFailure> PassServices::decodeServiceFile(const ServiceFile& file,
                                                                 const ModuleContext& module) {
    const std::string name = plainServiceFileName(file.storedName);
    if (name.empty()) {
        std::string shown;
        for (unsigned char c : file.storedName) {
            shown += c < 0x20 ? '?' : static_cast<char>(c);
        }
        return ConversionFailure{"ERROR: The service file name of the TSXIBY100 module, '" + shown +
                                     "', is not a plain file name; nothing was converted.",
                                 "ERROR"};
    }
    trace("svcWriteFilename = '" + name + "'");
    // A folder of its own: whatever the stored name, it never meets a file of the conversion.
    const fs::path own = folder_ / "service";
    std::error_code made;
    fs::create_directories(own, made);
    serviceFile_ = own / platform::PathFromAnsi(name);
    LineWriter svc;
    if (!svc.open(serviceFile_)) {
        return openFailure(2, name, svc.errorNumber(), "OK");
    }
    for (const std::string& line : serviceFileLines(file.words)) {
        svc.write(line);
    }
    if (!svc.close()) {
        return openFailure(2, name, svc.errorNumber(), "OK");
    }
    fs::path svcCopy = rootPath();
    svcCopy += ".svc";
    std::error_code failed;
    if (svcCopy != serviceFile_) {
        fs::copy_file(serviceFile_, svcCopy, fs::copy_options::overwrite_existing, failed);
    }
    if (failed) {
        return ConversionFailure{
            "Can't copy " + name + " to " + root_ + ".svc: " + failed.message(), "ERROR"};
    }
    svc::SvcDecodeOptions decode;
    decode.module = svc::SvcModuleContext{module.rack, module.slot};
    decode.pcpMarkText = options_.pcpMarkText;
    decode.console = &console_;
    const svc::SvcDecodeResult decoded = svc::decodeSvcFile(rootPath(), decode);
    for (const std::string& warning : decoded.warnings) {
        results_("  WARNING!!!!  " + warning);
    }
    if (!decoded.ok) {
        return ConversionFailure{decoded.errorText, "OK"};
    }
    return std::nullopt;
}

std::optional<ConversionFailure> PassServices::readConfigurationProgram(const LineSink& line) {
    fs::path program = rootPath();
    program += "_init.xst";
    int errorNumber = 0;
    if (!forEachLine(program, line, errorNumber)) {
        return openFailure(45, root_ + "_init.xst", errorNumber, "OK");
    }
    return std::nullopt;
}

class ProjectPass {
  public:
    ProjectPass(const ProjectPaths& paths, const ConversionOptions& options,
                std::string& reportText)
        : paths_(paths),
          options_(options),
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
    bool takenInIntermediateFolder(const fs::path& name) const;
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
    bool warnLeftReferences();
    // True when the project file read in has the converted project's `fault` already: elements
    // that do not nest, or the same name used where it is not declared.
    bool projectFileHasFault(const ProjectCheckProblem& fault) const;
    bool putRewrittenProjectInPlace();
    bool pack();
    bool writeSummary();
    bool placeOutputs();
    // Removes what placeOutputs staged or placed new, and its folder when it made it.
    void takeBackOutputs();
    // What was placed, and the earlier run's files moved aside for it, go to the caller, who
    // keeps them or takes them back when the whole run is known to have succeeded or failed.
    void handOverPlacedOutputs();
    bool publishArchive();
    // An archive-backend message with the work folder's private paths put as the user knows them.
    std::string replaceWorkFolder(std::string text) const;

    const ProjectPaths& paths_;
    const ConversionOptions& options_;
    std::string& report_;
    std::ostream& console_;
    PassOutcome outcome_;
    toolshell::WorkFolder folder_{"fennick"};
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
    // The new archive in its staging file until published, then with the earlier run's archive
    // kept aside in it until handed over.
    std::unique_ptr<platform::StagedOutput> archive_;
    // The rewritten project, until it takes the unpacked one's place.
    std::unique_ptr<platform::StagedOutput> project_;
    fs::path serviceFile_;
    OutputPlacement placement_{folder_};
    bool madeIntermediateFolder_ = false;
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
    // Each step reports its own failure; the work folder goes with this object either way.
    if (unpack()) {
        reportNames();
        // The new archive takes its name last: a run that fails before leaves none.
        if (openResults() && searchModulesAndTakeCensus() && runConversionLoop() &&
            warnLeftReferences() && putRewrittenProjectInPlace() && pack() && writeSummary() &&
            placeOutputs()) {
            if (publishArchive()) {
                handOverPlacedOutputs();
            } else {
                takeBackOutputs();
            }
        }
    }
    // A new archive not handed over goes now, with whatever the archive backend made for it.
    archive_.reset();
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
    if (archive_ != nullptr && !archive_->StagingName().empty()) {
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

// After both passes, every reference to the module's rack and slot left in the project is
// named in the results file, and counted for the final box.
bool ProjectPass::warnLeftReferences() {
    LeftReferenceScan scan(moduleRack_, moduleSlot_);
    LeftCommCallScan calls(moduleRack_, moduleSlot_);
    ExplicitExchangeScan exchanges(ioddtVariables_);
    DeclaredNameClashes names;
    long lineNumber = 0;
    int left = 0;
    const auto warnCalls = [&](const std::vector<LeftCommCall>& found) {
        for (const LeftCommCall& call : found) {
            const std::string line = "  WARNING!!!!  Line " + decimal(call.lineNumber) +
                                     " of the converted " + projectEntry;
            results_.write(call.call ? line + " holds a " + call.text + " call in '" + call.where +
                                           "' that was not converted: its address may name the "
                                           "removed IBY100."
                                     : line + " still refers to the removed IBY100: " + call.text +
                                           " in '" + call.where + "'");
            // A call whose address is made at run time may name either module: the box counts
            // it once, in the first pass, though both passes leave it.
            if (!call.call || !options_.secondPass) {
                ++left;
            }
        }
    };
    // The generated sections assign the module's variables to the project's.
    ModuleContext module;
    module.rack = moduleRack_;
    module.slot = moduleSlot_;
    ConvertedProjectCheck check({module.name("IBY_IN"), module.name("IBY_OUT")});
    // A start tag wrapped over lines is read whole, under the number of its first line.
    StartTagGathering tags([&](std::string_view line, int lines) {
        ++lineNumber;
        check.line(line, lineNumber);
        for (const std::string& reference : scan.line(line)) {
            results_.write("  WARNING!!!!  Line " + decimal(lineNumber) + " of the converted " +
                           projectEntry + " still refers to the removed IBY100: " + reference);
            ++left;
        }
        warnCalls(calls.line(line, lineNumber));
        names.line(line);
        for (const LeftExplicitExchange& exchange : exchanges.line(line, lineNumber)) {
            results_.write("  WARNING!!!!  Line " + decimal(lineNumber) + " of the converted " +
                           projectEntry + " holds a " + exchange.function + " call in '" +
                           exchange.where + "' on " + exchange.variable +
                           ", the removed IBY100's IODDT: the generated type has no exchange "
                           "behind it; read its status from " +
                           "the generated management variable.");
            ++left;
        }
        lineNumber += lines - 1;
    });
    int errorNumber = 0;
    const bool read = forEachLine(
        xefWrite(), [&](std::string_view line) { tags.line(line); }, errorNumber);
    tags.flush();
    warnCalls(calls.finish());
    if (!read) {
        return fail(openFailure(3, temporaryText("unitpro_IBY.xef"), errorNumber, "OK"));
    }
    if (const std::optional<ProjectCheckProblem> problem = check.finish()) {
        if (!projectFileHasFault(*problem)) {
            return fail({"ERROR: The converted project does not hold together in " +
                             problem->where + " (line " + decimal(problem->lineNumber) +
                             " of the converted " + projectEntry + "): " + problem->text +
                             "; nothing was converted.",
                         "ERROR"});
        }
        // The export's own fault: the conversion kept it as it was.
        results_.write("  WARNING!!!!  " + xefReadText() + " does not hold together itself (" +
                       problem->where + ": " + problem->text +
                       "); the converted project keeps its fault.");
    }
    // A name declared twice in other letters is reported as a type the project defines
    // itself is: in the results, and in the final box.
    for (const std::vector<std::string>& clash : names.clashes()) {
        std::string others;
        for (std::size_t k = 1; k < clash.size(); ++k) {
            others += (others.empty() ? "" : ", ") + clash[k];
        }
        results_.write("  WARNING!!!!  The project declares " + others + " beside the generated " +
                       clash.front() +
                       ": Control Expert takes them for one name in any letter case; rename the "
                       "project's.");
        outcome_.notices.push_back("WARNING: The project declares " + others +
                                   " beside the generated " + clash.front() +
                                   ", one name in any letter case; rename the project's.");
    }
    if (left > 0) {
        outcome_.notices.push_back(
            "WARNING: " + decimal(left) + " reference" + (left == 1 ? "" : "s") +
            " to the IBY100 in rack " + decimal(moduleRack_) + " slot " + decimal(moduleSlot_) +
            (left == 1 ? " is" : " are") +
            " left in the project; the results file names each one (WARNING!!!!).");
    }
    return true;
}

bool ProjectPass::projectFileHasFault(const ProjectCheckProblem& fault) const {
    ConvertedProjectCheck check;
    long lineNumber = 0;
    StartTagGathering tags([&](std::string_view line, int lines) {
        check.line(line, ++lineNumber);
        lineNumber += lines - 1;
    });
    int errorNumber = 0;
    forEachLine(
        xefRead(), [&](std::string_view line) { tags.line(line); }, errorNumber);
    tags.flush();
    const std::optional<ProjectCheckProblem> problem = check.finish();
    return problem && problem->structure == fault.structure &&
           (fault.structure || (problem->where == fault.where && problem->text == fault.text));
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
    archive_ = std::make_unique<platform::StagedOutput>(shown(createdArchive_));
    if (archive_->Reserve()) {
        folder_.noteStray(toolshell::WorkFolder::Stray::File,
                          platform::PathFromAnsi(archive_->StagingName()));
        folder_.noteStray(toolshell::WorkFolder::Stray::FilesStartingWith,
                          platform::PathFromAnsi(archive_->StagingName() + "."));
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

bool ProjectPass::publishArchive() {
    // The earlier run's archive is kept aside, not overwritten: a run that fails later (in its
    // second pass) puts it back.
    if (const std::optional<std::string> error = placeKeepingReplaced(*archive_, createdArchive_)) {
        return fail({*error, "ERROR"});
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

bool ProjectPass::takenInIntermediateFolder(const fs::path& name) const {
    // Compared as Windows compares file names.
    const std::string wanted = upperCase(platform::AnsiFromPath(name));
    if (wanted == upperCase(projectEntry)) {
        return true;
    }
    for (const char* suffix : intermediateSuffixes) {
        if (wanted == upperCase(paths_.zeffileroot + suffix)) {
            return true;
        }
    }
    return false;
}

void ProjectPass::takeBackOutputs() {
    placement_.takeBack();
    if (madeIntermediateFolder_) {
        std::error_code ignored;
        fs::remove(intermediateFolder(), ignored);  // when empty: another file there stays
    }
}

void ProjectPass::handOverPlacedOutputs() {
    if (madeIntermediateFolder_) {
        outcome_.placed.madeFolder(intermediateFolder());
    }
    for (OutputPlacement::PlacedFile& placed : placement_.handOver()) {
        outcome_.placed.placed(std::move(placed));
    }
    outcome_.placed.placed({createdArchive_, std::move(archive_)});
}

// The outputs go to their places together (see OutputPlacement): the project file and the
// intermediate files into the intermediate folder, the census beside the archive.
bool ProjectPass::placeOutputs() {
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
    madeIntermediateFolder_ = !existed;
    std::vector<std::pair<fs::path, fs::path>> outputs = {
        {xefRead(), intermediate / projectEntry},
        {work("_PCP.txt"), paths_.beside("_PCP.txt")},
    };
    for (const char* suffix : intermediateSuffixes) {
        const fs::path file = work(suffix);
        if (fs::exists(file, failed)) {
            outputs.emplace_back(file, intermediate / file.filename());
        }
    }
    // The service file under its own name, unless that is the name of another file there (its
    // text is in "<root>.svc" all the same).
    if (!serviceFile_.empty() && fs::exists(serviceFile_, failed) &&
        !takenInIntermediateFolder(serviceFile_.filename())) {
        outputs.emplace_back(serviceFile_, intermediate / serviceFile_.filename());
    }
    for (const auto& [from, to] : outputs) {
        if (const std::optional<std::string> error = placement_.stage(from, to)) {
            fail({*error, "ERROR"});
            takeBackOutputs();
            return false;
        }
    }
    if (const std::optional<std::string> error = placement_.place()) {
        takeBackOutputs();
        return fail({*error, "ERROR"});
    }
    outcome_.resultsFile = intermediate / work("_Results.txt").filename();
    outcome_.resultsFileText = shown(outcome_.resultsFile);
    return true;
}

}  // namespace

PassOutcome convertArchive(const ProjectPaths& paths, const ConversionOptions& options,
                           std::string& reportText) {
    return ProjectPass(paths, options, reportText).run();
}

}  // namespace extractor
