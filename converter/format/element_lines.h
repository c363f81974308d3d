#pragma once

// The project file's lines as the passes read them: as an XML parser sees the elements. Control
// Expert writes one element per line; other exports and hand edits wrap a start tag over lines
// and keep old elements in XML comments. So a start tag cut at a line's end is completed with
// the lines after it (joined by "\n"), and a comment, also one over several lines, is either
// left out or kept whole in one line. CDATA sections are text: nothing in them opens a tag.

#include <istream>
#include <string>

namespace vornick {

class ElementLineReader {
  public:
    // What becomes of XML comments: the checking passes leave them out; the rewrite keeps them
    // in the lines it writes back.
    enum class Comments { LeftOut, Kept };

    explicit ElementLineReader(std::istream& in, Comments comments = Comments::LeftOut)
        : in_(in), keepComments_(comments == Comments::Kept) {}

    // The next line, its start tags whole, its comments as chosen; false at the end.
    bool next(std::string& line);

    // The file's lines read so far: the number of the last line that `next` took.
    int lineNumber() const { return lineNumber_; }

  private:
    bool readPhysical(std::string& line);

    std::istream& in_;
    std::string physical_;
    int lineNumber_ = 0;
    bool keepComments_ = false;
    bool inComment_ = false;
    bool inCdata_ = false;
};

}  // namespace vornick
