#pragma once

// Printing (see platform/ui.h).

#include <string_view>

#include "platform/ui_messages.h"

namespace platform::ui {

// Printing: one page of text lines placed in device pixels.

struct PrintMetrics {
    int charWidth = 0;   // the fixed-pitch font's widest character
    int charHeight = 0;  // its line height
    int pageWidth = 0;   // printable width in pixels
};
class PrintJob {
  public:
    enum class Start { Printing, Cancelled, Failed };
    // Shows the print dialog over `owner` and starts document `documentName` with its first
    // page in the stock fixed-pitch font. Failed: the document or page could not start.
    Start Begin(Window owner, std::string_view documentName);
    PrintMetrics Metrics() const;
    void Text(int x, int y, std::string_view text);
    // Ends the page and the document. Also done by the destructor when printing.
    void End();
    ~PrintJob();
    PrintJob() = default;
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    struct State;  // the backend's

  private:
    State* state_ = nullptr;
};

}  // namespace platform::ui
