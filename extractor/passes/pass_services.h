#pragma once

// What the conversion loop asks of the disk: the module's service file written under its stored
// name (reduced to a plain file name), copied to "<root>.svc" and decoded there, and the
// decoder's configuration program ("<root>_init.xst") read back line by line.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "extractor/conversion_options.h"
#include "extractor/loop/conversion_loop.h"
#include "extractor/project/line_files.h"

namespace extractor {

class PassServices : public LoopServices {
  public:
    // Files go in `folder`, named after `root`; the decoder's warnings go to `results`.
    PassServices(const std::filesystem::path& folder, const std::string& root,
                 const ConversionOptions& options, std::ostream& console, LineSink results);

    std::optional<ConversionFailure> decodeServiceFile(const ServiceFile& file,
                                                       const ModuleContext& module) override;
    std::optional<ConversionFailure> readConfigurationProgram(const LineSink& line) override;

    // The service file under its own name, once written.
    const std::filesystem::path& serviceFile() const { return serviceFile_; }

  private:
    std::filesystem::path rootPath() const;
    void trace(std::string_view text);

    const std::filesystem::path folder_;
    const std::string root_;
    const ConversionOptions& options_;
    std::ostream& console_;
    LineSink results_;
    std::filesystem::path serviceFile_;
};

}  // namespace extractor
