// The set as an exchange file would carry it, read by real XML parsers.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "scratch_folder.h"
#include "svc/svc_exchange_text.h"
#include "template_text.h"

namespace iby_templates_testing {
namespace {

// Each test writes its set with write() into this fixture's scratch folder and then hands the file
// to an outside XML tool, so the tests pass only if that tool is installed at the path or name the
// command uses.
class ExchangeDocument : public ::testing::Test {
  protected:
    // The lines in a minimal structured-text exchange file, CR LF ended as the project is.
    std::filesystem::path write(const Lines& lines) const {
        // The file name is fixed, so a second write() in one test replaces the first file.
        const std::filesystem::path path = folder_ / "set.xst";
        // Binary mode keeps the "\r\n" ends byte for byte; a text stream could translate them on
        // some platforms.
        std::ofstream out(path, std::ios::binary);
        // The declaration comes first and the root element opens on its own line; every set line
        // then sits directly under the root.
        out << svc::svcXmlDeclaration << "\r\n<STExchangeFile>\r\n";
        for (const std::string& line : lines) {
            out << line << "\r\n";
        }
        out << "</STExchangeFile>\r\n";
        return path;
    }

    // The folder belongs to the fixture, so the set and the script each test writes are found
    // under it.
    test_common::ScratchFolder folder_{"iby-templates"};
};

TEST_F(ExchangeDocument, XmllintAcceptsTheSet) {
    const std::filesystem::path path = write(ibySetLines({0, 3, 0, 4}));
    // With --noout xmllint prints only problems, and stderr is folded into the output, so an empty
    // output means no errors and no warnings.
    const CommandResult result = runCommand("xmllint --noout '" + path.string() + "' 2>&1");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "");
}

TEST_F(ExchangeDocument, PythonParserSeesTheElementsAndTheirTexts) {
    const std::filesystem::path path = write(ibySetLines({1, 2, 3, 4}));
    // Names in order, then the texts that XML escaping must not have changed.
    const char* script =
        "import sys, xml.etree.ElementTree as E\n"
        "root = E.parse(sys.argv[1]).getroot()\n"
        "print(' '.join(e.get('DDTName') or e.get('nameOfFBType') for e in root))\n"
        "for e in root.iter('comment'):\n"
        "    if 'exchanges' in e.text or 'scan time' in e.text: print(e.text)\n"
        "for s in root.iter('STSource'):\n"
        "    for line in s.text.splitlines():\n"
        "        if line.startswith('if ') and line.endswith('ndex > 0 then'): print(line)\n";
    // The script goes into the same scratch folder as the set it reads.
    std::ofstream(folder_ / "read.py") << script;
    const CommandResult result = runCommand("/usr/bin/python3 '" + (folder_ / "read.py").string() +
                                            "' '" + path.string() + "' 2>&1");
    // ASSERT stops the test here, so a parser failure shows its own output rather than a mismatch
    // below.
    ASSERT_EQ(result.status, 0) << result.output;
    // The first line is the element names in document order, taken from DDTName or else
    // nameOfFBType; the escaped bytes in the comment lines must reach the parser unchanged, and
    // the three if-lines differ only in the case of the index name.
    EXPECT_EQ(result.output,
              "T_IBY_DIO_OUT T_IBY_DIO T_IBY_DIO_IN IBY_Map_Entry IBY_Config_Node IBY_Channel "
              "IBY_Module IBY_Manage IBY_Layout_CRC IBY_Module_PMEDWL IBY_Channel_PMEDWL "
              "IBY_SEND_REQ_DYNAMIC IBY_SEND_REQ IBY_READ_VAR IBY_READ_VAR_DYNAMIC IBY_WRITE_VAR "
              "IBY_WRITE_VAR_DYNAMIC IBY_Layout_Xfer IBY_IODDT_OUT IBY_IODDT_IN\n"
              "IBS scan time (in \xC2\xB5s)  DINT (Least Significant)\n"
              "IBS scan time (in \xC2\xB5s)  DINT (Most Significant)\n"
              "Number of %QW & %IW exchanges\n"
              "if Index > 0 then\n"
              "if Tindex > 0 then\n"
              "if TIndex > 0 then\n");
}

}  // namespace
}  // namespace iby_templates_testing
