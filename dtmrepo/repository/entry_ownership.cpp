/*
 * Guards an install against overwriting files it does not own. An entry counts as this program's
 * when its name holds one of the maker's module names or its description is archived in the backup
 * folder; any other entry already in the index belongs to another maker. checkInstallTargets
 * refuses a name of the repository's own files or another maker's entry. It also refuses an output
 * landing in the repository or backup folder on a repository file, or, in the repository folder,
 * on another maker's entry. Each refusal is worded by installRefusal.
 */
#include "dtmrepo/repository/entry_ownership.h"

#include <array>
#include <system_error>

#include "dtmrepo/parser/vocabulary.h"
#include "dtmrepo/repository/index_elements.h"
#include "dtmrepo/repository/index_encoding.h"
#include "dtmrepo/repository/repository_paths.h"
#include "dtmrepo/text_files.h"
#include "platform/ansi_path.h"

namespace dtmrepo {

namespace fs = std::filesystem;

bool isRepositoryOwnName(std::string_view fileName) {
    constexpr std::array<std::string_view, 7> kOwn = {
        "DDXMLREPOSITORY.XML",         "TDDXMLREPOSITORY.XML",
        "DDXMLREPOSITORY_BACKUP1.XML", "DDXMLREPOSITORY_BACKUP2.XML",
        "RESTOREDDDXMLREPOSITORY.XML", "DDXMLREPOSITORY_BEFORERESTORE.XML",
        "DDXMLREPOSITORY.LOCK"};
    // Compared in upper case, so any spelling of these names matches.
    const std::string upper = upperCase(fileName);
    for (std::string_view own : kOwn) {
        if (upper == own) {
            return true;
        }
    }
    return false;
}

namespace {

bool isMakersModuleName(std::string_view fileName) {
    constexpr std::array<std::string_view, 4> kModules = {"PME KRT", "PME HVN", "PME DWL",
                                                          "PME TVQ"};
    for (std::string_view module : kModules) {
        if (fileName.find(module) != std::string_view::npos) {
            return true;
        }
    }
    // The module names are matched case-sensitively anywhere in the name; a name that is only
    // ".XML" counts as well.
    return fileName == ".XML";
}

// The archived description has the entry's root and its own extension (".txt" as a rule).
bool descriptionArchived(const fs::path& backupFolder, std::string_view fileName) {
    // The last four characters are taken as the extension, so a name of four or fewer characters
    // has no root to look for.
    if (fileName.size() <= 4) {
        return false;
    }
    const std::string root = upperCase(fileName.substr(0, fileName.size() - 4));
    std::error_code error;
    // A folder that cannot be read, or an error while listing it, ends the search with no match.
    for (fs::directory_iterator it(backupFolder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = platform::AnsiFromPath(it->path().filename());
        const size_t point = name.rfind('.');
        // Files without an extension, and .XML files, never count as the archived description,
        // whatever their root.
        if (point == std::string::npos || upperCase(name.substr(point)) == ".XML") {
            continue;
        }
        if (upperCase(name.substr(0, point)) == root && it->is_regular_file(error)) {
            return true;
        }
    }
    return false;
}

bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code error;
    // An error from either path, such as one that does not exist, counts as a different folder.
    return fs::equivalent(a, b, error) && !error;
}

std::string refusal(std::string_view name, std::string_view why) {
    return installRefusal(name, why);
}

}  // namespace

std::string installRefusal(std::string_view entryFileName, std::string_view why) {
    return "Installation of " + std::string(entryFileName) + " Canceled.\r\n\r\n" +
           std::string(why) + " Nothing was written.";
}

bool isOurEntry(const fs::path& backupFolder, std::string_view fileName) {
    return isMakersModuleName(fileName) || descriptionArchived(backupFolder, fileName);
}

std::optional<std::string> checkInstallTargets(const std::string& unityPath,
                                               const std::string& entryFileName,
                                               const std::vector<fs::path>& outputs) {
    const RepositoryPaths paths(unityPath);
    const std::string what = "'" + entryFileName + "'";
    if (isRepositoryOwnName(entryFileName)) {
        return refusal(entryFileName,
                       what + " is a file of the repository itself and cannot name a profile.");
    }
    const auto reading = readIndexFile(paths.index());
    // An index that is missing or in an unread encoding leaves `index` null, and then no name
    // counts as another maker's.
    const IndexLines* index = reading && reading->index ? &reading->index->lines : nullptr;
    const auto anotherMakers = [&](const std::string& ansiName) {
        if (!index || isOurEntry(paths.backupFolder(), ansiName)) {
            return false;
        }
        const std::string name = upperCase(platform::Utf8FromAnsi(ansiName));
        const IndexText text(*index);
        for (const IndexElement& entry : text.entries()) {
            if (upperCase(entry.file) == name) {
                return true;
            }
        }
        return false;
    };
    if (anotherMakers(entryFileName)) {
        return refusal(entryFileName, what +
                                          " is another maker's entry in the repository; this "
                                          "program replaces only the entries it installed.");
    }
    // Beside a description kept in the repository or its backup folder, the files the install
    // writes there must not take the place of the index, a backup or another maker's profile.
    for (const fs::path& output : outputs) {
        // A bare file name lies in the working folder, so "." is compared in its place.
        const fs::path folder = output.parent_path().empty() ? fs::path(".") : output.parent_path();
        const bool inRepository = sameFolder(folder, paths.folder());
        if (!inRepository && !sameFolder(folder, paths.backupFolder())) {
            continue;
        }
        const std::string name = platform::AnsiFromPath(output.filename());
        // Another maker's name is refused only in the repository folder; in the backup folder only
        // the repository's own names are.
        if (isRepositoryOwnName(name) || (inRepository && anotherMakers(name))) {
            return refusal(entryFileName, "The install would write '" + displayPath(output) +
                                              "', a file of the repository that is not its own.");
        }
    }
    return std::nullopt;
}

}  // namespace dtmrepo
