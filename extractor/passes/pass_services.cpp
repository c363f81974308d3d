/*
 * Implements the loop's disk services for one conversion folder. decodeServiceFile writes the
 * module's service words as lines to folder/service/<plain name>, copies that file to
 * "<root>.svc", and runs the SVC decoder on the root path, sending its warnings to the results
 * sink. readConfigurationProgram streams "<root>_init.xst" to the loop's sink. Every failure comes
 * back as a ConversionFailure value.
 */
#include "extractor/passes/pass_services.h"

#include <system_error>
#include <utility>

#include "extractor/loop/module_config_reader.h"
#include "platform/ansi_path.h"
#include "svc/svc_decoder.h"

namespace extractor {

namespace fs = std::filesystem;

PassServices::PassServices(const fs::path& folder, const std::string& root,
                           const ConversionOptions& options, std::ostream& console,
                           LineSink results)
    : folder_(folder),
      root_(root),
      options_(options),
      console_(console),
      results_(std::move(results)) {}

fs::path PassServices::rootPath() const {
    return folder_ / platform::PathFromAnsi(root_);
}

void PassServices::trace(std::string_view text) {
    // Only debug level 1 traces; any other level, a higher one included, stays silent.
    if (options_.debugLevel == 1) {
        console_ << text << '\n';
    }
}

std::optional<ConversionFailure> PassServices::decodeServiceFile(const ServiceFile& file,
                                                                 const ModuleContext& module) {
    const std::string name = plainServiceFileName(file.storedName);
    if (name.empty()) {
        // The rejected name is shown with each byte below 0x20 replaced by '?', so the message
        // stays printable.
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
    // A failure to create the folder is not reported here; the open below then fails and reports
    // it.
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
    // When the root's .svc path already names the service file, the copy onto itself is skipped
    // and `failed` stays clear.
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
    // Warnings are written before the result is checked, so a failed decode still leaves them in
    // the results.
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
    // forEachLine fills errorNumber on failure; the report names the file as root plus
    // "_init.xst".
    if (!forEachLine(program, line, errorNumber)) {
        return openFailure(45, root_ + "_init.xst", errorNumber, "OK");
    }
    return std::nullopt;
}

}  // namespace extractor
