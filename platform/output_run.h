#pragma once

// One run's outputs, all in place or none: each output is staged (written under a staging name
// beside its target, see staged_output.h), and the run commits them together, each moved over its
// target with what stood there kept aside. The kept files stay until the whole run is known to
// have succeeded (then they go) or failed (then they go back, and an output that replaced
// nothing goes), so a run that fails late, in a second pass say, leaves the folders as it found
// them.
//
// A run that is killed cannot put anything back itself. It lists every step in its journal
// before or as it takes it (the staging file, the file kept aside and its target, the output
// committed with its size and time), and the next start of the program reads the list of a run
// no longer alive and takes the run back from it (toolshell::WorkFolder keeps the journal and
// does the sweep).
//
// Names are in the system's own narrow encoding, as in staged_output.h.

#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/run_journal.h"
#include "platform/staged_output.h"

namespace platform {

class OutputRun {
  public:
    enum class State {
        Staging,    // outputs are being staged; nothing of the run stands at a target
        Committed,  // the committed outputs stand at their targets, what they replaced kept aside
        Kept,       // the run succeeded: its outputs stay, the kept files are gone
        TakenBack,  // the run failed: every target is as the run found it, but for Unrestored()
    };

    // A target that could not be put back as the run found it, and why.
    struct Unrestored {
        std::string target;
        std::string kept;  // where the earlier file is; empty when none stood there
        std::error_code error;
    };

    // `journal` (may be null) hears of every step; it must outlive the run.
    explicit OutputRun(RunJournal* journal = nullptr);
    // A run neither kept nor taken back is taken back.
    ~OutputRun();
    OutputRun(const OutputRun&) = delete;
    OutputRun& operator=(const OutputRun&) = delete;

    // A new output for `target`, its staging file made (StagedOutput::Open), for the caller to
    // write and Finish; it lives as long as the run. Null when the staging file cannot be made
    // (Error() says why) or the run is over.
    StagedOutput* Stage(const std::string& target);
    // The same for a writer that makes the file itself (StagedOutput::Reserve): it writes under
    // StagingName(), and the caller then calls FinishWritten.
    StagedOutput* StageForWriter(const std::string& target);

    // Moves every output staged since the last commit over its target, what stood there kept
    // aside. Each must be finished. Whatever stands at a target that is not a file stops the
    // commit before anything moves. A run in passes commits once a pass. False when an output
    // could not be placed: the whole run is then taken back (FailedTarget() and Error() say
    // which output and why).
    bool Commit();
    // The run succeeded: the files kept aside go. Outputs staged and not committed are dropped.
    void Keep();
    // The run failed: what it committed goes, the files kept aside go back, what it staged
    // goes. False when a target could not be put back (see Unrestored()).
    bool TakeBack();

    State state() const { return state_; }
    const std::string& FailedTarget() const { return failedTarget_; }
    // The failed commit could not keep the earlier file at FailedTarget() aside (rather than
    // place the output).
    bool FailedKeepingAside() const { return failedKeepingAside_; }
    std::error_code Error() const { return error_; }
    const std::vector<Unrestored>& unrestored() const { return unrestored_; }

  private:
    struct Output {
        std::unique_ptr<StagedOutput> staged;
        bool committed = false;
    };

    RunJournal* journal_;
    State state_ = State::Staging;
    std::vector<Output> outputs_;
    std::string failedTarget_;
    bool failedKeepingAside_ = false;
    std::error_code error_;
    std::vector<Unrestored> unrestored_;

    StagedOutput* Add(const std::string& target, bool forWriter);
    bool Refuse(const Output& output, std::error_code error);
};

}  // namespace platform
