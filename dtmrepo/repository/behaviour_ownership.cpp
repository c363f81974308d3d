/*
 * Decides whether an install may overwrite a conditional-behaviour source in the Logics folder. A
 * missing file, or one already holding the new bytes, is left to the write. Otherwise the profile
 * of every other index entry is read for the URI of its first conditionalBehavior element, and a
 * match makes the file that entry's. Failing that, the copy kept in the backup folder or the
 * entry's own profile must account for the present file, or the install is refused.
 */
#include "dtmrepo/repository/behaviour_ownership.h"

#include <fstream>
#include <system_error>

#include "dtmrepo/parser/vocabulary.h"
#include "dtmrepo/repository/index_elements.h"
#include "dtmrepo/text_files.h"
#include "platform/ansi_path.h"
#include "toolshell/text_lines.h"

namespace dtmrepo {

namespace fs = std::filesystem;

fs::path keptBehaviourSource(const RepositoryPaths& paths, std::string_view name) {
    // Both the Logics folder and the name are looked up ignoring case, so the kept copy is found
    // however either is spelt.
    return findIgnoringCase(findIgnoringCase(paths.backupFolder(), "Logics"), name);
}

std::optional<std::string> profileBehaviourSource(const fs::path& profile) {
    std::ifstream in(profile, std::ios::binary);
    std::string line;
    // Streamed: only the line of the first behaviour is wanted, and profiles run long.
    while (in && toolshell::readTextLine(in, line)) {
        if (line.find("<conditionalBehavior ") == std::string::npos) {
            continue;
        }
        // A conditionalBehavior line without a URI lets the search go on to the next such line.
        if (auto uri = attributeValue(line, "URI")) {
            return uri;
        }
    }
    return std::nullopt;
}

std::optional<std::string> entryProfileName(std::string_view indexLine) {
    const auto file = fileAttribute(indexLine);
    if (!file) {
        return std::nullopt;
    }
    const auto profile = attributeValue(indexLine, "Filename");
    // A missing or empty Filename falls back to the DDXMLFile value. The UTF-8 of the index is
    // turned into the system code page for use as a path.
    return platform::AnsiFromUtf8(profile && !profile->empty() ? *profile : *file);
}

std::optional<std::string> behaviourSourceOwnerProblem(
    const RepositoryPaths& paths, const IndexLines& index, std::string_view entryFileName,
    std::string_view sourceName, const std::optional<std::string>& newSource) {
    const fs::path target = findIgnoringCase(paths.logicsFolder(), sourceName);
    std::error_code error;
    if (!fs::exists(target, error)) {
        return std::nullopt;
    }
    const auto present = readFileBytes(target);
    // Identical bytes mean the write changes nothing, so no owner is sought.
    if (present && newSource && *present == *newSource) {
        return std::nullopt;
    }
    const std::string wanted = upperCase(platform::Utf8FromAnsi(sourceName));
    const std::string shown = "'" + displayPath(target) + "'";
    const IndexText text(index);
    for (const IndexElement& entry : text.entries()) {
        const std::string* owner = &entry.file;
        // The entry being installed is skipped by its DDXMLFile, compared in upper case; any other
        // entry whose profile names the source, in any case, owns it.
        if (upperCase(*owner) == upperCase(entryFileName)) {
            continue;
        }
        const auto profile = entryProfileName(text.textOf(entry));
        const auto uri = profileBehaviourSource(paths.profile(*profile));
        if (uri && upperCase(*uri) == wanted) {
            return shown + " is the conditional-behaviour source of the entry " + *owner +
                   "; this install would replace it with another source. Remove " + *owner +
                   " first, or give the description its own ProductID or SWINCLUDE.";
        }
    }
    // Ours when it is what this program last installed under that name, or what the entry's own
    // profile names (installed before copies were kept).
    const auto kept = readFileBytes(keptBehaviourSource(paths, sourceName));
    if (kept && present && *kept == *present) {
        return std::nullopt;
    }
    // The entry's own profile is found by its DDXMLFile name, turned into the system code page.
    const auto own = profileBehaviourSource(paths.profile(platform::AnsiFromUtf8(entryFileName)));
    if (own && upperCase(*own) == wanted) {
        return std::nullopt;
    }
    return shown +
           " was not written by this program for this entry: no entry it installed names it, "
           "and this install would replace it with another source. Give the description its "
           "own ProductID or SWINCLUDE.";
}

}  // namespace dtmrepo
