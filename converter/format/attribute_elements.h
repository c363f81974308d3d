#pragma once

// The "<attribute>" elements of a project line, read as an XML parser reads a start tag (the
// shared reader of project-file elements): their "name" and "value" attributes in either
// order, in double or single quotes, with blanks around "=", entities decoded, the element
// closed at once ("/>") or by its own closing tag, none inside an XML comment. Projects written
// by other tools, or edited by hand, spell them in all these ways.

#include <string>
#include <string_view>
#include <vector>

namespace vornick {

struct AttributeElement {
    std::string name;   // empty when the element has none
    std::string value;  // empty when the element has none
    bool hasValue = false;
};

// Every complete "<attribute" start tag of the line, in line order; a tag cut by the line's end
// gives nothing.
std::vector<AttributeElement> attributeElements(std::string_view line);

}  // namespace vornick
