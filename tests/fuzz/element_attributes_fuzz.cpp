// The shared reader of project-file elements, over any text. Its oracle is what the reader
// promises: a value it finds lies inside the text between a pair of the same quote and holds
// neither that quote nor "<"; a start tag it gives begins with "<" and the element's name and
// ends with ">"; encoded text decodes to itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "toolshell/element_attributes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string_view name : {"name", "typeName", "task", "topoAddress", "value"}) {
        const std::optional<toolshell::AttributeValueSpan> span =
            toolshell::findAttribute(text, name);
        if (!span) {
            continue;
        }
        if (span->at == 0 || span->at + span->length >= text.size())
            __builtin_trap();
        const char quote = text[span->at - 1];
        if ((quote != '"' && quote != '\'') || text[span->at + span->length] != quote)
            __builtin_trap();
        const std::string_view value = text.substr(span->at, span->length);
        if (value.find(quote) != std::string_view::npos ||
            value.find('<') != std::string_view::npos)
            __builtin_trap();
        (void)toolshell::attributeValue(text, name);
    }
    for (const toolshell::StartTag& tag : toolshell::startTags(text, "DeviceId")) {
        if (tag.text.substr(0, 9) != "<DeviceId" || tag.text.back() != '>' ||
            text.substr(tag.at, tag.text.size()) != tag.text)
            __builtin_trap();
    }
    if (!text.empty()) {
        const std::optional<std::size_t> end = toolshell::startTagEnd(text, 0);
        if (end && (*end > text.size() || text[*end - 1] != '>'))
            __builtin_trap();
    }
    if (toolshell::decodeEntities(toolshell::encodeEntities(text)) != text)
        __builtin_trap();
    return 0;
}
