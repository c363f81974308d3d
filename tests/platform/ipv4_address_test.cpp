// Addresses as the user types them. Every text here is meant as a number, so none of them asks
// the machine's name service.

#include "platform/ipv4_address.h"

#include <gtest/gtest.h>

namespace {

TEST(Ipv4Address, EachPartIsADecimalNumberWhateverItsLeadingZeros) {
    const struct {
        const char* typed;
        platform::Ipv4Address address;  // 0: refused
    } cases[] = {
        {"127.000.016.010", 0x7F00100A},
        {"010.0.0.1", 0x0A000001},
        {"192.168.010.020", 0xC0A80A14},
        {"192.168.1.10", 0xC0A8010A},
        {"00192.168.1.0010", 0xC0A8010A},
        {"255.255.255.255", 0xFFFFFFFF},
        // Blanks after the address, and what follows them, were never part of it.
        {"192.168.1.10 ", 0xC0A8010A},
        {"192.168.1.10\t\r\n", 0xC0A8010A},
        {"192.168.1.10 rack 2", 0xC0A8010A},
        // Nor are blanks before it, as a cell pasted from a table brings them.
        {" 192.168.1.10", 0xC0A8010A},
        {"\t192.168.1.10", 0xC0A8010A},
        {" \t192.168.1.10\r\n", 0xC0A8010A},
        {"\xC2\xA0"
         "192.168.1.10\xC2\xA0",
         0xC0A8010A},
        {" 010.0.0.1 ", 0x0A000001},
        // No address to connect to, as before.
        {"0.0.0.0", 0},
        {"1.2.3.256", 0},
        {"1.2.3.1000", 0},
        {"1.2.3", 0},
        {"127.1", 0},
        {"2130706433", 0},
        {"0x7f.0.0.1", 0},
        {"0x7f000001", 0},
        {"127.0.0.0x1", 0},
        {"1.2.3.4.5", 0},
        {"1..3.4", 0},
        {".1.2.3.4", 0},
        {"-1.2.3.4", 0},
        {"+1.2.3.4", 0},
        {"1.2.3.4x.5", 0},
        {"99999999999999999999.1.2.3", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ResolveIpv4(c.typed), c.address) << c.typed;
}

TEST(Ipv4Address, TheHostPartOfATypedTextIsFoundWithoutALookup) {
    const struct {
        const char* typed;
        const char* host;  // null: names no host
    } cases[] = {
        {"192.168.1.10", "192.168.1.10"},
        {" 192.168.1.10", "192.168.1.10"},
        {"192.168.1.10 ", "192.168.1.10"},
        {"  192.168.1.10\t", "192.168.1.10"},
        {"192.168.1.10\r\n", "192.168.1.10"},
        {"\xC2\xA0"
         "192.168.1.10",
         "192.168.1.10"},
        {"192.168.1.10 rack 2", "192.168.1.10"},
        {"192.168.010.020", "192.168.010.020"},
        {" plc-3.site\t", "plc-3.site"},
        {"plc-3.site", "plc-3.site"},
        {"plc-3.site\xC2\xA0", "plc-3.site"},
        // The other blanks of mails, web pages and files, in UTF-8: the narrow and the figure
        // no-break space, the wide spaces, the zero-width space and the byte order mark that a
        // copied first line brings.
        {"\xE2\x80\xAF"
         "192.168.1.10\xE2\x80\xAF",
         "192.168.1.10"},
        {"192.168.1.10\xE2\x80\x87", "192.168.1.10"},
        {"\xE3\x80\x80"
         "192.168.1.10\xE2\x80\x83",
         "192.168.1.10"},
        {"\xE2\x80\x8B"
         "192.168.1.10",
         "192.168.1.10"},
        {"192.168.1.10\xE2\x80\x8B", "192.168.1.10"},
        {"\xEF\xBB\xBF"
         "192.168.1.10",
         "192.168.1.10"},
        {"\xE2\x81\xA0plc-3.site\xE2\x80\x8B\r\n", "plc-3.site"},
        {"192.168.1.10\xE2\x80\x8B rack 2", "192.168.1.10"},
        // Letters beyond ASCII that are no blank stay part of a name.
        {"\xC3\xA9"
         "cluse-plc",
         "\xC3\xA9"
         "cluse-plc"},
        // A blank inside: no host name holds one, and no lookup is asked for it.
        {"192.168. 1.10", nullptr},
        {"192.168.1 .10", nullptr},
        {"plc 3", nullptr},
        {"plc\t3", nullptr},
        {"plc\xC2\xA0"
         "3",
         nullptr},
        {"127.0.22.21Enter Target IP Address", nullptr},
        {"Enter Target IP Address", nullptr},
        {"Enter IP Address...", nullptr},
        {"plc\xE2\x80\x8B"
         "3",
         nullptr},
        {"192.168.1\xE2\x80\xAF"
         ".10",
         nullptr},
        // A character no host name holds: a port, a path, a mask, the stop that ends a sentence
        // after an address, a question mark that stands for a character the code page lacks.
        {"192.168.1.10:21", nullptr},
        {"192.168.1.10/24", nullptr},
        {"\\\\plc-3", nullptr},
        {"ftp://192.168.1.10", nullptr},
        {"192.168.1.10.", nullptr},
        {"?192.168.1.10", nullptr},
        {"192.168.1.10?", nullptr},
        {"plc*", nullptr},
        {"\"plc-3\"", nullptr},
        {"<plc-3>", nullptr},
        {"plc|3", nullptr},
        // Nor a control character: the box that Ctrl+Backspace leaves in a field, or another.
        {"192.168.1.10\x7F", nullptr},
        {"plc-3\x7F", nullptr},
        {"plc\x01"
         "3",
         nullptr},
        // Nothing, or a number that is no address.
        {"", nullptr},
        {" \t\r\n", nullptr},
        {"0.0.0.0", nullptr},
        {"1.2.3.256", nullptr},
        {"127.1", nullptr},
        {"0x7f.0.0.1", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> host = platform::HostPart(c.typed);
        if (c.host == nullptr)
            EXPECT_FALSE(host) << c.typed << " -> " << *host;
        else
            EXPECT_EQ(host.value_or("(none)"), c.host) << c.typed;
    }
    // A zero byte is no part of a name.
    EXPECT_FALSE(platform::HostPart(std::string("plc\0.site", 9)));
}

TEST(Ipv4Address, TextIsWrittenAsFourDecimalNumbers) {
    EXPECT_EQ(platform::Ipv4Text(0x7F00100A), "127.0.16.10");
    EXPECT_EQ(platform::ParseDottedDecimal(platform::Ipv4Text(0xC0A80A14)), 0xC0A80A14U);
}

}  // namespace
