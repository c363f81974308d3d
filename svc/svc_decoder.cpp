/*
 * Decodes one .svc file into five output files beside it and returns counts and warnings, or an
 * error text. The input is opened first, then every output is staged in one OutputRun. The lines
 * are decoded into a device table and a map table, written by the decoder into the listing, and
 * checked for malformed lines, stray words and count mismatches. The tables then go to three
 * exchange files and a spreadsheet, and the outputs are closed and committed as a run. Every
 * failure path removes the files named by the root's suffixes and returns a result carrying the
 * error text.
 */
#include "svc/svc_decoder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <iostream>
#include <memory>
#include <system_error>
#include <vector>

#include "svc/svc_decode_tables.h"
#include "svc/svc_exchange_files.h"
#include "svc/svc_failure_text.h"
#include "svc/svc_listing_output.h"
#include "svc/svc_spreadsheet.h"
#include "svc/svc_staged_file.h"

namespace svc {
namespace {

// These numbers name files in failure texts: the input is 11, and the outputs count up from 12 in
// suffix order, so the third output is 14.
constexpr int kInputFileNumber = 11;
constexpr int kFirstOutputFileNumber = 12;
constexpr std::size_t kOutputCount = std::size(svcOutputSuffixes);

// The suffix is appended to the root's last component, not set as an extension: root run/a with
// .svc gives run/a.svc.
std::filesystem::path withSuffix(const std::filesystem::path& root, const char* suffix) {
    std::filesystem::path path = root;
    path += suffix;
    return path;
}

// Errors, such as a file that does not exist, are ignored.
void removeEarlierOutputs(const std::filesystem::path& root) {
    for (const char* suffix : svcOutputSuffixes) {
        std::error_code ignored;
        std::filesystem::remove(withSuffix(root, suffix), ignored);
    }
}

// Removing the files named by every suffix also clears outputs left by an earlier run, so a failed
// decode leaves none of them at their final names.
SvcDecodeResult failed(const std::filesystem::path& root, std::string errorText) {
    removeEarlierOutputs(root);
    SvcDecodeResult result;
    result.errorText = std::move(errorText);
    return result;
}

}  // namespace

SvcDecodeResult decodeSvcFile(const std::filesystem::path& rootPath,
                              const SvcDecodeOptions& options) {
    // With no console given, console output goes to std::cout.
    std::ostream& console = options.console != nullptr ? *options.console : std::cout;

    const std::filesystem::path inputPath = withSuffix(rootPath, ".svc");
    std::error_code ignored;
    if (std::filesystem::is_directory(inputPath, ignored)) {
        // Some platforms open a folder as a file that reads as empty.
        return failed(rootPath, svcFailureText(kInputFileNumber, "Unable to open ",
                                               inputPath.string(), EISDIR));
    }
    // errno is cleared so that the code reported comes from this open; ENOENT is reported when the
    // open leaves errno at 0.
    errno = 0;
    std::ifstream input(inputPath, std::ios::in | std::ios::binary);
    if (!input.is_open()) {
        return failed(rootPath, svcFailureText(kInputFileNumber, "Unable to open ",
                                               inputPath.string(), errno != 0 ? errno : ENOENT));
    }

    // The five outputs are placed together or not at all.
    platform::OutputRun run;
    std::array<std::unique_ptr<SvcStagedFile>, kOutputCount> outputs;
    // Outputs are opened in suffix order, and the first that fails ends the call, naming that
    // output's number and error.
    for (std::size_t i = 0; i < kOutputCount; ++i) {
        outputs[i] =
            std::make_unique<SvcStagedFile>(run, withSuffix(rootPath, svcOutputSuffixes[i]));
        if (!outputs[i]->open()) {
            return failed(
                rootPath,
                svcFailureText(kFirstOutputFileNumber + static_cast<int>(i), "Unable to open ",
                               outputs[i]->finalPath().string(), outputs[i]->errorNumber()));
        }
    }
    // The first output is the listing, which the decoder writes while it reads.
    std::ostream& listing = outputs[0]->stream();

    // Both tables are large; they live on the heap for the one call.
    auto svcDeviceTable = std::make_unique<SvcDeviceTable>();
    auto svcMapTable = std::make_unique<SvcMapTable>();
    SvcListingOutput out(listing, &console);
    SvcFileDecoder decoder(out, options.module, *svcDeviceTable, *svcMapTable);
    // A read failure is reported as EIO. The checks that follow run after the whole input is read,
    // in the order malformed line, stray word, count mismatch, and only the first one found is
    // reported.
    if (!decodeSvcLines(input, decoder, out)) {
        return failed(rootPath,
                      svcFailureText(kInputFileNumber, "Unable to read ", inputPath.string(), EIO));
    }
    if (const std::optional<SvcMalformedLine> malformed = decoder.malformedLine()) {
        return failed(rootPath,
                      svcMalformedLineText(kInputFileNumber, inputPath.string(), *malformed));
    }
    if (const std::optional<SvcStrayWord> stray = decoder.strayWord()) {
        return failed(rootPath, svcStrayWordText(kInputFileNumber, inputPath.string(), *stray));
    }
    if (const std::optional<SvcCountMismatch> mismatch = decoder.countMismatch()) {
        return failed(rootPath,
                      svcCountMismatchText(kInputFileNumber, inputPath.string(), *mismatch));
    }

    SvcDecodeResult result;
    result.deviceCount = svcDeviceTable->deviceCount;
    result.mapEntryCount = svcMapTable->storedCount;
    // The listing and its console copy said the record warnings where the records end.
    result.warnings = decoder.countWarnings();
    // Table warnings are printed to the console here and join the record warnings in the result.
    for (const std::string& warning : svcTableWarnings(*svcDeviceTable, *svcMapTable)) {
        console << warning << '\n';
        result.warnings.push_back(warning);
    }
    // The three exchange files are written from the tables, each with svcPlcArrayEntries; the
    // spreadsheet also writes to the console.
    writeSvcConfigXsy(outputs[1]->stream(), *svcDeviceTable, svcPlcArrayEntries);
    writeSvcMapXsy(outputs[2]->stream(), *svcMapTable, svcPlcArrayEntries);
    writeSvcInitXst(outputs[3]->stream(), *svcDeviceTable, *svcMapTable, options.pcpMarkText,
                    svcPlcArrayEntries);
    writeSvcSpreadsheet(&outputs[4]->stream(), &console, *svcDeviceTable, options.module);
    console.flush();

    // closeAll and commitRun return the first file that failed, or null; its place in this list
    // gives its file number, so place 2 is file 14.
    std::vector<SvcStagedFile*> files;
    for (const auto& output : outputs) {
        files.push_back(output.get());
    }
    if (SvcStagedFile* unwritten = SvcStagedFile::closeAll(files)) {
        const auto number = std::find(files.begin(), files.end(), unwritten) - files.begin();
        return failed(rootPath, svcFailureText(kFirstOutputFileNumber + static_cast<int>(number),
                                               "Unable to write ", unwritten->finalPath().string(),
                                               unwritten->errorNumber()));
    }
    if (SvcStagedFile* unmoved = SvcStagedFile::commitRun(run, files)) {
        const auto number = std::find(files.begin(), files.end(), unmoved) - files.begin();
        return failed(rootPath, svcFailureText(kFirstOutputFileNumber + static_cast<int>(number),
                                               "Unable to write ", unmoved->finalPath().string(),
                                               unmoved->errorNumber()));
    }
    // Keep is reached only after every file is closed and committed.
    run.Keep();
    result.ok = true;
    return result;
}

}  // namespace svc
