/*
 * Repacks an archive into a plain path: it reserves a staged output, lets the backend write into
 * it, and places the result over the target.
 */
#include "platform/ansi_path.h"
#include "platform/archive.h"
#include "platform/staged_output.h"

namespace platform {

ArchiveResult RepackArchive(const std::filesystem::path& input, const std::filesystem::path& folder,
                            const std::vector<std::string>& changedEntries,
                            const std::filesystem::path& output) {
    StagedOutput staged(AnsiFromPath(output));
    staged.Reserve();  // a failure is the backend's to tell
    const ArchiveResult packed = RepackArchive(input, folder, changedEntries, staged);
    // A failed repack is returned as it stands, and PlaceArchive runs only after a success.
    return packed.ok ? PlaceArchive(staged) : packed;
}

}  // namespace platform
