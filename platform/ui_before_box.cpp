#include "platform/ui_before_box.h"

#include <utility>

#include "platform/ui.h"

namespace platform::ui {

namespace {

std::function<void()>& BeforeMessageBox() {
    static std::function<void()> action;
    return action;
}

}  // namespace

void SetBeforeMessageBox(std::function<void()> action) {
    BeforeMessageBox() = std::move(action);
}

void RunBeforeMessageBox() {
    // A copy: the action may replace itself.
    const std::function<void()> action = BeforeMessageBox();
    if (action) {
        action();
    }
}

}  // namespace platform::ui
