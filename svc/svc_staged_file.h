#pragma once

// An output file of a service-file conversion, written under a staging name beside its final
// one and moved into place with the run's other outputs only when the whole job has succeeded,
// so that a failed run never leaves a half-written file under the final name nor some of its
// outputs new and others old. The staging, committing and putting back are the run's
// (platform::OutputRun); this class gives the decoders a stream to write to and the error
// numbers their boxes show.

#include <array>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <vector>

#include "platform/output_run.h"

namespace svc {

class SvcStagedFile {
  public:
    // One of `run`'s outputs; the run must outlive it.
    SvcStagedFile(platform::OutputRun& run, std::filesystem::path finalPath);
    ~SvcStagedFile();
    SvcStagedFile(const SvcStagedFile&) = delete;
    SvcStagedFile& operator=(const SvcStagedFile&) = delete;

    // Creates the staging file; on failure errorNumber() holds the run-time error number. An
    // earlier final file that is read-only is refused (EACCES), as opening it would be.
    bool open();
    std::ostream& stream() { return stream_; }
    // Flushes to the disk and closes; false when a write failed.
    bool close();

    // Closes every file; the first that failed, or null when all were written. A file whose
    // writes the system has refused already (a full disk) is taken first, so that the box names
    // the file the disk refused rather than one whose smaller last block then found the space
    // taken by it.
    static SvcStagedFile* closeAll(const std::vector<SvcStagedFile*>& files);

    // Commits the run (every finished file to its final name, or none of them): the file whose
    // move failed, with its errorNumber(), or null when all are in place.
    static SvcStagedFile* commitRun(platform::OutputRun& run,
                                    const std::vector<SvcStagedFile*>& files);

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
        Buffer();
        void writeTo(platform::StagedOutput* output) { output_ = output; }

      protected:
        int_type overflow(int_type c) override;
        int sync() override;

      private:
        platform::StagedOutput* output_ = nullptr;
        std::array<char, 1 << 16> block_;
    };

    platform::OutputRun& run_;
    std::filesystem::path finalPath_;
    platform::StagedOutput* output_ = nullptr;  // the run's, once open
    Buffer buffer_;
    std::ostream stream_;
    int errorNumber_ = 0;
    bool folderRefused_ = false;

    void noteFailure();  // takes the service's reason
};

}  // namespace svc
