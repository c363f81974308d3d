#include "svc/svc_tables.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace {

struct NameTable {
    const char* title;
    std::span<const svc::SvcNameEntry> entries;
    std::size_t rows;  // the firmware's services and identifiers
    int (*indexOf)(int64_t);
    std::string_view (*nameOf)(int64_t);
};

// No code is without a text, and each is found at its own place: a row lost, emptied or
// listed twice would give a listing line "Unknown", an empty name or another row's text.
TEST(SvcNameTables, EveryCodeHasATextAndIsFoundByIt) {
    const NameTable tables[] = {
        {"services", svc::svcServiceNames(), 69, svc::svcServiceIndex, svc::svcServiceName},
        {"parameters", svc::svcParameterNames(), 37, svc::svcParameterIndex, svc::svcParameterName},
    };
    for (const NameTable& table : tables) {
        SCOPED_TRACE(table.title);
        EXPECT_EQ(table.entries.size(), table.rows);
        for (std::size_t i = 0; i < table.entries.size(); ++i) {
            const svc::SvcNameEntry& entry = table.entries[i];
            SCOPED_TRACE(entry.code);
            EXPECT_FALSE(entry.name.empty());
            EXPECT_NE(entry.name, svc::svcUnknownName);
            EXPECT_EQ(table.indexOf(entry.code), static_cast<int>(i + 1));
            EXPECT_EQ(table.nameOf(entry.code), entry.name);
        }
    }
    // Every service has a name of its own (three identifiers share one description).
    std::set<std::string_view> serviceNames;
    for (const svc::SvcNameEntry& entry : svc::svcServiceNames()) {
        EXPECT_TRUE(serviceNames.insert(entry.name).second) << entry.name;
    }
}

struct NameCase {
    int64_t code;
    const char* name;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.code;
}

class ServiceName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ServiceName, IsTheFirmwareText) {
    EXPECT_EQ(svc::svcServiceName(GetParam().code), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServiceName,
    // The services of a configuration file, as its listing names them, the table's first and
    // last rows, and codes that no row lists.
    ::testing::Values(
        NameCase{0x0140, "Initiate_Load_Action_Object"},
        NameCase{0x014A, "Initiate_Load_Event_Object"}, NameCase{0x0152, "Set_Indication"},
        NameCase{0x0306, "Initiate_Load_Configuration"}, NameCase{0x0307, "Load_Configuration"},
        NameCase{0x0308, "Terminate_Load_Configuration"},
        NameCase{0x0314, "Control_Device_Function_Not_Exclusive"},
        NameCase{0x0321, "Put_Process_Data_Description_List"},
        NameCase{0x0324, "Initiate_Load_Process_Data_Reference_List"},
        NameCase{0x0325, "Load_Process_Data_Reference_List"},
        NameCase{0x0326, "Terminate_Load_Process_Data_Reference_List"},
        NameCase{0x0701, "Start_Data_Transfer"}, NameCase{0x0711, "Activate_Configuration"},
        NameCase{0x0750, "Set_Value"}, NameCase{0x4B58, "Lower_API_Fault"},
        NameCase{0x0264, "Load_CRL_Attributes_Loc"}, NameCase{0x0000, "Unknown"},
        NameCase{0x0150, "Unknown"}, NameCase{0xFFFF, "Unknown"}, NameCase{-1, "Unknown"},
        NameCase{0x10140, "Unknown"}));

class ParameterName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ParameterName, IsTheFirmwareText) {
    EXPECT_EQ(svc::svcParameterName(GetParam().code), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParameterName,
    ::testing::Values(
        NameCase{0x0101, "State of System Management"},
        NameCase{0x0407,
                 "Base Address for Default Addressing - W1=Dig IN, W2=Dig OUT, W3=Ana IN, W4=Ana "
                 "OUT"},
        NameCase{0x1711,
                 "System Parameter for reading the file system of the Parameterization Memory"},
        NameCase{0x1713,
                 "System Parameter for reading the file system of the Parameterization Memory"},
        NameCase{0x2210, "Process Data Cycle Time in uS (32-bit)"},
        NameCase{0x2211, "Bus Timeout in uS (32-bit)"},
        NameCase{0x2252, "Display which SUPI types are in the configuration1"},
        NameCase{0xA255, "Enable Single Channel Diagnostics"}, NameCase{0x0000, "Unknown"},
        NameCase{0x0750, "Unknown"}, NameCase{-5, "Unknown"}, NameCase{0x1A255, "Unknown"}));

// The listing names a device's length code by its text: every defined code has one, and the
// codes after the table give none.
TEST(SvcLengthCode, DefinedCodesHaveATextAndEmptySlotsNone) {
    for (int64_t code = 0; code < svc::svcLengthCodeCount; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(svc::svcLengthCode(code).text.empty(), code > 23);
    }
    struct Row {
        int64_t code;
        int words;
        const char* text;
    };
    // Rows whose words differ from their code, and codes outside the table.
    const Row rows[] = {{1, 1, "1 word"},     {2, 2, "2 words"},    {8, 1, "1 nibble"},
                        {11, 2, "3 bytes"},   {13, 3, "5 bytes"},   {16, 0, "Reserved"},
                        {18, 16, "16 words"}, {21, 10, "10 words"}, {23, 14, "14 words"},
                        {24, 0, ""},          {-1, 0, ""},          {1000, 0, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        const svc::SvcLengthCode got = svc::svcLengthCode(row.code);
        EXPECT_EQ(got.words, row.words);
        EXPECT_EQ(got.text, row.text);
    }
}

}  // namespace
