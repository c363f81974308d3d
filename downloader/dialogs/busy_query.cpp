/*
 * Changes each given window's title to a query title while the object lives and puts the saved
 * titles back in its destructor; null windows are skipped.
 */
#include "downloader/dialogs/busy_query.h"

#include "downloader/link/connection.h"

namespace ui = platform::ui;

BusyQuery::BusyQuery(std::vector<ui::Window> windows) {
    const std::string title = "Querying " + ModuleAddressText() + "...";
    for (const ui::Window window : windows) {
        if (window == nullptr)
            continue;
        titles_.emplace_back(window, ui::GetTitle(window));
        ui::SetTitle(window, title);
    }
}

BusyQuery::~BusyQuery() {
    for (const auto& [window, title] : titles_)
        ui::SetTitle(window, title);
}
