#include "toolshell/work_folder.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/ansi_path.h"
#include "platform/file_lock.h"
#include "platform/staged_output.h"

namespace toolshell {

namespace fs = std::filesystem;

namespace {

constexpr const char* lockSuffix = ".lock";
constexpr const char* strayList = ".strays";

// "<prefix>-<digits>", the name of a work folder of the tool.
bool isWorkFolderName(const std::string& name, std::string_view prefix) {
    const std::string start = std::string(prefix) + "-";
    return name.size() > start.size() && name.compare(0, start.size(), start) == 0 &&
           name.find_first_not_of("0123456789", start.size()) == std::string::npos;
}

fs::path lockPathOf(const fs::path& folder) {
    fs::path lock = folder;
    lock += lockSuffix;
    return lock;
}

std::unique_ptr<platform::FileLock> tryLock(const fs::path& lock,
                                            platform::FileLock::Result& result) {
    return platform::FileLock::Acquire(platform::AnsiFromPath(lock), result);
}

// A name this tool gives to what it makes beside the user's files: only such are removed.
// ".~" names are the tools' own (and those of earlier versions' archive backends);
// "stg" + hexadecimal digits + ".tmp" the staging files of platform/staged_output.h.
bool isStagingName(const fs::path& path) {
    return path.filename().u8string().rfind(u8".~", 0) == 0 ||
           platform::IsStagingName(platform::AnsiFromPath(path.filename()));
}

// The start of the names of files removed together: a ".~" text, or a staging name + "." for
// the files an archive writer made beside the staging file it was handed.
bool isStrayStart(const fs::path& path) {
    return isStagingName(path) || platform::IsWritersName(platform::AnsiFromPath(path.filename()));
}

// One output of a killed run, as its journal lists it: the earlier file kept aside (if any) and
// the output about to be moved over it, with the stamp it shows there (if the run got that far).
struct JournalOutput {
    fs::path kept;
    fs::path target;
    bool committed = false;
    platform::FileStamp stamp;
};

bool isKeptName(const fs::path& path) {
    const std::u8string name = path.filename().u8string();
    return name.rfind(u8".~", 0) == 0 && name.size() > 7 &&
           name.compare(name.size() - 5, 5, u8".kept") == 0;
}

bool holdsStamp(const fs::path& target, const platform::FileStamp& stamp) {
    platform::FileStamp now;
    return platform::StampOf(platform::AnsiFromPath(target), now) && now == stamp;
}

// Takes a killed run's outputs back as its journal lists them, the last first: the earlier file
// goes back over the output that replaced it, an output that replaced nothing goes. A target that
// no longer holds what the run put there (rewritten since, or removed) is left, with its kept
// file, to the user. Once the run had succeeded only the kept files go.
void takeBackOutputs(const std::vector<JournalOutput>& outputs, bool runKept) {
    for (auto it = outputs.rbegin(); it != outputs.rend(); ++it) {
        std::error_code ignored;
        const bool kept = !it->kept.empty() && isKeptName(it->kept) &&
                          fs::is_regular_file(fs::symlink_status(it->kept, ignored));
        if (runKept) {
            if (kept) {
                fs::remove(it->kept, ignored);
            }
            continue;
        }
        // The output is listed before it moves: the target holds it when it shows its stamp.
        if (it->committed && holdsStamp(it->target, it->stamp)) {
            if (kept) {
                fs::rename(it->kept, it->target, ignored);
            } else if (it->kept.empty()) {
                fs::remove(it->target, ignored);
            }
            continue;
        }
        // Killed between keeping the earlier file aside and moving the output over it: the
        // target is the earlier file still (a second link to it) or gone (moved aside). A target
        // written since the kill is the user's, and its kept file stays beside it.
        if (!kept) {
            continue;
        }
        const fs::file_status target = fs::symlink_status(it->target, ignored);
        if (!fs::exists(target)) {
            fs::rename(it->kept, it->target, ignored);
        } else if (fs::equivalent(it->kept, it->target, ignored)) {
            fs::remove(it->kept, ignored);
        }
    }
}

void removeStrays(const fs::path& folder) {
    std::ifstream list(folder / strayList, std::ios::binary);
    std::string line;
    std::vector<JournalOutput> outputs;
    bool runKept = false;
    std::vector<std::string> strays;
    while (std::getline(list, line)) {
        if (line == "C") {
            runKept = true;
            continue;
        }
        if (line.size() < 3 || line[1] != ' ') {
            continue;
        }
        const fs::path path(std::u8string(line.begin() + 2, line.end()));
        switch (line[0]) {
            case 'K':  // a kept file; its target follows on a 'T' line
                outputs.push_back({path, {}, false, {}});
                break;
            case 'T':
                if (!outputs.empty() && outputs.back().target.empty()) {
                    outputs.back().target = path;
                }
                break;
            case 'M':  // an output about to be moved over its target; its stamp follows on an 'S'
                       // line
                if (outputs.empty() || outputs.back().target != path || outputs.back().committed) {
                    outputs.push_back({{}, path, false, {}});
                }
                break;
            case 'S': {
                platform::FileStamp stamp;
                std::istringstream numbers(line.substr(2));
                if (!outputs.empty() && !outputs.back().committed &&
                    numbers >> stamp.size >> stamp.written) {
                    outputs.back().committed = true;
                    outputs.back().stamp = stamp;
                }
                break;
            }
            default:
                strays.push_back(line);
                break;
        }
    }
    // A kept file listed without its target (a run killed between the two lines) is left.
    std::erase_if(outputs, [](const JournalOutput& output) { return output.target.empty(); });
    takeBackOutputs(outputs, runKept);
    // The files first, then the folders they were in, the last made first: a folder goes only
    // once it is empty.
    std::stable_partition(strays.begin(), strays.end(),
                          [](const std::string& stray) { return stray[0] != 'D'; });
    const auto folders = std::find_if(strays.begin(), strays.end(),
                                      [](const std::string& stray) { return stray[0] == 'D'; });
    std::reverse(folders, strays.end());
    for (const std::string& stray : strays) {
        const fs::path path(std::u8string(stray.begin() + 2, stray.end()));
        std::error_code ignored;
        switch (stray[0]) {
            case 'F':
                if (isStagingName(path) && fs::is_regular_file(fs::symlink_status(path, ignored))) {
                    fs::remove(path, ignored);
                }
                break;
            case 'P': {
                if (!isStrayStart(path)) {
                    break;
                }
                const std::u8string start = path.filename().u8string();
                for (fs::directory_iterator it(path.parent_path(), ignored), end;
                     !ignored && it != end; it.increment(ignored)) {
                    std::error_code failed;
                    if (it->path().filename().u8string().rfind(start, 0) == 0 &&
                        it->is_regular_file(failed) && !it->is_symlink(failed)) {
                        fs::remove(it->path(), failed);
                    }
                }
                break;
            }
            case 'D':
                fs::remove(path, ignored);  // an empty folder only
                break;
            default:
                break;
        }
    }
}

// True when the folder carries the tool's mark: a plain file that holds the tool's prefix.
bool carriesMark(const fs::path& folder, std::string_view prefix) {
    std::error_code ignored;
    const fs::path mark = folder / fs::path(std::string(workFolderMark));
    if (!fs::is_regular_file(fs::symlink_status(mark, ignored))) {
        return false;
    }
    std::ifstream in(mark, std::ios::binary);
    std::string text;
    std::getline(in, text);
    return text == prefix;
}

// A run that was killed left its folder behind. A folder with a lock file belongs to a run
// still going while the lock is held; one without is the tool's own only when it carries the
// tool's mark, and a killed run's when it is a day old, as no run lasts that long. A folder of
// a like name that is not marked is a user's: whatever it holds, it stays.
void sweepFolder(const fs::directory_entry& entry, std::string_view prefix) {
    std::error_code ignored;
    if (!entry.is_directory(ignored) || entry.is_symlink(ignored)) {
        return;
    }
    const fs::path lock = lockPathOf(entry.path());
    if (fs::exists(lock, ignored)) {
        platform::FileLock::Result result;
        const auto held = tryLock(lock, result);
        if (held) {
            removeStrays(entry.path());
            fs::remove_all(entry.path(), ignored);
        }
        return;
    }
    if (!carriesMark(entry.path(), prefix)) {
        return;
    }
    const auto cutoff = fs::file_time_type::clock::now() - std::chrono::hours(24);
    if (fs::last_write_time(entry.path(), ignored) < cutoff && !ignored) {
        fs::remove_all(entry.path(), ignored);
    }
}

void sweepIn(const fs::path& base, std::string_view prefix) {
    std::error_code failed;
    for (fs::directory_iterator it(base, failed), end; !failed && it != end; it.increment(failed)) {
        const std::string name = platform::AnsiFromPath(it->path().filename());
        if (isWorkFolderName(name, prefix)) {
            sweepFolder(*it, prefix);
            continue;
        }
        // The lock of a run killed before its folder was made, or after it was removed: taking
        // and releasing it removes it.
        const std::size_t suffix = name.size() - std::char_traits<char>::length(lockSuffix);
        if (name.size() > std::char_traits<char>::length(lockSuffix) &&
            name.compare(suffix, std::string::npos, lockSuffix) == 0 &&
            isWorkFolderName(name.substr(0, suffix), prefix)) {
            std::error_code ignored;
            if (!fs::exists(base / platform::PathFromAnsi(name.substr(0, suffix)), ignored)) {
                platform::FileLock::Result result;
                tryLock(it->path(), result);
            }
        }
    }
}

}  // namespace

void WorkFolder::sweepLeftovers(std::string_view prefix) {
    std::error_code failed;
    const fs::path base = fs::temp_directory_path(failed);
    if (!failed) {
        sweepIn(base, prefix);
    }
}

WorkFolder::WorkFolder(std::string_view prefix) {
    std::error_code failed;
    const fs::path base = fs::temp_directory_path(failed);
    if (failed) {
        error_ = "no temporary folder: " + failed.message();
        return;
    }
    sweepIn(base, prefix);
    std::random_device seed;
    std::mt19937_64 random(seed());
    // The lock first, then the folder: a folder that exists is always held while its run lives.
    // A name that exists already belongs to someone else; create_directory tells, atomically.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            base / (std::string(prefix) + "-" + std::to_string(random() % 1000000000000u));
        platform::FileLock::Result result;
        auto lock = tryLock(lockPathOf(candidate), result);
        // A lock that cannot be made (a name the system's code page lacks, say) leaves the
        // folder to the sweep of day-old folders, as before locks were kept.
        if (!lock && result == platform::FileLock::Result::Busy) {
            continue;
        }
        if (fs::create_directory(candidate, failed)) {
            path_ = candidate;
            lock_ = std::move(lock);
            std::ofstream(path_ / fs::path(std::string(workFolderMark)), std::ios::binary)
                << prefix << '\n';
            return;
        }
        if (failed) {
            error_ = "cannot create a folder in " + platform::AnsiFromPath(base) + ": " +
                     failed.message();
            return;
        }
    }
    error_ = "cannot find a free folder name in " + platform::AnsiFromPath(base);
}

WorkFolder::~WorkFolder() {
    if (made()) {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    lock_.reset();  // the folder goes first, then its lock
}

void WorkFolder::note(char tag, const std::string& text) {
    if (!made()) {
        return;
    }
    std::ofstream list(path_ / strayList, std::ios::binary | std::ios::app);
    list << tag;
    if (!text.empty()) {
        list << ' ' << text;
    }
    list << '\n';
    // Closed here, so the line is on the disk before the step it announces is taken.
}

void WorkFolder::notePath(char tag, const fs::path& path) {
    std::error_code failed;
    const fs::path whole = fs::absolute(path, failed);
    const std::u8string text = (failed ? path : whole).u8string();
    note(tag, std::string(text.begin(), text.end()));
}

void WorkFolder::noteStray(Stray kind, const fs::path& path) {
    notePath(kind == Stray::File ? 'F' : kind == Stray::FilesStartingWith ? 'P' : 'D', path);
}

void WorkFolder::StagingFile(const std::string& name) {
    notePath('F', platform::PathFromAnsi(name));
}

void WorkFolder::WritersFiles(const std::string& start) {
    notePath('P', platform::PathFromAnsi(start));
}

void WorkFolder::KeptAside(const std::string& kept, const std::string& target) {
    notePath('K', platform::PathFromAnsi(kept));
    notePath('T', platform::PathFromAnsi(target));
}

void WorkFolder::Committing(const std::string& target, const platform::FileStamp& stamp) {
    notePath('M', platform::PathFromAnsi(target));
    note('S', std::to_string(stamp.size) + " " + std::to_string(stamp.written));
}

void WorkFolder::RunKept() {
    note('C', "");
}

}  // namespace toolshell
