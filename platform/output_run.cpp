#include "platform/output_run.h"

#include <filesystem>
#include <functional>
#include <utility>

#include "platform/ansi_path.h"

namespace platform {

namespace fs = std::filesystem;

OutputRun::OutputRun(RunJournal* journal) : journal_(journal) {}

OutputRun::~OutputRun() {
    if (state_ == State::Staging || state_ == State::Committed) {
        TakeBack();
    }
}

StagedOutput* OutputRun::Add(const std::string& target, bool forWriter) {
    if (state_ != State::Staging && state_ != State::Committed) {
        return nullptr;
    }
    auto staged = std::make_unique<StagedOutput>(target);
    if (!(forWriter ? staged->Reserve() : staged->Open())) {
        failedTarget_ = target;
        error_ = staged->Error();
        return nullptr;
    }
    if (journal_ != nullptr) {
        journal_->StagingFile(staged->StagingName());
        if (forWriter) {
            journal_->WritersFiles(staged->StagingName() + ".");
        }
    }
    outputs_.push_back({std::move(staged), false});
    return outputs_.back().staged.get();
}

StagedOutput* OutputRun::Stage(const std::string& target) {
    return Add(target, false);
}

StagedOutput* OutputRun::StageForWriter(const std::string& target) {
    return Add(target, true);
}

bool OutputRun::Refuse(const Output& output, std::error_code error) {
    failedTarget_ = output.staged->Target();
    error_ = error ? error : std::make_error_code(std::errc::io_error);
    TakeBack();
    return false;
}

bool OutputRun::Commit() {
    if (state_ != State::Staging && state_ != State::Committed) {
        return false;
    }
    // Whatever stands at a target that is not a file (a folder, a link) stops the run before
    // any output moves.
    for (const Output& output : outputs_) {
        if (output.committed) {
            continue;
        }
        std::error_code unknown;
        const fs::file_status there =
            fs::symlink_status(PathFromAnsi(output.staged->Target()), unknown);
        if (fs::exists(there) && !fs::is_regular_file(there)) {
            return Refuse(output,
                          std::make_error_code(fs::is_directory(there) ? std::errc::is_a_directory
                                                                       : std::errc::file_exists));
        }
    }
    for (Output& output : outputs_) {
        if (output.committed) {
            continue;
        }
        StagedOutput& staged = *output.staged;
        // Each name is listed before the earlier file is linked or moved there: a run killed
        // right after the move leaves nothing its journal does not know of.
        const auto listKept = [this, &staged](const std::string& kept) {
            journal_->KeptAside(kept, staged.Target());
        };
        if (!staged.KeepReplaced(journal_ != nullptr
                                     ? std::function<void(const std::string&)>(listKept)
                                     : nullptr)) {
            failedKeepingAside_ = true;
            return Refuse(output, staged.Error());
        }
        // Listed before the move: a run killed right after it would otherwise leave an output
        // its journal does not know of. The move keeps the file's size and write time, so the
        // stamp tells the sweep whether the move was made.
        FileStamp stamp;
        if (journal_ != nullptr && StampOf(staged.StagingName(), stamp)) {
            journal_->Committing(staged.Target(), stamp);
        }
        if (!staged.Commit()) {
            return Refuse(output, staged.Error());
        }
        output.committed = true;
    }
    state_ = State::Committed;
    return true;
}

void OutputRun::Keep() {
    if (state_ != State::Staging && state_ != State::Committed) {
        return;
    }
    if (journal_ != nullptr) {
        journal_->RunKept();
    }
    for (Output& output : outputs_) {
        if (output.committed) {
            output.staged->DropKept();
        } else {
            output.staged->Abandon();
        }
    }
    state_ = State::Kept;
}

bool OutputRun::TakeBack() {
    if (state_ == State::Kept) {
        return false;
    }
    if (state_ == State::TakenBack) {
        return unrestored_.empty();
    }
    // The last committed first, so that a target committed twice ends as the run found it.
    for (auto it = outputs_.rbegin(); it != outputs_.rend(); ++it) {
        StagedOutput& staged = *it->staged;
        if (!it->committed) {
            staged.Abandon();
        } else if (!staged.PutBack()) {
            unrestored_.push_back({staged.Target(), staged.KeptName(), staged.Error()});
        }
    }
    state_ = State::TakenBack;
    return unrestored_.empty();
}

}  // namespace platform
