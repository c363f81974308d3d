/*
 * Reads and writes REGEDIT4 text. Parse reads logical lines, joining hex lists continued by a
 * trailing backslash, and checks the header. It then hands each key line and value line to a
 * Builder, which finds keys and values by case-folded name in hash maps, so a key seen twice
 * gathers into one entry and a later value replaces an earlier one. Value data becomes a type
 * number and raw bytes. Format writes a Document back, with AppendValue choosing the text, dword
 * or hex form that gives those bytes back. FindKey, KeyExists and FindValue search a finished
 * Document linearly with the same ASCII letter-case folding.
 */
#include "platform/posix/regedit4.h"

#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "parsers/hex_digit.h"

namespace platform::regedit4 {

namespace {

// The first non-blank, non-comment line must be exactly this, and Format writes it first.
constexpr const char* kHeader = "REGEDIT4";
// Hex lists wrap once a line reaches this many characters after a comma (see AppendHex).
constexpr size_t kHexLineWidth = 76;

// Only ASCII letters fold; every other byte, each byte of a UTF-8 character included, compares as
// it is.
char Fold(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when `text` begins with `prefix`, letter case aside.
bool SamePrefix(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Fold(text[i]) != Fold(prefix[i]))
            return false;
    }
    return true;
}

// Strips blanks, tabs and carriage returns at both ends, so lines ending in CR LF read like lines
// ending in LF.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// Reads a quoted text starting at s[pos] == '"'; `pos` ends after the closing quote.
bool ParseQuoted(const std::string& s, size_t& pos, std::string& out) {
    if (pos >= s.size() || s[pos] != '"')
        return false;
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\') {
            if (++pos >= s.size())
                return false;
            out += s[pos];
        } else {
            out += c;
        }
    }
    // The text ran out before a closing quote, or ended on a lone backslash.
    return false;
}

// Reads comma-separated two-digit hex bytes with blanks around them, so "0a, ff" gives {0x0A,
// 0xFF}. An empty list and a trailing comma are taken; a lone digit or any other separator fails.
bool ParseHexBytes(const std::string& s, std::vector<uint8_t>& out) {
    out.clear();
    size_t pos = 0;
    while (pos < s.size()) {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
            ++pos;
        if (pos >= s.size())
            break;
        if (pos + 1 >= s.size())
            return false;
        const int hi = parsers::HexDigitValue(s[pos]), lo = parsers::HexDigitValue(s[pos + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
        pos += 2;
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
            ++pos;
        if (pos < s.size()) {
            if (s[pos] != ',')
                return false;
            ++pos;
        }
    }
    return true;
}

// The data part after '=': "text", dword:, hex:, hex(N):.
bool ParseData(const std::string& s, RegValue& value) {
    if (!s.empty() && s[0] == '"') {
        size_t pos = 0;
        std::string text;
        // The closing quote must end the data, so anything after it fails.
        if (!ParseQuoted(s, pos, text) || pos != s.size())
            return false;
        value.type = RegType::String;
        value.data.assign(text.begin(), text.end());
        // The appended NUL makes the bytes those of a stored string with its terminator, which
        // WritableAsText looks for when writing.
        value.data.push_back(0);
        return true;
    }
    if (s.rfind("dword:", 0) == 0) {
        const std::string digits = s.substr(6);
        // Exactly eight hex digits, stored low byte first: dword:00000102 gives {0x02, 0x01, 0x00,
        // 0x00}.
        if (digits.size() != 8)
            return false;
        uint32_t v = 0;
        for (char c : digits) {
            const int d = parsers::HexDigitValue(c);
            if (d < 0)
                return false;
            v = v * 16 + static_cast<uint32_t>(d);
        }
        value.type = RegType::Dword;
        value.data = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                      static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
        return true;
    }
    if (s.rfind("hex:", 0) == 0) {
        value.type = RegType::Binary;
        return ParseHexBytes(s.substr(4), value.data);
    }
    if (s.rfind("hex(", 0) == 0) {
        const size_t close = s.find("):");
        // close == 4 means no digits stand between the parentheses, as in hex():.
        if (close == std::string::npos || close == 4)
            return false;
        uint32_t type = 0;
        for (size_t i = 4; i < close; ++i) {
            const int d = parsers::HexDigitValue(s[i]);
            // The check before each step keeps the type within 32 bits, since a value above
            // 0x0FFFFFFF would overflow when multiplied by 16.
            if (d < 0 || type > 0x0FFFFFFF)
                return false;
            type = type * 16 + static_cast<uint32_t>(d);
        }
        // Any type number is taken as it stands, so a kind this file does not name keeps its
        // number and bytes for Format.
        value.type = static_cast<RegType>(type);
        return ParseHexBytes(s.substr(close + 2), value.data);
    }
    return false;
}

// The document as it is being parsed, with its keys and each key's values found by name. A
// store file may hold tens of thousands of sections; looking each one up along the list read so
// far made the parse quadratic. A deleted value leaves a gap that the end of the parse closes,
// so the indexes stay valid while lines are read.
class Builder {
  public:
    explicit Builder(Document& doc) : doc_(doc) {}

    // A path seen before, in any letter case, makes its existing key current again. The document
    // keeps the first spelling, and values under the later key line join the first key's.
    void EnterKey(const std::string& path) {
        const auto [at, added] = keys_.try_emplace(Folded(path), doc_.keys.size());
        if (added)
            doc_.keys.push_back({path, {}});
        current_ = at->second;
    }
    bool InKey() const { return current_ != kNone; }

    // A null value deletes, and deleting a name the key does not hold does nothing. Setting a name
    // the key holds replaces its value in place and keeps the name's first spelling.
    void SetOrDelete(const std::string& name, RegValue* value) {
        std::vector<NamedValue>& values = doc_.keys[current_].values;
        // One index for the values of every key: the key's number, a NUL, the folded name.
        std::string id = std::to_string(current_);
        // The NUL keeps key numbers and names apart: key 1 with name "2x" and key 12 with name "x"
        // give different ids.
        id += '\0';
        id += Folded(name);
        const auto found = values_.find(id);
        if (found != values_.end()) {
            if (value) {
                values[found->second].value = std::move(*value);
            } else {
                // The slot stays, marked gone, so the indexes values_ holds for later values still
                // point at them. gone is sized to the values so far, so values added after it lie
                // beyond it and are kept.
                std::vector<bool>& gone = gone_[current_];
                gone.resize(values.size());
                gone[found->second] = true;
                // Erasing the id makes a later set of the same name add a fresh value at the end
                // of the key rather than reviving the gone slot.
                values_.erase(found);
            }
            return;
        }
        if (value) {
            values_.emplace(std::move(id), values.size());
            values.push_back({name, std::move(*value)});
        }
    }

    // Closes the gaps of deleted values, keeping the order of the others.
    void Finish() {
        // Only keys with a deletion are compacted. For values a, b, c with b gone, c moves to
        // index 1 and the vector shrinks to two.
        for (auto& [k, gone] : gone_) {
            std::vector<NamedValue>& values = doc_.keys[k].values;
            size_t kept = 0;
            for (size_t i = 0; i < values.size(); ++i) {
                if (i < gone.size() && gone[i])
                    continue;
                if (kept != i)
                    values[kept] = std::move(values[i]);
                ++kept;
            }
            values.resize(kept);
        }
    }

  private:
    // No key has been entered yet, so InKey stays false until the first key line.
    static constexpr size_t kNone = SIZE_MAX;
    Document& doc_;
    std::unordered_map<std::string, size_t> keys_;        // folded path -> key
    std::unordered_map<std::string, size_t> values_;      // key, folded name -> value of that key
    std::unordered_map<size_t, std::vector<bool>> gone_;  // keys with deleted values
    size_t current_ = kNone;
};

// Escapes quotes and backslashes with a backslash, the inverse of ParseQuoted.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// A REG_SZ is written as "text" only when that gives back exactly its bytes: one NUL at the
// end and no control characters, which would break the line format.
bool WritableAsText(const RegValue& value) {
    // Anything else goes out as hex with its type number, so Parse gives the same bytes back. That
    // covers an empty string, one without its terminator, and one holding a NUL or control byte
    // before the end.
    if (value.type != RegType::String || value.data.empty() || value.data.back() != 0)
        return false;
    for (size_t i = 0; i + 1 < value.data.size(); ++i) {
        if (value.data[i] < 0x20 || value.data[i] == 0x7F)
            return false;
    }
    return true;
}

void AppendHex(std::string& out, const std::vector<uint8_t>& data) {
    // Counting from the last newline puts the name and type prefix already on this line into the
    // width.
    size_t lineLength =
        out.size() - (out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
    for (size_t i = 0; i < data.size(); ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", data[i]);
        out += byte;
        lineLength += 2;
        if (i + 1 < data.size()) {
            out += ',';
            ++lineLength;
            // The wrap comes only after a comma, so a continued line ends in a comma and a
            // backslash. Parse trims the two-space indent and joins the parts back into one list.
            if (lineLength >= kHexLineWidth) {
                out += "\\\n  ";
                // The two indent spaces count toward the new line's width.
                lineLength = 2;
            }
        }
    }
}

void AppendValue(std::string& out, const NamedValue& v) {
    // An empty name is the default value, written @, as Parse reads it.
    out += v.name.empty() ? std::string("@") : Quote(v.name);
    out += '=';
    const RegValue& value = v.value;
    if (WritableAsText(value)) {
        out += Quote(std::string(value.data.begin(), value.data.end() - 1));
    } else if (value.type == RegType::Dword && value.data.size() == 4) {
        char text[16];
        const uint32_t n = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                           (static_cast<uint32_t>(value.data[3]) << 24);
        std::snprintf(text, sizeof text, "dword:%08x", n);
        out += text;
    } else if (value.type == RegType::Binary) {
        out += "hex:";
        AppendHex(out, value.data);
    } else {
        char prefix[24];
        std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
        out += prefix;
        AppendHex(out, value.data);
    }
    out += '\n';
}

}  // namespace

// Folds ASCII letters to upper case; the Builder's maps are keyed on this form.
std::string Folded(const std::string& name) {
    std::string folded = name;
    for (char& c : folded)
        c = Fold(c);
    return folded;
}

// Equal apart from ASCII letter case; the size check first makes SamePrefix compare the whole of
// both.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && SamePrefix(a, b);
}

// Linear search returning the first key whose path matches, letter case aside, or null.
Key* FindKey(Document& doc, const std::string& path) {
    for (Key& key : doc.keys) {
        if (SameName(key.path, path))
            return &key;
    }
    return nullptr;
}

// Also true when the path is only an ancestor of a stored key. For "A\B", a stored "a\b\c" counts
// while "a\bc" does not, because the byte after the prefix must be a backslash.
bool KeyExists(const Document& doc, const std::string& path) {
    for (const Key& key : doc.keys) {
        if (SameName(key.path, path))
            return true;
        if (key.path.size() > path.size() && key.path[path.size()] == '\\' &&
            SamePrefix(key.path, path)) {
            return true;
        }
    }
    return false;
}

// Linear search returning the first value whose name matches, letter case aside; an empty name
// finds the default value.
NamedValue* FindValue(Key& key, const std::string& name) {
    for (NamedValue& v : key.values) {
        if (SameName(v.name, name))
            return &v;
    }
    return nullptr;
}

bool Parse(const std::string& text, Document& doc, std::string& error) {
    // A failed parse returns with the keys and values read before the bad line still in the
    // document, and deleted values not yet removed.
    doc.keys.clear();
    Builder built(doc);
    bool sawHeader = false;
    size_t pos = 0, lineNumber = 0;
    while (pos < text.size()) {
        // One logical line: a trailing backslash continues a hex list on the next line.
        std::string line;
        // Messages name the first physical line of a logical line, while lineNumber counts
        // physical lines.
        const size_t firstLine = lineNumber + 1;
        for (;;) {
            size_t end = text.find('\n', pos);
            if (end == std::string::npos)
                end = text.size();
            std::string part = Trim(text.substr(pos, end - pos));
            pos = end + 1;
            ++lineNumber;
            // Strings always end in a quote and key lines in ']', so only hex lists continue.
            const bool more = !part.empty() && part.back() == '\\' && part.front() != '[';
            if (more)
                part.pop_back();
            line += part;
            // A backslash on the text's last line ends the line all the same, with the backslash
            // dropped.
            if (!more || pos >= text.size())
                break;
        }
        // Blank lines and lines starting with ';' are skipped, before the header as well, so empty
        // or comment-only text parses to an empty document.
        if (line.empty() || line[0] == ';')
            continue;
        // The prefix is set before the checks so that every failure names its line; success clears
        // it.
        error = "line " + std::to_string(firstLine) + ": ";
        if (!sawHeader) {
            if (line != kHeader) {
                error += "not a REGEDIT4 file";
                return false;
            }
            sawHeader = true;
            continue;
        }
        if (line[0] == '[') {
            // "[]" is refused, as a key path needs at least one character.
            if (line.back() != ']' || line.size() < 3) {
                error += "bad key line";
                return false;
            }
            const std::string path = line.substr(1, line.size() - 2);
            // A path starting with '-' is the key-deletion form, which Parse refuses rather than
            // dropping keys.
            if (path[0] == '-') {
                error += "key deletion is not kept in a store file";
                return false;
            }
            built.EnterKey(path);
            continue;
        }
        if (!built.InKey()) {
            error += "value outside a key";
            return false;
        }
        std::string name;
        size_t at = 0;
        // '@' names the default value, which keeps the empty name.
        if (line[0] == '@') {
            at = 1;
        } else if (!ParseQuoted(line, at, name)) {
            error += "bad value name";
            return false;
        }
        // Blanks between a quoted name and '=' are not skipped; only the data after '=' is
        // trimmed.
        if (at >= line.size() || line[at] != '=') {
            error += "missing '='";
            return false;
        }
        const std::string data = Trim(line.substr(at + 1));
        // Data of "-" deletes the named value from the current key.
        if (data == "-") {
            built.SetOrDelete(name, nullptr);
            continue;
        }
        RegValue value;
        if (!ParseData(data, value)) {
            error += "bad value data";
            return false;
        }
        built.SetOrDelete(name, &value);
    }
    // The gaps left by deletions close only here, once every line is read.
    built.Finish();
    if (!sawHeader && !doc.keys.empty()) {
        error = "not a REGEDIT4 file";
        return false;
    }
    error.clear();
    return true;
}

// Writes the header, then each key after a blank line with its values in document order.
std::string Format(const Document& doc) {
    std::string out = std::string(kHeader) + "\n";
    for (const Key& key : doc.keys) {
        out += "\n[" + key.path + "]\n";
        for (const NamedValue& v : key.values)
            AppendValue(out, v);
    }
    return out;
}

}  // namespace platform::regedit4
