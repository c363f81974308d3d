#include "dtmrepo/intake/description_lines.h"

#include "dtmrepo/intake/text_encoding.h"
#include "toolshell/text_lines.h"

namespace dtmrepo {

DescriptionLines::DescriptionLines(std::istream& in, CheckReport& report, const Trace& trace)
    : in_(in), report_(report), trace_(trace) {}

bool DescriptionLines::next(std::string& line) {
    if (!toolshell::readTextLine(in_, line)) {
        return false;
    }
    ++lineNumber_;
    if (lineNumber_ == 1) {
        // Read as bytes, UTF-16 or UTF-32 text holds zeros between its characters: no line of it
        // would be a keyword, and the parser, which drops the zeros, would read another
        // description out of it.
        utf16_ = savedInWideCharacters(line);
        if (utf16_) {
            return false;
        }
        dropByteOrderMark(line);
    }
    line = utf8Line(line);
    return true;
}

}  // namespace dtmrepo
