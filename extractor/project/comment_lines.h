#pragma once

// Structured text and instruction list write comments as "(* ... *)", and a comment may run
// over several lines: an engineer comments a call out by putting "(*" on the line before it and
// "*)" on the line after. The lines inside hold no code, and a call in them is no call. This
// follows such a comment from line to line within a section whose language has comments, so the
// readers of calls see only the code of each line.

#include <cstddef>
#include <string_view>

#include "extractor/project/code_references.h"

namespace extractor {

class CommentLines {
  public:
    // A section whose language has comments starts on `line` (its start tag, and the first line
    // of its text when the export joins them); a comment opened there runs on.
    void startSection(std::string_view line);
    // The section ends: what follows is no text of it.
    void endSection();

    // Where the code of the next line of the section starts: 0 for a line that starts outside
    // every comment (and on every line outside a section), just after the "*)" on a line that
    // closes a comment opened before it, or `wholeLine` for a line inside one from end to end.
    // Notes whether the line leaves a comment open for the next.
    std::size_t codeStart(std::string_view line);

    // Whether the last line left a comment open.
    bool inComment() const { return open_; }

    static constexpr std::size_t wholeLine = std::string_view::npos;

  private:
    // Whether a comment is opened from `from` on and not closed before the end of the line.
    // The line is read as an XML parser gives it: "&apos;(*&apos;" is a string.
    bool leavesCommentOpen(std::string_view line, std::size_t from);

    bool section_ = false;
    bool open_ = false;  // the line before left a comment open
    CodeReferences references_;
};

}  // namespace extractor
