#pragma once

// Whether a text is well-formed XML, as the DTM software's parser reads the repository index:
// one root element, tags that nest and close, attributes quoted and given once, references
// that stand for a character. The index is written by this program and by others; a change
// that would leave it unreadable is not written.

#include <optional>
#include <string>
#include <string_view>

namespace dtmrepo {

// The first fault of `text` as "line N: what", or nothing when it is well-formed. The
// characters' encoding is not judged.
std::optional<std::string> xmlFormProblem(std::string_view text);

}  // namespace dtmrepo
