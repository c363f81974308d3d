#pragma once

// Structured text stands in the project file as element text, so the export writes some of its
// characters as XML character references: "RECP =&gt; Tab", "ADDR(&apos;0.3.0.7&apos;)". The
// call reader reads the text as an XML parser gives it, and what it generates goes back escaped
// as the export escapes it; the characters around a rewritten call keep the bytes they had.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace extractor {

class CodeReferences {
  public:
    // Reads `written`: &lt; &gt; &amp; &quot; &apos; and the numeric references (&#39;, &#x3E;)
    // of printable ASCII characters become the characters; any other "&" (a reference to a
    // character beyond ASCII or to a control character, or an ampersand that starts none) is
    // kept as it stands, so it goes back as written. The buffers are kept for the next line.
    // False when the text holds the byte the reading marks a kept "&" with (\x01, which no XML
    // text holds): such a line is left to be read as written.
    bool read(std::string_view written);

    // The text as read.
    std::string_view text() const { return text_; }
    // Where the character read at `at` (or the end, at text().size()) stands in the written text.
    std::size_t writtenAt(std::size_t at) const { return origin_[at]; }

    // Text made from what was read, written back as the export writes element text: "&", "<"
    // and ">" as references, and every "&" that was kept as it stood as itself again.
    std::string escaped(std::string_view made) const;

    // Text made from what was read, in upper case as a rewrite puts a call, but for the
    // references that were kept as they stood: "&#xfc;" stays a reference ("&#XFC;" is none).
    static std::string upperCased(std::string_view made);

  private:
    std::string text_;
    std::vector<std::size_t> origin_;
};

}  // namespace extractor
