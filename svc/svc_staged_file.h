#pragma once

// An output file of a service-file conversion, written under a staging name beside its final
// one and moved into place only when the whole job has succeeded, so that a failed run never
// leaves a half-written file under the final name. The staging, keeping aside and putting back
// are platform::StagedOutput's; this class gives the decoders a stream to write to and the
// error numbers their boxes show.

#include <array>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <vector>

#include "platform/staged_output.h"

namespace svc {

class SvcStagedFile {
  public:
    explicit SvcStagedFile(std::filesystem::path finalPath);
    ~SvcStagedFile();  // a file that was not committed is removed
    SvcStagedFile(const SvcStagedFile&) = delete;
    SvcStagedFile& operator=(const SvcStagedFile&) = delete;

    // Creates the staging file; on failure errorNumber() holds the run-time error number. An
    // earlier final file that is read-only is refused (EACCES), as opening it would be.
    bool open();
    std::ostream& stream() { return stream_; }
    // Flushes to the disk and closes; false when a write failed.
    bool close();
    // Moves the finished file to its final name, replacing an earlier one.
    bool commit();

    // Closes every file; the first that failed, or null when all were written. A file whose
    // writes the system has refused already (a full disk) is taken first, so that the box names
    // the file the disk refused rather than one whose smaller last block then found the space
    // taken by it.
    static SvcStagedFile* closeAll(const std::vector<SvcStagedFile*>& files);

    // Moves every finished file to its final name, or none of them: a final name that holds
    // anything but a file stops it before a file moves, and the earlier files under the final
    // names are put back when a move fails. On failure `failed` is the file whose move failed
    // (its errorNumber() says why).
    static bool commitTogether(const std::vector<SvcStagedFile*>& files, SvcStagedFile*& failed);

    const std::filesystem::path& finalPath() const { return finalPath_; }
    // The staging file while it exists (after open, until committed or removed), else empty.
    std::filesystem::path stagingPath() const;
    int errorNumber() const { return errorNumber_; }
    // After a failed open: the folder refused the new staging file (no permission, a read-only
    // medium), so no file can be made there, whether the final file is writable or not.
    bool folderRefusedNewFile() const { return folderRefused_; }

  private:
    // Hands what the stream writes to the staging file in blocks.
    class Buffer : public std::streambuf {
      public:
        explicit Buffer(platform::StagedOutput& output);

      protected:
        int_type overflow(int_type c) override;
        int sync() override;

      private:
        platform::StagedOutput& output_;
        std::array<char, 1 << 16> block_;
    };

    std::filesystem::path finalPath_;
    platform::StagedOutput output_;
    Buffer buffer_;
    std::ostream stream_;
    int errorNumber_ = 0;
    bool folderRefused_ = false;

    void noteFailure();  // takes the service's reason
};

}  // namespace svc
