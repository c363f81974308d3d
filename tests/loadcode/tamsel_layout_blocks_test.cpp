// The two function blocks the load file hands to the PLC, whole: the layout checksum must agree
// with what the PMEDWL module computes before it takes the Config and Map tables, and the
// transfer block must follow the module's window handshake. The golden text holds both blocks
// line for line, declarations, CRC table and programs.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "tamsel_fixture.h"
#include "tamsel_sample.h"
#include "transcript.h"

namespace loadcode::testing {
namespace {

class TamselLayoutBlocks : public TamselTest {};

// From the block's FBSource line to its closing "</FBSource>", LF line ends.
std::string blockOf(const std::string& load, const std::string& name) {
    const std::size_t start = load.find("\t<FBSource nameOfFBType=\"" + name + "\"");
    const std::string close = "\t</FBSource>\r\n";
    const std::size_t end = load.find(close, start);
    if (start == std::string::npos || end == std::string::npos) {
        return "";
    }
    std::string text = load.substr(start, end + close.size() - start);
    std::string lf;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "\r\n") == 0) {
            continue;  // the LF follows
        }
        lf += text[at];
    }
    return lf;
}

// Writes `text` to a file of this run's own in the temporary folder, which outlives the test: a
// name of its own, since another run of the suite at the same moment may keep its blocks too.
// Empty when it could not be written.
std::filesystem::path keptFile(const std::string& stem, const std::string& text) {
    std::random_device random;
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    for (;;) {
        std::filesystem::path path = folder / (stem + "." + std::to_string(random()) + ".txt");
        std::FILE* const file = std::fopen(path.c_str(), "wbx");  // fails when the name is taken
        if (file != nullptr) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
            return path;
        }
        if (errno != EEXIST)
            return {};
    }
}

TEST_F(TamselLayoutBlocks, ChecksumAndTransferBlocksAreTheGoldenText) {
    const Converted converted = convert("plant", tamselSampleRecords());
    ASSERT_TRUE(converted.result.finished) << converted.transcript;
    const std::string load = converted.output("_LOAD.xst");
    const std::string actual = blockOf(load, "IBS_Layout_CRC") + blockOf(load, "IBS_Layout_Xfer");
    const std::string golden = svc::testing::readFile(TAMSEL_LAYOUT_GOLDEN);
    ASSERT_FALSE(golden.empty());
    if (actual != golden) {
        // Kept for a diff against the golden file; the scratch folder goes with the test.
        const std::filesystem::path kept = keptFile("tamsel_layout_blocks.actual", actual);
        ADD_FAILURE() << (kept.empty() ? "the blocks as written could not be kept"
                                       : "the blocks as written are in " + kept.string());
    }
    const std::vector<std::string> want = test_common::TranscriptLines(golden);
    const std::vector<std::string> got = test_common::TranscriptLines(actual);
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        ASSERT_LT(i, got.size()) << "missing from line " << i + 1 << ": " << want[i];
        ASSERT_LT(i, want.size()) << "extra line " << i + 1 << ": " << got[i];
        ASSERT_EQ(got[i], want[i]) << "line " << i + 1;
    }
}

}  // namespace
}  // namespace loadcode::testing
