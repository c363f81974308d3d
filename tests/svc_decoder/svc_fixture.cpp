/*
 * Helpers shared by the decoder tests: a second small record set, a scratch folder named after the
 * running test, whole-file reading, CR LF line splitting that fails the test on bad line ends, and
 * a small XML well-formedness check. decodeText writes the text as `<root>.svc`, passes the
 * extension-less root to decodeSvcFile with console output captured in a string, and returns a
 * Decoded. Decoded::output and lines then read the companion files named root plus a suffix, which
 * tests check with crlfLines, xmlProblem, countOf and indexOf.
 */
#include "svc_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace svc::testing {

std::vector<Record> busRecords() {
    return {
        configurationRecord(
            1, {{0x0101, 0x0202}, {0x0102, 0x0101}, {0x0103, 0x01C1}, {0x0201, 0x0203}}),
        {0x0264, {0x000E, 0x0001, 0x0002, 0x0040}, {}},
        {0x0264, {0x0012, 0x0001, 0x0002, 0x0090}, {}},
        {0x0325,
         {0x0003, 0x0001, 0x0101, 0x6010, 0x0200, 0x0000, 0x0000, 0x4001, 0x0000, 0x0000,
          0x0102, 0x6011, 0x0000, 0x8001, 0x0201, 0x6010, 0x0102, 0x6011, 0x0302, 0x4142},
         {}},
        {0x0750, {0x0001, 0x2210, 0x0001, 0x86A0}, {}},
        {0x0701, {0x0005}, {}},
    };
}

namespace {

std::string currentTestName() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // current_test_info is null outside a running test, so the folder then gets the fixed name
    // "test".
    return test != nullptr ? test->name() : "test";
}

}  // namespace

ScratchFolder::ScratchFolder() : folder_("svc_decoder_" + currentTestName()) {}

std::filesystem::path ScratchFolder::writeSvc(const std::string& name,
                                              const std::string& text) const {
    // Binary mode writes the text byte for byte, so CR LF line ends reach the decoder unchanged on
    // any platform.
    std::ofstream out(path() / (name + ".svc"), std::ios::binary);
    out << text;
    // Returns the path without ".svc"; Decoded::output appends its suffixes to this root.
    return path() / name;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    // Streams the whole file; a file that failed to open yields an empty string rather than an
    // error.
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> crlfLines(const std::string& content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Stops once start reaches the end, so a final CR LF adds no empty line and empty content
    // gives no lines, while "a\r\n\r\n" gives "a" and "".
    while (start < content.size()) {
        const std::size_t end = content.find("\r\n", start);
        if (end == std::string::npos) {
            // A last line without CR LF fails the test but is still returned, so later
            // expectations still see it.
            ADD_FAILURE() << "last line has no CR LF: " << content.substr(start);
            lines.push_back(content.substr(start));
            break;
        }
        std::string line = content.substr(start, end - start);
        // A lone CR or LF inside a line fails the test without stopping the split.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line end in: " << line;
        lines.push_back(std::move(line));
        start = end + 2;
    }
    return lines;
}

// Returns an empty string for text that passes, otherwise a short description of the first
// problem; it checks tag balance, a single root, the five predefined entities and the place of the
// declaration, not full XML.
std::string xmlProblem(const std::string& text) {
    std::vector<std::string> open;
    std::size_t i = 0;
    bool sawRoot = false;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '&') {
            const std::size_t end = text.find(';', i);
            const std::string entity = end == std::string::npos ? "" : text.substr(i, end - i + 1);
            // Numeric character references and an "&" with no later ";" are reported as bad
            // entities.
            if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;" &&
                entity != "&apos;") {
                return "bad entity at " + std::to_string(i);
            }
            i = end + 1;
            continue;
        }
        if (c == '>') {
            return "stray '>' at " + std::to_string(i);
        }
        if (c != '<') {
            // Text before the root is skipped; after the root closes, only CR and LF may follow.
            if (open.empty() && sawRoot && c != '\r' && c != '\n') {
                return "text after the root element";
            }
            ++i;
            continue;
        }
        if (text.compare(i, 5, "<?xml") == 0) {
            if (i != 0) {
                return "declaration not at the start";
            }
            i = text.find("?>", i) + 2;
            continue;
        }
        std::size_t end = i + 1;
        bool inQuote = false;
        // Scans to the first ">" outside quotes; inside a tag a "<" is refused, and inside a
        // quoted value an "&" passes only as "&amp;".
        for (; end < text.size() && (inQuote || text[end] != '>'); ++end) {
            if (text[end] == '"') {
                inQuote = !inQuote;
            } else if (text[end] == '<' ||
                       (inQuote && text[end] == '&' && text.compare(end, 5, "&amp;") != 0)) {
                return "bad character in tag at " + std::to_string(end);
            }
        }
        if (end >= text.size()) {
            return "unterminated tag";
        }
        const std::string tag = text.substr(i + 1, end - i - 1);
        if (!tag.empty() && tag[0] == '/') {
            if (open.empty() || open.back() != tag.substr(1)) {
                return "unbalanced </" + tag.substr(1) + ">";
            }
            open.pop_back();
        } else {
            if (open.empty() && sawRoot) {
                return "second root element";
            }
            sawRoot = true;
            // Only the name up to the first space is kept, and the matching end tag must equal it.
            open.push_back(tag.substr(0, tag.find(' ')));
        }
        i = end + 1;
    }
    if (!open.empty()) {
        return "unclosed <" + open.back() + ">";
    }
    return sawRoot ? "" : "no root element";
}

std::string Decoded::output(const char* suffix) const {
    std::filesystem::path path = root;
    // path += appends the suffix to the last name with no separator, so root ".../x" with suffix
    // "s" reads ".../xs".
    path += suffix;
    return readFile(path);
}

std::vector<std::string> Decoded::lines(const char* suffix) const {
    return crlfLines(output(suffix));
}

Decoded decode(const ScratchFolder& folder, const std::string& name,
               const std::vector<Record>& records, SvcModuleContext module) {
    return decodeText(folder, name, svcText(records), module);
}

Decoded decodeText(const ScratchFolder& folder, const std::string& name, const std::string& text,
                   SvcModuleContext module) {
    Decoded decoded;
    decoded.root = folder.writeSvc(name, text);
    std::ostringstream console;
    SvcDecodeOptions options;
    options.module = module;
    // Console text goes to a local stream and is copied into decoded.console once decoding
    // returns.
    options.console = &console;
    decoded.result = decodeSvcFile(decoded.root, options);
    decoded.console = console.str();
    return decoded;
}

int countOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

int indexOf(const std::vector<std::string>& lines, const std::string& line) {
    const auto found = std::find(lines.begin(), lines.end(), line);
    // Index of the first exact match, or -1 when no line equals it.
    return found == lines.end() ? -1 : static_cast<int>(found - lines.begin());
}

}  // namespace svc::testing
