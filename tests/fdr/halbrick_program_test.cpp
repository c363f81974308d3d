// The halbrick program as the user starts it: headless UI script and transcript, its own
// settings store, the trace on standard output, a query of pyftpdlib on port 21 (the
// program has no other port) of a loopback address of the run's own; and its Windows resource
// script against the control tables.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "fdr/ftp/ftp_session.h"
#include "fdr/window/halbrick_controls.h"
#include "fdr/window/halbrick_resource.h"
#include "platform/ui_resource_script.h"
#include "scratch_folder.h"
#include "tests/fdr/fdr_peer.h"
#include "tests/fdr/prm_builder.h"
#include "transcript.h"

namespace {

using fdr_test::ReadText;

// The index of the first line from `from` on that holds `text`; lines.size() when none does.
size_t LineWith(const std::vector<std::string>& lines, const std::string& text, size_t from = 0) {
    for (size_t n = from; n < lines.size(); ++n) {
        if (lines[n].find(text) != std::string::npos)
            return n;
    }
    return lines.size();
}

TEST(HalbrickProgram, AQueryFromTheWindowShowsTheThreeReportLevels) {
    fdr_test::FdrFtpServer server;
    std::vector<uint8_t> damaged = prm_builder::build(prm_builder::sampleModuleFile("PMEKRT"));
    damaged[60] ^= 1;
    // Port 21 is the machine's: a user other than root may not bind it. Another run of the
    // suite, or a real FTP service, holds it on addresses of its own.
    if (!server.StartOnOwnAddress(
            {{"r1_PMEKRT_s2.prm", prm_builder::build(prm_builder::sampleModuleFile("PMEKRT"))},
             {"r2_PMEKRT_s3.prm", damaged}},
            fdr::fdrServerPort))
        GTEST_SKIP() << "no FDR server on port 21 for the program to query: " << server.failure();
    const std::string address = server.address();
    const test_common::ScratchFolder folder("halbrick_program");
    const auto file = [&folder](const char* name) { return (folder / name).string(); };
    std::ofstream(file("script.txt"))
        << "text 1002 \"" << address << "\"\nclick 1001\nclick 1006\nclick 1006\nclose\n";
    const std::string command = "CALVENTO_REGISTRY='" + file("registry.reg") +
                                "' CALVENTO_UI_SCRIPT='" + file("script.txt") +
                                "' CALVENTO_UI_TRANSCRIPT='" + file("ui.txt") + "' '" +
                                HALBRICK_EXECUTABLE + "' > '" + file("trace.txt") + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::vector<std::string> transcript = test_common::ReadTranscript(folder / "ui.txt");
    ASSERT_FALSE(transcript.empty());
    EXPECT_EQ(transcript.front(), "open window \"Halbrick  Rev 03MAY2022\"");
    EXPECT_NE(std::find(transcript.begin() + 1, transcript.end(), "exit 0"), transcript.end());
    EXPECT_EQ(LineWith(transcript, "msgbox"), transcript.size());
    // Some detail after the query, then Summary, then High detail.
    const size_t some = LineWith(transcript, "report \"Connect to " + address);
    const size_t summary = LineWith(transcript, "field 1006 \"Summary\"");
    const size_t high = LineWith(transcript, "field 1006 \"High Detail\"");
    ASSERT_LT(some, transcript.size());
    ASSERT_LT(summary, transcript.size());
    ASSERT_LT(high, transcript.size());
    EXPECT_LT(some, summary);
    EXPECT_LT(summary, high);
    const std::string& someLine = transcript[some];
    EXPECT_NE(someLine.find("r2_PMEKRT_s3.prm\\r\\n\\t                                +---"),
              std::string::npos);
    EXPECT_NE(someLine.find("File Checksum =  FAIL"), std::string::npos);
    EXPECT_NE(someLine.find("File Checksum =  Good"), std::string::npos);
    EXPECT_NE(someLine.find("DTM Name = 'PMEKRT'"), std::string::npos);
    EXPECT_LT(LineWith(transcript, "\\t13\\t14 DWORD \\t\\t-40000", high), transcript.size());

    // Each of these ends a line of the trace.
    const std::vector<std::string> trace = test_common::ReadTranscript(folder / "trace.txt");
    for (const std::string& end : {"Connect to " + address, std::string("ftp return code = 226"),
                                   std::string("RH_DeviceName = 'PMEKRT EtherNet/IP module'")}) {
        EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [&end](const std::string& line) {
            return line.ends_with(end);
        })) << end;
    }

    EXPECT_NE(ReadText(file("registry.reg")).find("\"IPaddress\"=\"" + address + "\""),
              std::string::npos);
}

TEST(HalbrickProgram, TheResourceScriptDescribesTheWindowAndMenuTheProgramBuilds) {
    const auto symbols = platform::ui::ParseDefines(ReadText(HALBRICK_RESOURCE_HEADER));
    ASSERT_FALSE(symbols.empty());
    const platform::ui::ResourceScript script =
        platform::ui::ParseResourceScript(ReadText(HALBRICK_RESOURCE_SCRIPT), symbols);
    for (const std::string& error : script.errors)
        ADD_FAILURE() << error;
    ASSERT_EQ(script.dialogs.size(), 1U);
    ASSERT_EQ(script.menus.size(), 1U);
    for (const std::string& difference : platform::ui::CompareResourceTables(
             script, {fdr::halbrickControlTable()}, {fdr::halbrickMenu()}))
        ADD_FAILURE() << difference;
}

}  // namespace
