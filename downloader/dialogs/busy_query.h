#pragma once

#include <string>
#include <vector>

#include "platform/ui.h"

// While a query waits on the module (each read may take the whole time-out), the windows the
// user sees show the wait cursor and say in their titles what runs ("Querying 10.0.0.5:502
// drop 1..."), so that the wait does not look like a hang. The titles come back when it ends.
class BusyQuery {
  public:
    explicit BusyQuery(std::vector<platform::ui::Window> windows);
    ~BusyQuery();
    BusyQuery(const BusyQuery&) = delete;
    BusyQuery& operator=(const BusyQuery&) = delete;

  private:
    platform::ui::WaitCursor cursor_;
    std::vector<std::pair<platform::ui::Window, std::string>> titles_;
};
