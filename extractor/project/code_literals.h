#pragma once

// Structured text holds string literals and comments whose characters are no code: a bracket,
// a ";" or an apostrophe inside them opens, closes or ends nothing. The readers of a call's
// arguments step over them with this one rule.

#include <cstddef>
#include <string_view>

namespace extractor {

// Just behind the string literal or comment that starts at `at`, or `at` itself when none starts
// there. A string runs from its quote (an apostrophe, or a double quote for a wide string) to the
// same quote again, "$" taking the character after it as its own ('it$'s'); a comment runs from
// "(*" to "*)", whatever it holds. One that does not end runs to the end of the text.
std::size_t skipLiteralOrComment(std::string_view text, std::size_t at);

// The first character at or after `at` that stands outside every string and comment; the
// text's size when there is none.
std::size_t nextCodeCharacter(std::string_view text, std::size_t at);

}  // namespace extractor
