#include "toolshell/running_job.h"

namespace toolshell {

namespace ui = platform::ui;

RunningJob::RunningJob(ui::Window window, std::string_view what)
    : window_(window), title_(ui::GetTitle(window)) {
    ui::SetTitle(window_, std::string(what) + " - " + title_);
    // The window paints nothing more until the job ends: what it shows now stays.
    ui::PaintNow(window_);
    ui::SetBeforeMessageBox([this] { restoreTitle(); });
}

RunningJob::~RunningJob() {
    ui::SetBeforeMessageBox({});
    restoreTitle();
}

void RunningJob::restoreTitle() {
    if (restored_) {
        return;
    }
    restored_ = true;
    ui::SetTitle(window_, title_);
}

}  // namespace toolshell
