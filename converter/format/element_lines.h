#pragma once

// The project file's lines as the checking passes read them: as an XML parser sees the
// elements. Control Expert writes one element per line; other exports and hand edits wrap a
// start tag over lines and keep old elements in XML comments. So a start tag cut at a line's
// end is completed with the lines after it (joined by "\n"), and comments, also those over
// several lines, are left out. CDATA sections are text: nothing in them opens a tag.

#include <istream>
#include <string>

namespace vornick {

class ElementLineReader {
  public:
    explicit ElementLineReader(std::istream& in) : in_(in) {}

    // The next line, its start tags whole and its comments left out; false at the end.
    bool next(std::string& line);

    // The file's lines read so far: the number of the last line that `next` took.
    int lineNumber() const { return lineNumber_; }

  private:
    bool readPhysical(std::string& line);

    std::istream& in_;
    std::string physical_;
    int lineNumber_ = 0;
    bool inComment_ = false;
    bool inCdata_ = false;
};

}  // namespace vornick
