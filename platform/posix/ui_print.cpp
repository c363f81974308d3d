// Printing in the headless backend: the page becomes a text file that the script names, one
// character cell per character width and line height, so that positions can be checked.

#include <algorithm>
#include <cstdio>
#include <map>

#include "parsers/ui_quote.h"
#include "platform/posix/ui_session.h"

namespace platform::ui {

namespace {

// One character is 8 by 16 units, and the page is 96 characters wide: 768 units.
constexpr int kCharWidth = 8;
constexpr int kCharHeight = 16;
constexpr int kColumns = 96;

}  // namespace

struct PrintJob::State {
    std::string path;
    std::map<int, std::string> rows;
};

// Writes out any job already in progress first. The next script event must be a print line.
// Without one, or with a Cancel answer, the job is cancelled, and an event of another kind is left
// for its own reader. A Fail answer is consumed and reported as failed.
PrintJob::Start PrintJob::Begin(Window, std::string_view documentName) {
    CurrentSession();
    End();
    const ScriptEvent* event = PeekEvent();
    if (event == nullptr || event->kind != ScriptEventKind::Print ||
        event->print == PrintAnswer::Cancel) {
        if (event != nullptr && event->kind == ScriptEventKind::Print) {
            ConsumeEvent();
        }
        Record("print cancel");
        return Start::Cancelled;
    }
    ConsumeEvent();
    if (event->print == PrintAnswer::Fail) {
        Record("print failed");
        return Start::Failed;
    }
    state_ = new State{event->text, {}};
    Record("print begin " + QuoteText(documentName) + " -> " + QuoteText(event->text));
    return Start::Printing;
}

PrintMetrics PrintJob::Metrics() const {
    return PrintMetrics{kCharWidth, kCharHeight, kCharWidth * kColumns};
}

// Example: x 20 and y 40 give column 2 of row 2. Text longer than the row pads it with spaces,
// later text overwrites earlier text where they overlap, and negative coordinates count as 0.
void PrintJob::Text(int x, int y, std::string_view text) {
    if (state_ == nullptr) {
        return;
    }
    Record("print " + QuoteText(text));
    const int column = std::max(0, x) / kCharWidth;
    std::string& row = state_->rows[std::max(0, y) / kCharHeight];
    if (row.size() < column + text.size()) {
        row.resize(column + text.size(), ' ');
    }
    row.replace(column, text.size(), text);
}

void PrintJob::End() {
    if (state_ == nullptr) {
        return;
    }
    // The script's path is opened for writing, so an earlier file at that path is replaced.
    FILE* file = std::fopen(state_->path.c_str(), "w");
    if (file == nullptr) {
        RecordError("cannot write the printed page to " + QuoteText(state_->path));
    } else {
        int next = 0;
        // Rows come in ascending order from the map. Each missing row becomes an empty line, so
        // the file's line number matches y divided by 16.
        for (const auto& [row, text] : state_->rows) {
            for (; next < row; ++next) {
                std::fputc('\n', file);
            }
            std::string line = text;
            // Trailing spaces are dropped. A row of spaces only becomes empty, because `npos + 1`
            // wraps to 0.
            line.erase(line.find_last_not_of(' ') + 1);
            std::fputs(line.c_str(), file);
            std::fputc('\n', file);
            next = row + 1;
        }
        std::fclose(file);
    }
    Record("print end");
    // The state is freed even when the file could not be opened, so a second End does nothing.
    delete state_;
    state_ = nullptr;
}

PrintJob::~PrintJob() {
    End();
}

}  // namespace platform::ui
