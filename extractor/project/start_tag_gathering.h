#pragma once

// A start tag that an export or a hand edit wraps over several lines, of an element whose
// attributes a pass reads or after which the conversion writes lines of its own (a declaration,
// the MAST task and its sections, a DFB, a section): its lines are held until the tag's ">" and
// handed on as one text joined by CR LF, so the pass reads the whole tag and whatever it writes
// after the tag stands after its end. Written out, the joined text gives the file's lines back as
// they were. A tag whose end does not come within a bound of lines is no tag to wait for: its
// lines are handed on one by one.

#include <functional>
#include <string>
#include <string_view>

namespace extractor {

class StartTagGathering {
  public:
    // A text to handle and the number of the file's lines it holds.
    using UnitSink = std::function<void(std::string_view text, int lines)>;

    explicit StartTagGathering(UnitSink sink) : sink_(std::move(sink)) {}

    void line(std::string_view text);
    // The lines still held, one by one (at the end of the file).
    void flush();

  private:
    // Where the text's last start tag of a gathered element begins when it is cut at the
    // text's end; npos when none is.
    static std::size_t cutTagAt(std::string_view text);

    UnitSink sink_;
    std::string held_;
    int heldLines_ = 0;
};

}  // namespace extractor
