#include "dtmrepo/repository/repository_operations.h"

#include <system_error>
#include <vector>

#include "dtmrepo/open_failure_reason.h"
#include "dtmrepo/repository/behaviour_ownership.h"
#include "dtmrepo/repository/entry_ownership.h"
#include "dtmrepo/repository/index_encoding.h"
#include "dtmrepo/repository/index_lines.h"
#include "dtmrepo/repository/repository_lock.h"
#include "dtmrepo/repository/repository_paths.h"
#include "dtmrepo/repository/xml_form.h"
#include "dtmrepo/text_files.h"
#include "platform/ansi_path.h"
#include "platform/file_lock.h"

namespace dtmrepo {

namespace fs = std::filesystem;

namespace {

RepositoryOutcome openFailed(int site, const fs::path& path, bool output, int fileNumber) {
    RepositoryOutcome outcome;
    outcome.result = RepositoryOutcome::Result::OpenFailed;
    // A missing file is said by the text itself; any other reason is the system's.
    const platform::OpenError why = probeOpenError(path);
    outcome.openFailure = {site, displayPath(path), output, fileNumber,
                           why.missing ? std::string() : openFailureReason(why)};
    return outcome;
}

// Finishes a change: on a failure everything is put back, or, when that cannot finish, the
// failure says what was not and where `previousIndex` keeps the index as it was.
RepositoryOutcome settle(RepositoryChange& change, RepositoryOutcome outcome,
                         const fs::path& previousIndex = {}) {
    if (change.failed()) {
        change.rollBack(previousIndex);
        outcome.result = RepositoryOutcome::Result::ChangeFailed;
        outcome.failure = change.failure();
        outcome.indexReplaced = false;
    }
    return outcome;
}

// Two programs changing the repository at once would each write an index without the other's
// entry: the lock is held from reading the index until the backups are written. A lock file
// that cannot be made (no repository folder) leaves the failure to the index's own reading.
std::unique_ptr<platform::FileLock> lockRepository(const RepositoryPaths& paths, bool& busy) {
    platform::FileLock::Result result = platform::FileLock::Result::Failed;
    auto lock = acquireRepositoryLock(platform::AnsiFromPath(paths.lockFile()), result);
    busy = result == platform::FileLock::Result::Busy;
    return lock;
}

RepositoryOutcome refused(std::string refusal) {
    RepositoryOutcome outcome;
    outcome.result = RepositoryOutcome::Result::Refused;
    outcome.refusal = std::move(refusal);
    return outcome;
}

// Why `lines` may not replace the index: the DTM software would no longer read it.
std::optional<std::string> indexFormProblem(const fs::path& index, const std::string& lines) {
    if (auto problem = xmlFormProblem(lines)) {
        return "The repository index '" + displayPath(index) +
               "' would not be well-formed XML after this change (" + *problem +
               "), so it was left as it is.";
    }
    return std::nullopt;
}

std::string noClosingLineText(const fs::path& index) {
    return "The repository index '" + displayPath(index) +
           "' does not end its root element (\"</DDXMLRepository>\") on a line of its own, "
           "so an entry has no place in it.";
}

// An entry the install copy lists that a restore can bring back: this program installed it and
// its profile is in the repository or among the copies kept in the backup folder.
bool keptEntryOfOurs(const RepositoryPaths& paths, const std::string& line) {
    const auto file = fileAttribute(line);
    const auto name = entryProfileName(line);
    if (!file || !name) {
        return false;
    }
    std::error_code error;
    const bool kept = fs::is_regular_file(paths.profile(*name), error) ||
                      fs::is_regular_file(findIgnoringCase(paths.backupFolder(), *name), error);
    return kept && isOurEntry(paths.backupFolder(), platform::AnsiFromUtf8(*file));
}

// The install copy to write with the new index: the index itself, plus the entries of the copy
// it replaces that the index no longer lists but that are this program's and still kept. After
// a DTM upgrade dropped them, an install or removal made before Restore must not take from the
// copy what Restore needs. `leaving`: the entry the change takes out for good. Nothing when the
// copy with them would not be well-formed XML; `carried` then names the entries.
std::optional<std::string> installCopyAfter(const RepositoryPaths& paths,
                                            const IndexLines& newIndex,
                                            const std::string& newIndexText, const IndexForm& form,
                                            std::string_view leaving,
                                            std::vector<std::string>& carried) {
    const auto copy = readIndexFile(paths.backupAfterInstall());
    if (!copy || !copy->index) {
        return newIndexText;
    }
    const RestoreResult withCopy =
        restoreFromCopy(newIndex, copy->index->lines, [&](const std::string& line) {
            return !(!leaving.empty() && namesFile(line, leaving)) && keptEntryOfOurs(paths, line);
        });
    carried = withCopy.restored;
    if (!withCopy.changed) {
        return newIndexText;
    }
    if (xmlFormProblem(textWithLineEnds(withCopy.lines))) {
        return std::nullopt;
    }
    return encodeIndex(withCopy.lines, form);
}

// The refusal when the dropped entries cannot be kept in the install copy.
std::string restoreFirstText(size_t entries) {
    return std::to_string(entries) +
           (entries == 1 ? " entry this program installed is"
                         : " entries this program installed are") +
           " no longer in DDXMLRepository.XML (a DTM upgrade replaced it) and could not be kept "
           "for a restore; run File > Restore after DTM upgrade first.";
}

template <typename Outcome>
Outcome busyOutcome() {
    Outcome outcome;
    outcome.result = RepositoryOutcome::Result::Busy;
    return outcome;
}

}  // namespace

RepositoryOutcome installIntoRepository(const InstallRequest& request) {
    if (auto refusal = checkInstallTargets(request.unityPath, request.entryFileName, {})) {
        return refused(*refusal);
    }
    const RepositoryPaths paths(request.unityPath);
    bool busy = false;
    const auto lock = lockRepository(paths, busy);
    if (busy) {
        return busyOutcome<RepositoryOutcome>();
    }
    const fs::path index = paths.index();
    const auto indexBytes = readFileBytes(index);
    if (!indexBytes || !fs::is_regular_file(index)) {
        return openFailed(22, index, false, 5);
    }
    const IndexReading reading = decodeIndex(*indexBytes);
    if (!reading.index) {
        return refused(installRefusal(request.entryFileName,
                                      indexEncodingRefusal(displayPath(index), reading.encoding)));
    }
    const IndexLines* indexLines = &reading.index->lines;
    const IndexForm& form = reading.index->form;
    // The index is UTF-8; the entry's file name is in the system's code page.
    const std::string entryFile = platform::Utf8FromAnsi(request.entryFileName);
    const MergeResult merged = mergeEntry(*indexLines, request.entryLine, entryFile);
    RepositoryOutcome outcome;
    outcome.matched = merged.matched;
    if (!merged.placed && indexLines->empty()) {
        outcome.result = RepositoryOutcome::Result::NoPlace;
        return outcome;
    }
    if (!merged.placed) {
        return refused(installRefusal(request.entryFileName, noClosingLineText(index)));
    }
    if (auto problem = indexFormProblem(index, textWithLineEnds(merged.lines))) {
        return refused(installRefusal(request.entryFileName, *problem));
    }
    const std::string newIndex = encodeIndex(merged.lines, form);
    const auto installCopy =
        installCopyAfter(paths, merged.lines, newIndex, form, {}, outcome.carriedOver);
    if (!installCopy) {
        return refused(
            installRefusal(request.entryFileName, restoreFirstText(outcome.carriedOver.size())));
    }
    // A source that Logics already holds byte for byte is not replaced: its owner, whoever it
    // is, keeps the file it wrote.
    bool sourceInPlace = false;
    if (request.behaviourSource) {
        const auto newSource = readFileBytes(*request.behaviourSource);
        if (auto problem = behaviourSourceOwnerProblem(paths, *indexLines, entryFile,
                                                       request.behaviourName, newSource)) {
            return refused(installRefusal(request.entryFileName, *problem));
        }
        sourceInPlace = newSource && readFileBytes(findIgnoringCase(
                                         paths.logicsFolder(), request.behaviourName)) == newSource;
    }
    RepositoryChange change;
    change.makeFolder(paths.backupFolder());
    change.writeFile(paths.backupBeforeChange(), *indexBytes, index);
    change.copyFile(request.description, paths.backupFolder() / request.description.filename());
    change.makeWritable(index);
    change.copyFile(request.indentedProfile, paths.profile(request.entryFileName));
    // A restore after a DTM upgrade that removed the profile puts it back from this copy.
    change.copyFile(request.indentedProfile,
                    findIgnoringCase(paths.backupFolder(), request.entryFileName));
    if (request.behaviourSource) {
        // The Logics folder belongs to the DTM installation: it is never made here. The source
        // it held was checked to be the entry's own or the same; the copy kept is the one
        // installed now.
        if (!sourceInPlace) {
            change.copyFile(*request.behaviourSource,
                            findIgnoringCase(paths.logicsFolder(), request.behaviourName));
        }
        change.makeFolder(findIgnoringCase(paths.backupFolder(), "Logics"));
        change.copyFile(*request.behaviourSource,
                        keptBehaviourSource(paths, request.behaviourName));
    }
    // Every file the new entry needs is in place before the index names it: the index is the
    // last file to move.
    change.writeFile(paths.backupAfterInstall(), *installCopy,
                     outcome.carriedOver.empty() ? index : fs::path());
    outcome.indexReplaced = change.writeFile(index, newIndex);
    return settle(change, outcome, paths.backupBeforeChange());
}

RepositoryOutcome removeFromRepository(const std::string& unityPath, const std::string& fileName) {
    const RepositoryPaths paths(unityPath);
    bool busy = false;
    const auto lock = lockRepository(paths, busy);
    if (busy) {
        return busyOutcome<RepositoryOutcome>();
    }
    const fs::path index = paths.index();
    const auto indexBytes = readFileBytes(index);
    if (!indexBytes || !fs::is_regular_file(index)) {
        return openFailed(6, index, false, 1);
    }
    const IndexReading reading = decodeIndex(*indexBytes);
    if (!reading.index) {
        return refused(indexEncodingRefusal(displayPath(index), reading.encoding));
    }
    const IndexForm& form = reading.index->form;
    const RemovalResult removal =
        removeEntry(reading.index->lines, platform::Utf8FromAnsi(fileName));
    RepositoryOutcome outcome;
    outcome.matched = removal.removed > 0;
    if (outcome.matched) {
        if (auto problem = indexFormProblem(index, textWithLineEnds(removal.lines))) {
            return refused(*problem);
        }
    }
    const std::string newIndex = encodeIndex(removal.lines, form);
    // Decided before anything is written: a refusal leaves the repository as it was.
    std::optional<std::string> installCopy;
    if (outcome.matched) {
        installCopy = installCopyAfter(paths, removal.lines, newIndex, form,
                                       platform::Utf8FromAnsi(fileName), outcome.carriedOver);
        if (!installCopy) {
            return refused(restoreFirstText(outcome.carriedOver.size()));
        }
    }
    RepositoryChange change;
    change.makeFolder(paths.backupFolder());
    change.writeFile(paths.backupBeforeChange(), *indexBytes, index);
    // The profile is backed up from the repository folder, wherever the program runs.
    const fs::path profile = paths.profile(fileName);
    std::error_code error;
    if (fs::exists(profile, error)) {
        change.copyFile(profile, paths.backupFolder() / profile.filename());
    }
    change.makeWritable(index);
    if (outcome.matched) {
        // The install copy first: stopped between the two, the index still lists the entry and
        // a restore has nothing to bring back.
        change.writeFile(paths.backupAfterInstall(), *installCopy,
                         outcome.carriedOver.empty() ? index : fs::path());
        outcome.indexReplaced = change.writeFile(index, newIndex);
    } else if (const auto copy = readIndexFile(paths.backupAfterInstall()); copy && copy->index) {
        // The index did not list it, but a restore must not bring it back from the copy.
        const RemovalResult fromCopy =
            removeEntry(copy->index->lines, platform::Utf8FromAnsi(fileName));
        if (fromCopy.removed > 0) {
            change.writeFile(paths.backupAfterInstall(),
                             encodeIndex(fromCopy.lines, copy->index->form));
        }
    }
    return settle(change, outcome, paths.backupBeforeChange());
}

RestoreOutcome restoreRepository(const std::string& unityPath) {
    const RepositoryPaths paths(unityPath);
    bool busy = false;
    const auto lock = lockRepository(paths, busy);
    if (busy) {
        return busyOutcome<RestoreOutcome>();
    }
    const fs::path index = paths.index();
    RestoreOutcome outcome;
    const auto installCopy = readIndexFile(paths.backupAfterInstall());
    if (!installCopy || !fs::is_regular_file(paths.backupAfterInstall())) {
        static_cast<RepositoryOutcome&>(outcome) =
            openFailed(5, paths.backupAfterInstall(), false, 2);
        outcome.installCopyMissing = true;
        return outcome;
    }
    // A missing index gives no place for the entries: nothing is replaced.
    const auto indexBytes = readFileBytes(index);
    if (!indexBytes || !fs::is_regular_file(index)) {
        static_cast<RepositoryOutcome&>(outcome) = openFailed(3, index, false, 1);
        return outcome;
    }
    const IndexReading reading = decodeIndex(*indexBytes);
    if (!reading.index || !installCopy->index) {
        static_cast<RepositoryOutcome&>(outcome) =
            refused(reading.index ? indexEncodingRefusal(displayPath(paths.backupAfterInstall()),
                                                         installCopy->encoding)
                                  : indexEncodingRefusal(displayPath(index), reading.encoding));
        return outcome;
    }
    const IndexLines* indexLines = &reading.index->lines;
    // An entry comes back only with its profile: in the repository, or put back from the copy
    // an install of this program kept (with its behaviour source, where a copy of that is kept
    // and the Logics folder lacks it).
    std::vector<std::pair<fs::path, fs::path>> putBack;  // from, to
    const auto restorable = [&](const std::string& line) {
        const auto name = entryProfileName(line);
        const fs::path profile = paths.profile(*name);
        const fs::path kept = findIgnoringCase(paths.backupFolder(), *name);
        std::error_code error;
        const bool present = fs::is_regular_file(profile, error);
        const bool ours = isOurEntry(paths.backupFolder(),
                                     platform::AnsiFromUtf8(fileAttribute(line).value_or("")));
        if (!present && !(ours && fs::is_regular_file(kept, error))) {
            return false;
        }
        if (!present) {
            putBack.emplace_back(kept, profile);
        }
        const auto source = profileBehaviourSource(present ? profile : kept);
        if (source && ours && fs::is_directory(paths.logicsFolder(), error)) {
            const std::string sourceName = platform::AnsiFromUtf8(*source);
            const fs::path target = findIgnoringCase(paths.logicsFolder(), sourceName);
            const fs::path keptSource = keptBehaviourSource(paths, sourceName);
            if (!fs::exists(target, error) && fs::is_regular_file(keptSource, error)) {
                putBack.emplace_back(keptSource, target);
            }
        }
        return true;
    };
    const RestoreResult restored =
        restoreFromCopy(*indexLines, installCopy->index->lines, restorable);
    outcome.keys = restored.keys;
    outcome.changed = restored.changed;
    outcome.indexEmpty = indexLines->empty();
    outcome.noClosingLine = !outcome.indexEmpty && !closingLineOf(*indexLines);
    outcome.notRestored = restored.notRestored;
    if (!restored.changed) {
        return outcome;
    }
    if (auto problem = indexFormProblem(index, textWithLineEnds(restored.lines))) {
        static_cast<RepositoryOutcome&>(outcome) = refused(*problem);
        outcome.changed = false;
        return outcome;
    }
    const std::string result = encodeIndex(restored.lines, reading.index->form);
    RepositoryChange change;
    change.makeWritable(index);
    for (const auto& [from, to] : putBack) {
        change.copyFile(from, to);
    }
    outcome.filesPutBack = putBack.size();
    change.writeFile(paths.restoredIndex(), result);
    // The index the DTM upgrade wrote is kept: the restore must be undoable by hand.
    change.writeFile(paths.indexBeforeRestore(), *indexBytes, index);
    outcome.indexReplaced = change.writeFile(index, result, paths.restoredIndex());
    static_cast<RepositoryOutcome&>(outcome) = settle(change, outcome, paths.indexBeforeRestore());
    return outcome;
}

}  // namespace dtmrepo
