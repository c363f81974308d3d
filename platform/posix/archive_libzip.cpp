// Archives through libzip. A rewritten archive starts as a byte copy of the old one, so libzip
// keeps every entry it is not told to change exactly as it was (data, method, times, order).

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "parsers/archive_entry_name.h"
#include "platform/ansi_path.h"
#include "platform/archive.h"
#include "platform/posix/deflated_file_source.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

ArchiveResult Failure(std::string what) {
    return ArchiveResult{false, std::move(what)};
}

std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string ArchiveErrorText(zip_t* archive) {
    return zip_error_strerror(zip_get_error(archive));
}

// Copies `from` over `to` byte for byte, with its permissions; the system's reason when it
// could not (the standard library's copy_file words a full disk as an input/output error).
std::error_code CopyBytes(const fs::path& from, const fs::path& to) {
    const auto reason = [] {
        return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    };
    errno = 0;
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr) {
        return reason();
    }
    errno = 0;
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (out == nullptr) {
        const std::error_code failed = reason();
        std::fclose(in);
        return failed;
    }
    std::error_code failed;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        if (got == 0) {
            if (std::ferror(in)) {
                failed = reason();
            }
            break;
        }
        errno = 0;
        if (std::fwrite(buffer.data(), 1, got, out) != got) {
            failed = reason();
            break;
        }
    }
    std::fclose(in);
    errno = 0;
    if (std::fclose(out) != 0 && !failed) {
        failed = reason();
    }
    if (!failed) {
        // The copy takes the old archive's permissions, as the new archive always has.
        std::error_code ignored;
        fs::permissions(to, fs::status(from, ignored).permissions(), ignored);
    }
    return failed;
}

// Entry names use "/" in the file; tools on Windows sometimes write "\".
std::string SlashName(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

ZipHandle OpenForReading(const fs::path& path, std::string& error) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (archive == nullptr)
        error = "Can't open archive " + path.string() + ": " + ZipErrorText(code);
    return ZipHandle(archive);
}

// The reason the system gives (a full disk, say); streams keep the last call's errno.
std::string WriteFailureText() {
    return errno != 0 ? std::string(std::strerror(errno)) : std::string("write failed");
}

bool ExtractEntry(zip_t* archive, zip_uint64_t index, const fs::path& target, std::string& error) {
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (entry == nullptr) {
        error = ArchiveErrorText(archive);
        return false;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    bool ok = static_cast<bool>(out);
    if (!ok)
        error = std::strerror(errno);
    char buffer[65536];
    while (ok) {
        const zip_int64_t got = zip_fread(entry, buffer, sizeof buffer);
        if (got < 0) {
            error = zip_error_strerror(zip_file_get_error(entry));
            ok = false;
        } else if (got == 0) {
            break;
        } else {
            errno = 0;
            if (!out.write(buffer, got)) {
                error = WriteFailureText();
                ok = false;
            }
        }
    }
    zip_fclose(entry);
    errno = 0;
    out.close();
    if (ok && !out) {
        error = WriteFailureText();
        ok = false;
    }
    return ok;
}

// Rewritten entries are deflated at a fast level, as the PowerShell backend packs them
// (Compress-Archive -CompressionLevel Fastest): a project file runs to 100 MB. On project text
// level 2 is as fast as level 1 and packs a sixth smaller.
constexpr int kRewrittenEntryLevel = 2;

}  // namespace

namespace {

// Unpacks the entries `wanted` names, or every one when it is null.
ArchiveResult Unpack(const fs::path& archivePath, const fs::path& folder,
                     const std::vector<std::string>* wanted) {
    std::string error;
    ZipHandle archive = OpenForReading(archivePath, error);
    if (!archive)
        return Failure(error);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    std::vector<std::string> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        if (name == nullptr || !parsers::IsSafeEntryName(name))
            return Failure("Archive " + archivePath.string() +
                           " holds an unsafe entry name: " + (name != nullptr ? name : "?"));
        names.push_back(SlashName(name));
    }

    std::error_code made;
    fs::create_directories(folder, made);
    if (made)
        return Failure("Can't create folder " + folder.string() + ": " + made.message());
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        if (wanted != nullptr && std::find(wanted->begin(), wanted->end(), name) == wanted->end())
            continue;
        const fs::path target = folder / fs::path(name);
        if (name.back() == '/') {
            fs::create_directories(target, made);
            if (made)
                return Failure("Can't create folder " + target.string() + ": " + made.message());
            continue;
        }
        fs::create_directories(target.parent_path(), made);
        if (made)
            return Failure("Can't create folder " + target.parent_path().string() + ": " +
                           made.message());
        if (!ExtractEntry(archive.get(), static_cast<zip_uint64_t>(i), target, error))
            return Failure("Can't unpack " + name + " from " + archivePath.string() + ": " + error);
    }
    return ArchiveResult{true, {}};
}

}  // namespace

ArchiveResult UnpackArchive(const fs::path& archive, const fs::path& folder) {
    return Unpack(archive, folder, nullptr);
}

ArchiveResult UnpackArchiveEntries(const fs::path& archive, const fs::path& folder,
                                   const std::vector<std::string>& entries) {
    std::vector<std::string> wanted;
    for (const std::string& entry : entries)
        wanted.push_back(SlashName(entry));
    return Unpack(archive, folder, &wanted);
}

ArchiveResult RepackArchive(const fs::path& input, const fs::path& folder,
                            const std::vector<std::string>& changedEntries, StagedOutput& output) {
    // The copy goes over the reserved, empty staging file; libzip then writes its result under
    // a temporary name of its own, the staging name + "." + six characters, and moves it over
    // the copy: a file of the writer's that the output removes if it is cut short.
    const fs::path staging = PathFromAnsi(output.StagingName());
    const std::string& shownOutput = output.Target();
    if (output.StagingName().empty()) {
        // No staging file could be made: the copy could not begin.
        return Failure("Can't copy " + input.string() + " to " + shownOutput + ": " +
                       output.Error().message());
    }
    if (const std::error_code copied = CopyBytes(input, staging)) {
        // A copy cut short (a full disk) leaves its part; the message names the user's files.
        output.Abandon();
        return Failure("Can't copy " + input.string() + " to " + shownOutput + ": " +
                       copied.message());
    }

    int code = 0;
    zip_t* archive = zip_open(staging.c_str(), ZIP_CHECKCONS, &code);
    if (archive == nullptr) {
        output.Abandon();
        return Failure("Can't open archive " + input.string() + ": " + ZipErrorText(code));
    }
    for (const std::string& entry : changedEntries) {
        const fs::path source = folder / fs::path(SlashName(entry));
        std::string why;
        zip_source_t* data = DeflatedFileSource(archive, source, kRewrittenEntryLevel, why);
        zip_int64_t index = data != nullptr ? zip_name_locate(archive, entry.c_str(), 0) : -1;
        bool ok = data != nullptr;
        if (ok && index >= 0) {
            ok = zip_file_replace(archive, static_cast<zip_uint64_t>(index), data, 0) == 0;
        } else if (ok) {
            ok = zip_file_add(archive, entry.c_str(), data, ZIP_FL_ENC_UTF_8) >= 0;
        }
        if (!ok) {
            if (data != nullptr) {
                why = ArchiveErrorText(archive);
                zip_source_free(data);
            }
            zip_discard(archive);
            output.Abandon();
            return Failure("Can't put " + entry + " into " + shownOutput + ": " + why);
        }
    }
    if (zip_close(archive) != 0) {
        const std::string why = ArchiveErrorText(archive);
        zip_discard(archive);
        output.Abandon();
        return Failure("Can't write archive " + shownOutput + ": " + why);
    }
    if (!output.FinishWritten()) {
        return Failure("Can't write archive " + shownOutput + ": " + output.Error().message());
    }
    return ArchiveResult{true, {}};
}

ArchiveResult PlaceArchive(StagedOutput& output) {
    if (!output.Commit()) {
        return Failure("Can't write archive " + output.Target() + ": " + output.Error().message());
    }
    return ArchiveResult{true, {}};
}

std::string ArchiveEngineName() {
    return std::string("libzip ") + zip_libzip_version();
}

bool ArchiveEngineIsPowerShell() {
    return false;
}

}  // namespace platform
