// Archives through Windows PowerShell's cmdlets. Expand-Archive takes only names ending in
// ".zip", so the archive is first copied under such a name into a private folder; its entry
// names are listed and checked before anything is expanded. The new archive is compressed
// under the staging name reserved for it + ".zip" (Compress-Archive writes only a ".zip" name
// that does not exist yet) and moved over the staging file. The scripts hold no path: the
// paths reach PowerShell as environment variables of the child process.

#include <windows.h>

#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "parsers/powershell_text.h"
#include "parsers/zip_directory.h"
#include "platform/ansi_path.h"
#include "platform/archive.h"
#include "platform/file_replace.h"
#include "platform/win32/run_wide.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

ArchiveResult Failure(std::string what) {
    return ArchiveResult{false, std::move(what)};
}

std::string Shown(const fs::path& path) {
    return AnsiFromPath(path);
}

using Environment = std::vector<std::pair<const char*, fs::path>>;

// Runs the script with the paths set in this process's environment, which the child inherits,
// and clears them again.
bool RunScript(const std::wstring& script, const Environment& environment) {
    for (const auto& [name, value] : environment)
        SetEnvironmentVariableW(parsers::Widen<wchar_t>(name).c_str(), value.c_str());
    const CommandOutcome outcome =
        win32::RunWideCommand(parsers::PowerShellCommandLine<wchar_t>(script));
    for (const auto& [name, value] : environment)
        SetEnvironmentVariableW(parsers::Widen<wchar_t>(name).c_str(), nullptr);
    return outcome.started && outcome.exitCode == 0;
}

// The entry names checked before anything is written; empty when all may be unpacked.
std::string RefusedEntry(const fs::path& zip, const fs::path& archive, const fs::path& folder) {
    const fs::path listing = folder / L".~entries.txt";
    const bool listed =
        RunScript(parsers::ListArchiveScript<wchar_t>(),
                  {{parsers::kArchiveVariable, zip}, {parsers::kListingVariable, listing}});
    std::ifstream in(listing, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    DeleteFileW(listing.c_str());
    if (!listed)
        return "PowerShell could not read the entries of " + Shown(archive);
    if (const auto refused = parsers::RefusedListedEntry(text))
        return Shown(archive) + " holds an entry that would leave its folder: " + *refused;
    return {};
}

}  // namespace

ArchiveResult UnpackArchive(const fs::path& archive, const fs::path& folder) {
    // A damaged archive is said to be one, not taken for a PowerShell that failed.
    const std::string damaged =
        parsers::ZipDirectoryProblemText(parsers::CheckZipDirectory(archive), Shown(archive));
    if (!damaged.empty())
        return Failure(damaged);
    std::error_code made;
    fs::create_directories(folder, made);
    if (made)
        return Failure("Can't create folder " + Shown(folder) + ": " + made.message());
    const fs::path zip = folder / L".~archive.zip";
    if (!CopyFileW(archive.c_str(), zip.c_str(), FALSE))
        return Failure("Can't copy " + Shown(archive) + " to " + Shown(zip));
    if (const std::string refused = RefusedEntry(zip, archive, folder); !refused.empty()) {
        DeleteFileW(zip.c_str());
        return Failure(refused);
    }
    const fs::path content = folder / L".~unpacked";
    const bool expanded =
        RunScript(parsers::ExpandArchiveScript<wchar_t>(),
                  {{parsers::kArchiveVariable, zip}, {parsers::kFolderVariable, content}});
    DeleteFileW(zip.c_str());
    // A PowerShell that ends well but leaves no folder (a stand-in without the archive
    // cmdlets) has not unpacked anything either.
    std::error_code probed;
    if (!expanded || !fs::is_directory(content, probed))
        return Failure("PowerShell could not unpack " + Shown(archive));
    // The content lands in a folder of its own first, so that nothing of the archive can
    // mingle with the copy; then it moves up into `folder`.
    std::error_code walked;
    for (const fs::directory_entry& entry : fs::directory_iterator(content, walked)) {
        const fs::path target = folder / entry.path().filename();
        if (!MoveFileExW(entry.path().c_str(), target.c_str(), 0))
            return Failure("Can't move " + Shown(entry.path()) + " to " + Shown(target));
    }
    if (walked)
        return Failure("Can't read folder " + Shown(content) + ": " + walked.message());
    RemoveDirectoryW(content.c_str());
    return ArchiveResult{true, {}};
}

ArchiveResult UnpackArchiveEntries(const fs::path& archive, const fs::path& folder,
                                   const std::vector<std::string>&) {
    // Compress-Archive packs the whole folder anew: every entry must be there.
    return UnpackArchive(archive, folder);
}

ArchiveResult RepackArchive(const fs::path& archive, const fs::path& folder,
                            const std::vector<std::string>&, StagedOutput& output) {
    const auto couldNotPack = [&] {
        output.Abandon();  // the ".zip" beside the staging file goes with it
        return Failure(parsers::PackFailureText(Shown(archive), output.Target()));
    };
    if (output.StagingName().empty()) {
        return couldNotPack();
    }
    const std::string zip = output.StagingName() + ".zip";
    std::error_code probed;
    if (!RunScript(
            parsers::CompressArchiveScript<wchar_t>(),
            {{parsers::kArchiveVariable, PathFromAnsi(zip)}, {parsers::kFolderVariable, folder}}) ||
        !fs::is_regular_file(PathFromAnsi(zip), probed)) {
        return couldNotPack();
    }
    // MoveFileOver leaves the reason in errno, as the service reads it.
    if (!MoveFileOver(zip, output.StagingName()) || !output.FinishWritten()) {
        output.Abandon();
        return Failure("Can't write archive " + output.Target());
    }
    return ArchiveResult{true, {}};
}

ArchiveResult PlaceArchive(StagedOutput& output) {
    if (!output.Commit()) {
        return Failure("Can't write archive " + output.Target());
    }
    return ArchiveResult{true, {}};
}

std::string ArchiveEngineName() {
    return "PowerShell";
}

bool ArchiveEngineIsPowerShell() {
    return true;
}

}  // namespace platform
