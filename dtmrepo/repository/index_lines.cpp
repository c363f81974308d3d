#include "dtmrepo/repository/index_lines.h"

#include <unordered_set>

#include "dtmrepo/parser/vocabulary.h"
#include "dtmrepo/repository/index_elements.h"
#include "dtmrepo/xml_entities.h"
#include "platform/ansi_path.h"
#include "platform/path_lookalike.h"
#include "toolshell/element_attributes.h"

namespace dtmrepo {

std::string indexEntryLine(const DescriptionRecord& r, const DescriptionNames& names) {
    // The names come from the chosen file's name, in the system's code page; the index is UTF-8.
    const std::string file = platform::Utf8FromAnsi(names.entryFileName());
    const auto value = [](const std::string& text) { return "\"" + xmlEscaped(text) + "\""; };
    const auto picture = [&value](const std::string& text) { return value("pictures/" + text); };
    return "  <File DDXMLFile=" + value(file) + " Filename=" + value(file) +
           " Fileversion=" + value(r.swVersion) + " ProductName=" + value(r.productName) +
           " Vendorname=\"243\" ProductID=" + value(platform::Utf8FromAnsi(names.root)) +
           " ImageLarge=" + picture(r.imageLarge) + " ImageSmall=" + picture(r.imageSmall) +
           " ImageIcon=" + picture(r.imageIcon) + " CompanyLogo=" + picture(r.companyLogo) +
           " ImageCompanyIcon=" + picture(r.imageCompanyIcon) + " CAPPLogo=" + picture(r.cappLogo) +
           "/>";
}

std::optional<std::string> attributeValue(std::string_view line, std::string_view name) {
    return toolshell::attributeValue(line, name);
}

std::optional<std::string> fileAttribute(std::string_view line) {
    return attributeValue(line, "DDXMLFile");
}

bool namesFile(std::string_view line, std::string_view fileName) {
    const auto file = fileAttribute(line);
    return file && upperCase(*file) == upperCase(fileName);
}

namespace {

bool startsName(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The name of the index's root element (DDXMLRepository in the DAV's index): the first start
// tag of its lines outside comments.
std::string rootElementName(const IndexLines& outside) {
    for (const std::string& line : outside) {
        for (size_t at = line.find('<'); at != std::string::npos; at = line.find('<', at + 1)) {
            if (at + 1 < line.size() && startsName(line[at + 1])) {
                const size_t end = line.find_first_of(" \t/>", at + 1);
                return line.substr(at + 1, end == std::string::npos ? end : end - at - 1);
            }
        }
    }
    return "DDXMLRepository";
}

}  // namespace

IndexLines outsideComments(const IndexLines& index) {
    IndexLines outside;
    outside.reserve(index.size());
    bool inComment = false;
    for (const std::string& line : index) {
        std::string& kept = outside.emplace_back();
        for (size_t at = 0; at < line.size();) {
            if (inComment) {
                const size_t end = line.find("-->", at);
                inComment = end == std::string::npos;
                at = inComment ? line.size() : end + 3;
                continue;
            }
            const size_t start = line.find("<!--", at);
            kept.append(line, at, start == std::string::npos ? std::string::npos : start - at);
            if (start == std::string::npos) {
                break;
            }
            inComment = true;
            at = start + 4;
        }
    }
    return outside;
}

std::optional<size_t> closingLineOf(const IndexLines& index) {
    const IndexLines outside = outsideComments(index);
    const std::string endTag = "</" + rootElementName(outside);
    const auto blanksOnly = [](std::string_view text) {
        return text.find_first_not_of(" \t") == std::string_view::npos;
    };
    // An end tag quoted in a comment ends nothing: an entry put above that line would be one
    // more line of the comment.
    for (size_t i = outside.size(); i-- > 0;) {
        if (outside[i].find(endTag) == std::string::npos) {
            continue;
        }
        const std::string_view line = index[i];
        const size_t at = line.find(endTag);
        const std::string_view rest = line.substr(at + endTag.size());
        const size_t close = rest.find_first_not_of(" \t");
        if (!blanksOnly(line.substr(0, at)) || close == std::string_view::npos ||
            rest[close] != '>' || !blanksOnly(rest.substr(close + 1))) {
            return std::nullopt;
        }
        return i;
    }
    return std::nullopt;
}

MergeResult mergeEntry(const IndexLines& index, const std::string& entryLine,
                       std::string_view fileName) {
    MergeResult result;
    // An entry replaced in place in an index written on one line would take the whole index
    // with it: the index needs its closing line either way.
    const auto closing = closingLineOf(index);
    if (!closing) {
        return result;
    }
    result.placed = true;
    const IndexText text(index);
    std::vector<std::pair<size_t, std::string>> edits;
    const std::string wanted = upperCase(fileName);
    for (size_t i = 0; i < text.entries().size(); ++i) {
        if (upperCase(text.entries()[i].file) != wanted) {
            continue;
        }
        // Further entries of the same file are the same profile listed twice: they go.
        edits.emplace_back(i, result.matched ? std::string() : entryLine);
        result.matched = true;
    }
    if (result.matched) {
        result.lines = text.edited(edits);
        return result;
    }
    result.lines = index;
    result.lines.insert(result.lines.begin() + static_cast<long>(*closing), entryLine);
    return result;
}

RemovalResult removeEntry(const IndexLines& index, std::string_view fileName) {
    RemovalResult result;
    const IndexText text(index);
    std::vector<std::pair<size_t, std::string>> edits;
    const std::string wanted = upperCase(fileName);
    for (size_t i = 0; i < text.entries().size(); ++i) {
        if (upperCase(text.entries()[i].file) == wanted) {
            edits.emplace_back(i, std::string());
            ++result.removed;
        }
    }
    result.lines = text.edited(edits);
    return result;
}

RestoreResult restoreFromCopy(const IndexLines& index, const IndexLines& installCopy,
                              const std::function<bool(const std::string& entry)>& restorable) {
    RestoreResult result;
    std::unordered_set<std::string> present;
    const IndexText indexText(index);
    for (const IndexElement& entry : indexText.entries()) {
        present.insert(upperCase(entry.file));
    }
    result.attributeReads = indexText.tagsRead();
    result.keys = present.size();
    const auto closing = closingLineOf(index);
    if (!closing) {
        return result;  // no line to put an entry above
    }
    result.lines.assign(index.begin(), index.begin() + static_cast<long>(*closing));
    const IndexText copyText(installCopy);
    result.attributeReads += copyText.tagsRead();
    for (const IndexElement& entry : copyText.entries()) {
        // Each missing entry comes back once, however often the copy lists it.
        if (!present.insert(upperCase(entry.file)).second) {
            continue;
        }
        if (restorable && !restorable(std::string(copyText.textOf(entry)))) {
            result.notRestored.push_back(entry.file);
            continue;
        }
        const IndexLines lines = copyText.linesOf(entry);
        result.lines.insert(result.lines.end(), lines.begin(), lines.end());
        result.restored.push_back(entry.file);
        result.changed = true;
    }
    result.lines.insert(result.lines.end(), index.begin() + static_cast<long>(*closing),
                        index.end());
    return result;
}

std::optional<std::string> checkRepositoryName(std::string_view name, std::string_view what) {
    // Only what a Windows file name cannot hold: no command interpreter ever reads these names.
    constexpr std::string_view kRefused = "\\/:*?\"<>|";
    bool refused =
        name.empty() || name == "." || name == ".." || name.back() == ' ' || name.back() == '.';
    for (char c : name) {
        refused = refused || static_cast<unsigned char>(c) < ' ' ||
                  kRefused.find(c) != std::string_view::npos;
    }
    // The file call on Windows receives the name converted to the ANSI code page, where a
    // look-alike becomes a separator or a point and a character the page lacks another name.
    refused = refused || !platform::ReachesFileCallsUnchanged(name);
    if (!refused) {
        return std::nullopt;
    }
    return std::string(what) + " '" + std::string(name) +
           "' cannot name a repository file: it must not be empty, end in a blank or a point, "
           "or hold any of \\ / : * ? \" < > |, a control character or a character that "
           "Windows turns into one of them or that its code page lacks";
}

}  // namespace dtmrepo
