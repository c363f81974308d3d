/*
 * Gives each conversion test its own environment and the means to read what a conversion left.
 * SetUp saves $TMPDIR, points it and CALVENTO_REGISTRY into the test's scratch folder and starts a
 * headless UI session; TearDown puts $TMPDIR back and unsets CALVENTO_REGISTRY. convert runs
 * vornick::convertZefToIbs and keeps its report and console text, and shownBoxes parses the msgbox
 * lines of the session's transcript. Free helpers read ZIP entries with libzip, list a folder tree
 * and run xmllint on a text.
 */
#include "tests/converter/conversion_fixture.h"

#include <stdlib.h>
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "converter/conversion/convert_zef.h"
#include "platform/ui_headless.h"
#include "tests/converter/m580_project.h"
#include "transcript.h"

namespace converter_test {

namespace fs = std::filesystem;

// A flag is kept beside the value because an unset $TMPDIR and an empty one differ, and TearDown
// restores whichever it was.
void ConversionTest::SetUp() {
    const char* base = getenv("TMPDIR");
    hadTmpdir_ = base != nullptr;
    savedTmpdir_ = base != nullptr ? base : "";
    fs::create_directories(folder());
    fs::create_directories(tempFolder());
    // From here on any work folder the conversion makes lands in tempFolder(), which tests then
    // check is empty.
    setenv("TMPDIR", tempFolder().c_str(), 1);
    setenv("CALVENTO_REGISTRY", registryFile().c_str(), 1);
    // The transcript starts empty for each test; a test that converts twice either starts another
    // session or counts the boxes it had before.
    platform::ui::headless::StartSession("");
}

void ConversionTest::TearDown() {
    unsetenv("CALVENTO_REGISTRY");
    if (hadTmpdir_) {
        setenv("TMPDIR", savedTmpdir_.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

bool ConversionTest::convert(const fs::path& archive) {
    std::ostringstream out;
    const bool created = vornick::convertZefToIbs(archive.string(), report, out);
    console = out.str();
    return created;
}

std::string ConversionTest::transcript() const {
    return platform::ui::headless::Transcript();
}

namespace {

// One double-quoted C-style text of a transcript line, from `at` (its opening quote); `at`
// moves past its closing quote.
std::string quotedText(const std::string& line, std::size_t& at) {
    // Reads from one past the opening quote to the first quote not after a backslash; a backslash
    // takes the next character, turning r, n and t into carriage return, line feed and tab and
    // keeping any other as it is, so x\ty gives x, a tab, y.
    std::string text;
    for (++at; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] != '\\' || at + 1 == line.size()) {
            text.push_back(line[at]);
            continue;
        }
        const char escaped = line[++at];
        text.push_back(escaped == 'r'   ? '\r'
                       : escaped == 'n' ? '\n'
                       : escaped == 't' ? '\t'
                                        : escaped);
    }
    // Steps past the closing quote, so `at` stands on what follows the text.
    ++at;
    return text;
}

}  // namespace

std::vector<Box> ConversionTest::shownBoxes() const {
    // msgbox "caption" "text" [icon NAME] [over "owner"] -> ANSWER
    std::vector<Box> found;
    for (const std::string& line : test_common::TranscriptLines(transcript())) {
        if (line.rfind("msgbox \"", 0) != 0) {
            continue;
        }
        Box box;
        // Index 7 is the caption's opening quote, "msgbox " being seven characters long.
        std::size_t at = 7;
        box.caption = quotedText(line, at);
        // ++at skips the blank between caption and text and lands on the text's opening quote.
        box.text = quotedText(line, ++at);
        if (line.compare(at, 6, " icon ") == 0) {
            // The icon's name runs to the next blank, and `at` then stands on that blank, ready
            // for the " over" check.
            const std::size_t end = line.find(' ', at + 6);
            box.icon = line.substr(at + 6, end - at - 6);
            at = end;
        }
        if (line.compare(at, 7, " over \"") == 0) {
            // Adding 6 lands on the owner's opening quote, as quotedText expects.
            at += 6;
            box.owner = quotedText(line, at);
        }
        found.push_back(box);
    }
    return found;
}

std::vector<std::string> ConversionTest::boxes() const {
    std::vector<std::string> found;
    for (const Box& box : shownBoxes()) {
        // Icon and owner are dropped, so a test compares a box's words as one string.
        found.push_back(box.caption + "|" + box.text);
    }
    return found;
}

namespace {

// Each entry's bytes as stored (compressed) or as unpacked.
std::map<std::string, std::string> readEntries(const fs::path& archive, bool stored) {
    std::map<std::string, std::string> entries;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, nullptr);
    // A failed open fails the test and gives no entries, so the callers' comparisons then show
    // what is missing.
    if (zip == nullptr) {
        ADD_FAILURE() << "cannot open " << archive;
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        zip_file_t* file =
            zip_fopen_index(zip, static_cast<zip_uint64_t>(i), stored ? ZIP_FL_COMPRESSED : 0);
        std::string bytes(stored ? stat.comp_size : stat.size, '\0');
        if (!bytes.empty()) {
            zip_fread(file, bytes.data(), bytes.size());
        }
        zip_fclose(file);
        // The method, CRC and time go before the stored bytes, so two entries compare equal only
        // when all of these match.
        entries[stat.name] = stored ? std::to_string(stat.comp_method) + ":" +
                                          std::to_string(stat.crc) + ":" +
                                          std::to_string(stat.mtime) + ":" + bytes
                                    : bytes;
    }
    zip_close(zip);
    return entries;
}

}  // namespace

std::map<std::string, std::string> zipEntries(const fs::path& archive) {
    return readEntries(archive, false);
}

std::map<std::string, std::string> rawZipEntries(const fs::path& archive) {
    return readEntries(archive, true);
}

std::set<std::string> folderContent(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // Relative paths such as "plant_IntermediateFiles/unitpro_IBS.xef" keep the expected sets
        // free of the scratch folder's own name.
        names.insert(fs::relative(entry.path(), folder).string());
    }
    return names;
}

std::string xmlProblems(const std::string& text, const fs::path& scratch) {
    const fs::path file = scratch / "checked.xml";
    std::ofstream(file, std::ios::binary) << text;
    // The text goes through a file for xmllint to read; --noout keeps the document from being
    // echoed and 2>&1 brings its messages into the pipe, so well-formed XML gives nothing to read.
    const std::string command = "xmllint --noout '" + file.string() + "' 2>&1";
    std::string said;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
            said += buffer;
        }
        // A failing exit with no message still yields a non-empty result, so a test comparing it
        // with "" fails.
        if (pclose(pipe) != 0 && said.empty()) {
            said = "xmllint failed";
        }
    } else {
        said = "cannot run xmllint";
    }
    // Removing the file keeps it out of the folder listings that tests compare afterwards.
    fs::remove(file);
    return said;
}

std::vector<std::string> splitCrLf(const std::string& text) {
    return m580_test::splitLines(text);
}

}  // namespace converter_test
