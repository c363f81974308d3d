// The third pass, the IBY-to-IBS rewrite, line by line.

#include "converter/conversion/rewrite_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using vornick::Inventory;
using vornick::RewriteState;
using Lines = std::vector<std::string>;

// Module entries start at index 1. Module 1 sits at rack 0 slot 3 with suffix _d0_s3, DTM name
// PMEDWL_A and address 192.168.10.3. With modules == 2, a second module at rack 1 slot 5 gets
// suffix _d1_s5, PMEDWL_B and 192.168.10.5. The module, IBY and DTM counts are all set to the same
// number.
Inventory inventoryOf(int modules) {
    Inventory inventory;
    inventory.moduleCount = inventory.ibyCount = inventory.dtmCount = modules;
    inventory.IBYrack[1] = 0;
    inventory.IBYslot[1] = 3;
    inventory.ibySuffix[1] = "_d0_s3";
    inventory.dtmEntryName[1] = "PMEDWL_A";
    inventory.dtmIpAddress[1] = "192.168.10.3";
    if (modules == 2) {
        inventory.IBYrack[2] = 1;
        inventory.IBYslot[2] = 5;
        inventory.ibySuffix[2] = "_d1_s5";
        inventory.dtmEntryName[2] = "PMEDWL_B";
        inventory.dtmIpAddress[2] = "192.168.10.5";
    }
    return inventory;
}

// Members are built in declaration order. inventory comes before state because startRewrite reads
// it, and report and console come before log, which is built from them. A test that changes the
// inventory after construction must call startRewrite again wherever the state depends on the
// changed values.
struct Pass {
    explicit Pass(int modules = 1)
        : inventory(inventoryOf(modules)), state(vornick::startRewrite(inventory)) {}

    // Feeds the lines one at a time through rewriteProjectLine, with the rewrite state carried
    // from line to line. The output can hold fewer lines than the input (dropped declarations and
    // types) or more (inserted exchange calls).
    Lines feed(const Lines& lines) {
        Lines out;
        for (const std::string& line : lines) {
            vornick::rewriteProjectLine(state, inventory, line, out, log);
        }
        return out;
    }

    Inventory inventory;
    RewriteState state;
    std::string report;
    std::ostringstream console;
    vornick::ConversionLog log{report, console};
};

// One input line per case, each in a fresh pass. Renames keep the replacement's own letter case,
// so IBY_channel comes out as IBS_Channel. Some names map to different stems: IBY_Data_IN becomes
// IBS_IODDT_IN and IBY_Update_Module_d0_s3 becomes IBS_Manage_PMEDWL_A. The rack-slot form
// IBS_Config_0_3 also takes the DTM name.
TEST(RewriteLine, RenamesTheIbyCodeAfterTheDtmEntry) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"IF IBY_DIO_d0_s3.Freshness THEN", "IF PMEDWL_A.Freshness THEN"},
        {"IBY_IODDT_IN_d0_s3 (IBY_DIO_d0_s3, IBY_Manage_d0_s3);",
         "IBS_IODDT_IN_PMEDWL_A (PMEDWL_A, IBS_Manage_PMEDWL_A);"},
        {"IBY_Layout_Xfer_d0_s3 (DIOiby := IBY_DIO_d0_s3, Manage := IBY_Manage_d0_s3);",
         "IBS_Layout_Xfer_PMEDWL_A (DIOibs := PMEDWL_A, Manage := IBS_Manage_PMEDWL_A);"},
        {"\t\t<variables name=\"IBY_Layout_CRC_d0_s3\" typeName=\"IBY_Layout_CRC\"></variables>",
         "\t\t<variables name=\"IBS_Layout_CRC_PMEDWL_A\" "
         "typeName=\"IBS_Layout_CRC\"></variables>"},
        {"\t<FBSource nameOfFBType=\"IBY_Layout_Xfer\" version=\"0.22\">",
         "\t<FBSource nameOfFBType=\"IBS_Layout_Xfer\" version=\"0.22\">"},
        {"\t\t\t<variables name=\"Channel\" typeName=\"IBY_channel\"></variables>",
         "\t\t\t<variables name=\"Channel\" typeName=\"IBS_Channel\"></variables>"},
        {"x := IBY_Data_IN;", "x := IBS_IODDT_IN;"},
        {"IBY_Update_Module_d0_s3();", "IBS_Manage_PMEDWL_A();"},
        // The communication calls: instance names and the module's IP address.
        {"IBY_SEND_REQ_1(254,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);",
         "IBS_SEND_REQ_1(254,'192.168.10.3', 16#31, Emis, Gest, Recp);"},
        {"IBY_READ_VAR_1(7, 'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);",
         "IBS_READ_VAR_1(7, '192.168.10.3', 3, 1, GEST, TAB);"},
        {"IBY_WRITE_VAR_2(7, 'IBYWRITEVARIPd0_s3', 3, 1, Data, GEST);",
         "IBS_WRITE_VAR_2(7, '192.168.10.3', 3, 1, Data, GEST);"},
        // The first module's sections.
        {"\t\t<identProgram name=\"IBY_IN_d0_s3\" type=\"section\" task=\"MAST\"></identProgram>",
         "\t\t<identProgram name=\"IBS_IN_PMEDWL_A\" type=\"section\" "
         "task=\"MAST\"></identProgram>"},
        {"\t\t\t\t<sectionDesc name=\"IBY_LOAD_d0_s3\" SectionOrder=\"2\"></sectionDesc>",
         "\t\t\t\t<sectionDesc name=\"IBS_LOAD_PMEDWL_A\" SectionOrder=\"2\"></sectionDesc>"},
        {"\t\t\t\t<sectionDesc name=\"IBS_Config_0_3\" SectionOrder=\"3\"></sectionDesc>",
         "\t\t\t\t<sectionDesc name=\"IBS_Config_PMEDWL_A\" SectionOrder=\"3\"></sectionDesc>"},
        // Letter case does not matter to a rename.
        {"iby_in_d0_s3 := 1;", "IBS_IN_PMEDWL_A := 1;"},
        // A suffix that merely begins like the module's stays.
        {"IBY_Manage_d0_s31.Active", "IBS_Manage_d0_s31.Active"},
        // The IP placeholders of the dynamic blocks.
        {"\t\t\t\t<variableInit value=\"PMEDWLIP1\"></variableInit>",
         "\t\t\t\t<variableInit value=\"192.168.10.3\"></variableInit>"},
        // Outside a data block, a T_IBY_DIO parameter takes the DTM's device type.
        {"\t\t\t<variables name=\"DIOiby\" typeName=\"T_IBY_DIO\">",
         "\t\t\t<variables name=\"DIOibs\" typeName=\"T_PMEDWL_A\">"},
    };
    // A fresh Pass per case, so state left by one line cannot change the result of the next.
    for (const auto& c : cases) {
        Pass pass;
        EXPECT_EQ(pass.feed({c.in}), Lines{c.out}) << c.in;
    }
}

// For module 2, the section names IN, LOAD and OUT keep their _d1_s5 suffix, while its Manage and
// DIO names take PMEDWL_B and its placeholder takes 192.168.10.5. Module 1's section on the same
// line still becomes IBS_IN_PMEDWL_A.
TEST(RewriteLine, TheSecondModuleKeepsItsSectionSuffixes) {
    Pass pass(2);
    EXPECT_EQ(pass.feed({"IBY_IN_d1_s5 IBY_LOAD_d1_s5 IBY_OUT_d1_s5 IBY_IN_d0_s3",
                         "IBY_Manage_d1_s5 IBY_DIO_d1_s5 X(7, 'IBYREADVARIPd1_s5');"}),
              (Lines{"IBS_IN_d1_s5 IBS_LOAD_d1_s5 IBS_OUT_d1_s5 IBS_IN_PMEDWL_A",
                     "IBS_Manage_PMEDWL_B PMEDWL_B X(7, '192.168.10.5');"}));
}

TEST(RewriteLine, EachIpPlaceholderTakesTheAddressOfTheModuleItNames) {
    // The Premium conversion met the module at rack 1 slot 5 first: its placeholder is
    // "PMEDWLIP1", though its DTM entry is the second.
    Pass pass(2);
    pass.inventory.placeholderDtm = {0, 2, 1};
    EXPECT_EQ(pass.feed({"\t\t\t\t<variableInit value=\"PMEDWLIP1\"></variableInit>",
                         "\t\t\t\t<variableInit value=\"PMEDWLIP2\"></variableInit>"}),
              (Lines{"\t\t\t\t<variableInit value=\"192.168.10.5\"></variableInit>",
                     "\t\t\t\t<variableInit value=\"192.168.10.3\"></variableInit>"}));
}

TEST(RewriteLine, WithOneModuleTheSecondPlaceholderBecomesTheFirstDtmName) {
    // "PMEDWLIP2" takes the second module's address, "Not yet set"; until the first module's
    // device variable has been met, that text is its variable's name and so turns into the
    // first DTM's name.
    Pass pass;
    // Traced: PMEDWLIP2 becomes "Not yet set", which then matches the first module's
    // device-variable name and is renamed to PMEDWL_A.
    EXPECT_EQ(pass.feed({"\t\t\t\t<variableInit value=\"PMEDWLIP2\"></variableInit>"}),
              Lines{"\t\t\t\t<variableInit value=\"PMEDWL_A\"></variableInit>"});
}

TEST(RewriteLine, TheExchangeCallGoesInFrontOfEachMarker) {
    // The call the rewrite writes before a READ_VAR marker. Its continuation lines carry the extra
    // spaces-and-tab indent and read RECP and EMIS from their own names.
    const Lines readCall{
        "\tDATA_EXCH (ADR := ADDM(ADDMstring) (*ANY_ARRAY_INT*),", "       \t\tTYP := 1 (*INT*),",
        "       \t\tEMIS := EMIS (*ANY_ARRAY_INT*),", "       \t\tGEST := GEST (*ANY_ARRAY_INT*),",
        "       \t\tRECP =&gt; RECP (*ANY_ARRAY_INT*));"};
    // The call written before the write and send markers: plain tab indents, and EMIS :=
    // Output_Data instead of EMIS := EMIS.
    const Lines outputCall{"\tDATA_EXCH (ADR := ADDM(ADDMstring) (*ANY_ARRAY_INT*),",
                           "\t\tTYP := 1 (*INT*),", "\t\tEMIS := Output_Data (*ANY_ARRAY_INT*),",
                           "\t\tGEST := GEST (*ANY_ARRAY_INT*),",
                           "\t\tRECP =&gt; RECP (*ANY_ARRAY_INT*));"};
    // The expected output is the call's lines followed by the marker line itself, unchanged.
    const auto followedBy = [](Lines call, const std::string& marker) {
        call.push_back(marker);
        return call;
    };
    for (const char* marker : {"(* READ_VAR_DATA_EXCH  *)"}) {
        EXPECT_EQ(Pass().feed({marker}), followedBy(readCall, marker));
    }
    for (const char* marker : {"(* WRITE_VAR_DATA_EXCH  *)", "(* SEND_REQ_DATA_EXCH  *)",
                               "(* DYNAMIC_SEND_REQ_DATA_EXCH  *)"}) {
        EXPECT_EQ(Pass().feed({marker}), followedBy(outputCall, marker)) << marker;
    }
}

TEST(RewriteLine, TheDeviceTypesLeaveTheProjectWhole) {
    Pass pass;
    // The T_IBY_DIO type is dropped from its DDTSource line through its </DDTSource>, along with
    // the nested structure and variables. The T_PMEDWL_A type after it is kept line for line.
    const Lines out = pass.feed({
        "\t<DDTSource DDTName=\"T_IBY_DIO\" version=\"1.00\">",
        "\t\t<structure>",
        "\t\t\t<variables name=\"Inputs\" typeName=\"T_IBY_DIO_IN\">",
        "\t\t\t</variables>",
        "\t\t</structure>",
        "\t</DDTSource>",
        "\t<DDTSource DDTName=\"T_PMEDWL_A\" version=\"1.00\">",
        "\t</DDTSource>",
    });
    EXPECT_EQ(out,
              (Lines{"\t<DDTSource DDTName=\"T_PMEDWL_A\" version=\"1.00\">", "\t</DDTSource>"}));
    // The skip ends with the type's closing line, so lines after it are written again rather than
    // swallowed.
    EXPECT_EQ(pass.state.skipState, vornick::Skip::None);
}

TEST(RewriteLine, TheDeviceVariableLeavesTheDataBlockAndItsNameTakesTheDtmName) {
    // Two shapes of the device variable's declaration: an empty element on one line, and one
    // spread over four lines with a comment and an initial value. Both must leave whole, while the
    // Manage variable after them stays, renamed.
    for (const Lines& declaration :
         {Lines{"\t\t<variables name=\"IBY_DIO_d0_s3\" typeName=\"T_IBY_DIO\"></variables>"},
          Lines{"\t\t<variables name=\"IBY_DIO_d0_s3\" typeName=\"T_IBY_DIO\">",
                "\t\t\t<comment>Device of the Premium IBY100</comment>",
                "\t\t\t<variableInit value=\"0\"></variableInit>", "\t\t</variables>"}}) {
        Pass pass;
        Lines in{"\t<dataBlock>"};
        in.insert(in.end(), declaration.begin(), declaration.end());
        in.push_back(
            "\t\t<variables name=\"IBY_Manage_d0_s3\" typeName=\"IBY_Manage\"></variables>");
        in.push_back("\t</dataBlock>");
        EXPECT_EQ(pass.feed(in),
                  (Lines{"\t<dataBlock>",
                         "\t\t<variables name=\"IBS_Manage_PMEDWL_A\" typeName=\"IBS_Manage\">"
                         "</variables>",
                         "\t</dataBlock>"}));
        // The state keeps module 1's device-variable name as it was declared; this name is what
        // later uses in the code are matched against.
        EXPECT_EQ(pass.state.ibyDioVarName[1], "IBY_DIO_d0_s3");
    }
}

// The device variable is recognised by its type T_IBY_DIO, not its name. Once its declaration has
// been met, its name Rack0Slot3_d0_s3 is renamed to PMEDWL_A even when written in lower case.
TEST(RewriteLine, ADeviceVariableOfAnotherNameIsRenamedWhereverItIsUsed) {
    Pass pass;
    const Lines out = pass.feed({
        "\t<dataBlock>",
        "\t\t<variables name=\"Rack0Slot3_d0_s3\" typeName=\"T_IBY_DIO\"></variables>",
        "\t</dataBlock>",
        "IF rack0slot3_d0_s3.Freshness THEN",
    });
    EXPECT_EQ(out, (Lines{"\t<dataBlock>", "\t</dataBlock>", "IF PMEDWL_A.Freshness THEN"}));
}

TEST(RewriteLine, TheCountHoldsEveryReplacementEvenOnDroppedLines) {
    Pass pass;
    // The count grows on dropped lines too, so it counts the replacements made, not the changes
    // left in the output.
    pass.feed({"IBY_SEND_REQ_1(254,'IBYSENDREQIPd0_s3');",  // 2
               "\t<DDTSource DDTName=\"T_IBY_DIO\">",       // 1: IBY_DIO
               "\t</DDTSource>"});
    EXPECT_EQ(pass.state.replacementCount, 3);
}

TEST(RewriteLine, AMarkerInADroppedStretchTakesItsCallWithIt) {
    Pass pass;
    // The marker sits inside a dropped type, so it goes with the type and no exchange call is
    // written for it.
    EXPECT_EQ(pass.feed({"\t<DDTSource DDTName=\"T_IBY_DIO\">", "(* READ_VAR_DATA_EXCH  *)",
                         "\t</DDTSource>", "end"}),
              Lines{"end"});
}

}  // namespace

namespace {

// The DTM name is four copies of names the rewrite itself renames. Each replacement of
// IBY_Manage_d0_s3 therefore brings in text that later renames could match again, multiplying the
// line.
TEST(RewriteLine, ADtmNameHoldingTheNamesItReplacesCannotMultiplyALine) {
    Pass pass;
    std::string name;
    for (int i = 0; i < 4; ++i) {
        name += "IBS_READ_VAR_d0_s3IBS_SEND_REQ_d0_s3IBS_WRITE_VAR_d0_s3IBS_Layout_CRC_d0_s3";
    }
    pass.inventory.dtmEntryName[1] = name;
    // The DTM name changed after the Pass was built, so the state is started again from the
    // changed inventory.
    pass.state = vornick::startRewrite(pass.inventory);
    std::string line;
    for (int i = 0; i < 1000; ++i) {
        // 1000 occurrences of a 17-character word: a 17000-character line.
        line += "IBY_Manage_d0_s3 ";
    }
    const Lines out = pass.feed({"first", line});
    EXPECT_EQ(pass.state.overgrownLine, 2);
    ASSERT_EQ(out.size(), 2u);
    // The bound allows up to 16 times the input length plus 1 MiB. The test holds the limit to
    // that size without fixing the exact text.
    EXPECT_LT(out[1].size(), line.size() * 16 + (1u << 20));
}

}  // namespace

namespace {

// Only the names Fennick generated take the PMEDWL names. The user's own names that look like
// them (HMI tags refer to them) and the user's own data types stay as they are; a variable of
// the device type outside Fennick's set takes the DTM's device type, the one the project has.
TEST(RewriteLine, TheUsersOwnNamesAndTypesStayAsTheyAre) {
    // Each case gives the input lines with the exact output expected, and what names the case for
    // the failure message.
    const struct {
        const char* what;
        Lines in;
        Lines out;
    } cases[] = {
        {"user names in code",
         {"IF IBY_Data_Valid AND Iby_Inputs_Ready THEN"},
         {"IF IBY_Data_Valid AND Iby_Inputs_Ready THEN"}},
        {"user names that Fennick's names begin with",
         {"\t\t<variables name=\"IBY_Data\" typeName=\"ARRAY[0..9] OF INT\"></variables>",
          "IBY_Data[0] := IBY_Config + IBY_Map + iby_in + IBY_OUT + IBY_IODDT + IBY_Load;"},
         {"\t\t<variables name=\"IBY_Data\" typeName=\"ARRAY[0..9] OF INT\"></variables>",
          "IBY_Data[0] := IBY_Config + IBY_Map + iby_in + IBY_OUT + IBY_IODDT + IBY_Load;"}},
        {"a user name beside a generated one",
         {"IBY_Data_Valid := IBY_DIO_d0_s3.Freshness AND iby_manage_D0_S3.Active;"},
         {"IBY_Data_Valid := PMEDWL_A.Freshness AND IBS_Manage_PMEDWL_A.Active;"}},
        {"a user type whose name begins with the device type's",
         {"\t<DDTSource DDTName=\"T_IBY_DIO_OUTPUTS\" version=\"1.00\">", "\t\t<structure>",
          "\t\t\t<variables name=\"Valve\" typeName=\"BOOL\"></variables>", "\t\t</structure>",
          "\t</DDTSource>"},
         {"\t<DDTSource DDTName=\"T_IBY_DIO_OUTPUTS\" version=\"1.00\">", "\t\t<structure>",
          "\t\t\t<variables name=\"Valve\" typeName=\"BOOL\"></variables>", "\t\t</structure>",
          "\t</DDTSource>"}},
        {"a parameter of the user's type",
         {"\t\t\t<variables name=\"Out\" typeName=\"T_IBY_DIO_OUTPUTS\">"},
         {"\t\t\t<variables name=\"Out\" typeName=\"T_IBY_DIO_OUTPUTS\">"}},
        {"the user's variables",
         {"\t<dataBlock>",
          "\t\t<variables name=\"Valves\" typeName=\"T_IBY_DIO_OUTPUTS\"></variables>",
          "\t\t<variables name=\"Iby_Inputs_Ready\" typeName=\"BOOL\"></variables>",
          "\t\t<variables name=\"Spare_DIO\" typeName=\"T_IBY_DIO\"></variables>",
          "\t\t<variables name=\"Spares\" typeName=\"ARRAY[0..1] OF t_iby_dio\"></variables>",
          "\t</dataBlock>"},
         {"\t<dataBlock>",
          "\t\t<variables name=\"Valves\" typeName=\"T_IBY_DIO_OUTPUTS\"></variables>",
          "\t\t<variables name=\"Iby_Inputs_Ready\" typeName=\"BOOL\"></variables>",
          "\t\t<variables name=\"Spare_DIO\" typeName=\"T_PMEDWL_A\"></variables>",
          "\t\t<variables name=\"Spares\" typeName=\"ARRAY[0..1] OF T_PMEDWL_A\"></variables>",
          "\t</dataBlock>"}},
        {"the user's variables of the device type's parts",
         {"\t<dataBlock>", "\t\t<variables name=\"SpareIn\" typeName=\"T_IBY_DIO_IN\"></variables>",
          "\t\t<variables name=\"SpareOut\" typeName=\"ARRAY[1..2] OF t_iby_dio_out\">"
          "</variables>",
          "\t</dataBlock>"},
         {"\t<dataBlock>",
          "\t\t<variables name=\"SpareIn\" typeName=\"T_PMEDWL_A_IN\"></variables>",
          "\t\t<variables name=\"SpareOut\" typeName=\"ARRAY[1..2] OF T_PMEDWL_A_OUT\">"
          "</variables>",
          "\t</dataBlock>"}},
        {"a parameter of the device type's inputs",
         {"\t\t\t<variables name=\"In\" typeName=\"T_IBY_DIO_IN\">"},
         {"\t\t\t<variables name=\"In\" typeName=\"T_PMEDWL_A_IN\">"}},
        {"a user's copy of the device variable, after it",
         {"\t<dataBlock>",
          "\t\t<variables name=\"IBY_DIO_d0_s3\" typeName=\"T_IBY_DIO\"></variables>",
          "\t\t<variables name=\"IBY_DIO_d0_s3_Copy\" typeName=\"T_IBY_DIO\"></variables>",
          "\t</dataBlock>", "IBY_DIO_d0_s3_Copy.Freshness := IBY_DIO_d0_s3.Freshness;"},
         {"\t<dataBlock>",
          "\t\t<variables name=\"IBY_DIO_d0_s3_Copy\" typeName=\"T_PMEDWL_A\"></variables>",
          "\t</dataBlock>", "IBY_DIO_d0_s3_Copy.Freshness := PMEDWL_A.Freshness;"}},
        {"a user's copy of the device variable, before it",
         {"\t<dataBlock>", "\t\t<variables name=\"IBY_DIO_d0_s3_Old\" typeName=\"T_IBY_DIO\">",
          "\t\t\t<comment>before the PMEDWL</comment>", "\t\t</variables>",
          "\t\t<variables name=\"IBY_DIO_d0_s3\" typeName=\"T_IBY_DIO\"></variables>",
          "\t</dataBlock>", "IBY_DIO_d0_s3_Old := IBY_DIO_d0_s3;"},
         {"\t<dataBlock>", "\t\t<variables name=\"IBY_DIO_d0_s3_Old\" typeName=\"T_PMEDWL_A\">",
          "\t\t\t<comment>before the PMEDWL</comment>", "\t\t</variables>", "\t</dataBlock>",
          "IBY_DIO_d0_s3_Old := PMEDWL_A;"}},
        {"the device variable with its suffix in capitals",
         {"\t<dataBlock>",
          "\t\t<variables name=\"IBY_DIO_D0_S3\" typeName=\"T_IBY_DIO\"></variables>",
          "\t</dataBlock>", "x := IBY_DIO_D0_S3.Freshness;"},
         {"\t<dataBlock>", "\t</dataBlock>", "x := PMEDWL_A.Freshness;"}},
        // Neighbours that were renamed before and still are.
        {"the device variable under a name of the user's",
         {"\t<dataBlock>",
          "\t\t<variables name=\"IBY_Device_d0_s3\" typeName=\"T_IBY_DIO\"></variables>",
          "\t</dataBlock>", "x := iby_device_d0_s3.Freshness;"},
         {"\t<dataBlock>", "\t</dataBlock>", "x := PMEDWL_A.Freshness;"}},
        {"Fennick's names in another letter case",
         {"iby_layout_xfer_d0_s3 (dioIBY := Iby_Dio_D0_S3);"},
         {"IBS_Layout_Xfer_PMEDWL_A (DIOibs := PMEDWL_A);"}},
        {"the device types",
         {"\t<DDTSource DDTName=\"T_IBY_DIO_IN\">", "\t</DDTSource>",
          "\t<DDTSource DDTName=\"t_iby_dio_out\">", "\t</DDTSource>", "end"},
         {"end"}},
    };
    // A fresh pass per case: a device variable declared in one case must not rename names in
    // another.
    for (const auto& c : cases) {
        Pass pass;
        EXPECT_EQ(pass.feed(c.in), c.out) << c.what;
    }
}

}  // namespace

namespace {

// Old elements kept in XML comments (the rewrite reads a comment over lines as one line, its
// lines joined by "\n") and empty elements written "<x/>" end nothing: the device types and
// variables leave whole, the data block ends where it ends, the user's types stay.
TEST(RewriteLine, CommentsAndEmptyElementsEndNothing) {
    // A device variable declaration that is dropped whole in every case where it appears.
    const std::string deviceVariable =
        "\t\t<variables name=\"IBY_DIO_d0_s3\" typeName=\"T_IBY_DIO\"></variables>";
    const Lines usersType{"\t<DDTSource DDTName=\"T_Tank\" version=\"1.00\">", "\t\t<structure>",
                          "\t\t\t<variables name=\"Level\" typeName=\"INT\"></variables>",
                          "\t\t</structure>", "\t</DDTSource>"};
    // Returns lines with more appended; used to put the user's own type after a device type that
    // must be dropped.
    const auto with = [](Lines lines, const Lines& more) {
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    const struct {
        const char* what;
        Lines in;
        Lines out;
    } cases[] = {
        // Left as they were.
        {"a comment in the data block",
         {"\t<dataBlock>", "\t\t<!-- spare -->", deviceVariable, "\t</dataBlock>"},
         {"\t<dataBlock>", "\t\t<!-- spare -->", "\t</dataBlock>"}},
        {"a device type on one line, then a user's type",
         with({"\t<DDTSource DDTName=\"T_IBY_DIO_IN\"></DDTSource>"}, usersType), usersType},
        // Cut or merged before.
        {"a comment holding the data block's end",
         {"\t<dataBlock>", "\t\t<!-- moved from the old </dataBlock> -->", deviceVariable,
          "\t</dataBlock>"},
         {"\t<dataBlock>", "\t\t<!-- moved from the old </dataBlock> -->", "\t</dataBlock>"}},
        {"a comment over lines holding a data block's end and start",
         {"\t<dataBlock>", "\t\t<!-- old block:\n\t</dataBlock>\n\t<dataBlock>\n\t\t-->",
          deviceVariable, "\t</dataBlock>"},
         {"\t<dataBlock>", "\t\t<!-- old block:\n\t</dataBlock>\n\t<dataBlock>\n\t\t-->",
          "\t</dataBlock>"}},
        {"a comment holding a declaration's end inside the device variable",
         {"\t<dataBlock>", "\t\t<variables name=\"IBY_DIO_d0_s3\" typeName=\"T_IBY_DIO\">",
          "\t\t\t<!-- was: <variables name=\"Old\"></variables> -->",
          "\t\t\t<comment>device</comment>", "\t\t</variables>", "\t</dataBlock>"},
         {"\t<dataBlock>", "\t</dataBlock>"}},
        {"a comment holding a type's end inside a device type",
         with({"\t<DDTSource DDTName=\"T_IBY_DIO\" version=\"1.00\">",
               "\t\t<!-- ended here before: </DDTSource> -->", "\t\t<structure>",
               "\t\t\t<variables name=\"Freshness\" typeName=\"BOOL\"></variables>",
               "\t\t</structure>", "\t</DDTSource>"},
              usersType),
         usersType},
        {"an empty device type, then a user's type",
         with({"\t<DDTSource DDTName=\"T_IBY_DIO_IN\" version=\"0.90\"/>"}, usersType), usersType},
    };
    // A fresh pass per case, so a skip left open by one case cannot swallow the lines of the next.
    for (const auto& c : cases) {
        Pass pass;
        EXPECT_EQ(pass.feed(c.in), c.out) << c.what;
    }
}

}  // namespace

// A call's IP placeholder is filled in only where it stands as the Premium conversion generates
// it from one whole 'rack.slot.channel.node' text: anything else keeps its placeholder and is
// noted for the warning. The call text is read as the export stores it, with its character
// references.
TEST(RewriteLine, AnIpPlaceholderIsFilledOnlyInACallThatHoldsTogether) {
    // out is the whole expected line when the placeholder is filled. When it is nullptr, the line
    // must keep its placeholder, gain no address, and be noted once in heldCalls.
    const struct {
        const char* in;
        const char* out;  // nullptr: the line keeps its placeholder and is held
    } cases[] = {
        {"IBY_SEND_REQ_1(254,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);",
         "IBS_SEND_REQ_1(254,'192.168.10.3', 16#31, Emis, Gest, Recp);"},
        {"IBY_READ_VAR_1(7, 'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);",
         "IBS_READ_VAR_1(7, '192.168.10.3', 3, 1, GEST, TAB);"},
        {"iby_write_var_2( 7 , 'ibywritevaripD0_S3' , 3, 1, data, gest);",
         "IBS_WRITE_VAR_2( 7 , '192.168.10.3' , 3, 1, data, gest);"},
        {"IBY_READ_VAR_1((* node *) 7, 'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);",
         "IBS_READ_VAR_1((* node *) 7, '192.168.10.3', 3, 1, GEST, TAB);"},
        {"IBY_READ_VAR_1(7, (* obj *) 'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);",
         "IBS_READ_VAR_1(7, (* obj *) '192.168.10.3', 3, 1, GEST, TAB);"},
        // Arguments that go on on the next line.
        {"IBY_READ_VAR_1(7, 'IBYREADVARIPd0_s3',", "IBS_READ_VAR_1(7, '192.168.10.3',"},
        // As the export stores the text: comparisons and output pins escaped.
        {"IF Level &gt; 3 THEN IBY_READ_VAR_1(7, 'IBYREADVARIPd0_s3', 3, 1, GEST, TAB); END_IF;",
         "IF Level &gt; 3 THEN IBS_READ_VAR_1(7, '192.168.10.3', 3, 1, GEST, TAB); END_IF;"},
        {"IBY_READ_VAR_1(7, &apos;IBYREADVARIPd0_s3&apos;, 3, 1, GEST, TAB);",
         "IBS_READ_VAR_1(7, &apos;192.168.10.3&apos;, 3, 1, GEST, TAB);"},
        {"IBY_READ_VAR_1(Target := 7, IBSIP := 'IBYREADVARIPd0_s3', Index := 3, SubIndex := 1, "
         "GEST := Gest, RECP =&gt; Tab);",
         "IBS_READ_VAR_1(Target := 7, IBSIP := '192.168.10.3', Index := 3, SubIndex := 1, "
         "GEST := Gest, RECP =&gt; Tab);"},
        {"IBY_SEND_REQ_1(Target := 254, IBSIP := 'IBYSENDREQIPd0_s3', Request_Code := 16#31, "
         "SendData := Emis, GEST := Gest, RECP := Recp);",
         "IBS_SEND_REQ_1(Target := 254, IBSIP := '192.168.10.3', Request_Code := 16#31, "
         "SendData := Emis, GEST := Gest, RECP := Recp);"},
        // A block's pin, its text quoted as the export quotes it.
        {"\t\t\t\t\t<inputVariable formalParameter=\"IBSIP\" "
         "effectiveParameter=\"'IBYREADVARIPd0_s3'\"></inputVariable>",
         "\t\t\t\t\t<inputVariable formalParameter=\"IBSIP\" "
         "effectiveParameter=\"'192.168.10.3'\"></inputVariable>"},
        {"\t\t\t\t\t<inputVariable formalParameter=\"IBSIP\" "
         "effectiveParameter=\"&apos;IBYREADVARIPd0_s3&apos;\"></inputVariable>",
         "\t\t\t\t\t<inputVariable formalParameter=\"IBSIP\" "
         "effectiveParameter=\"&apos;192.168.10.3&apos;\"></inputVariable>"},
        // ADDR(CONCAT('0.3.0.', NodeTxt)): the brackets closed before the placeholder.
        {"IBY_READ_VAR_1(0), 'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);", nullptr},
        // ADDR('0.3.0') and ADDR('0.3.SYS'): a part missing gave the node 999.
        {"IBY_READ_VAR_1(999, 'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);", nullptr},
        {"IBY_SEND_REQ_1(999,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);", nullptr},
        {"IBY_READ_VAR_1(Target := NodeVar, IBSIP := 'IBYREADVARIPd0_s3', RECP =&gt; Tab);",
         nullptr},
        {"IBY_READ_VAR_1(Target := 7), IBSIP := 'IBYREADVARIPd0_s3', RECP =&gt; Tab);", nullptr},
        // The placeholder as a part of another text, or outside a call.
        {"IBY_READ_VAR_1(7, CONCAT('IBYREADVARIPd0_s3', Txt), 3, 1, GEST, TAB);", nullptr},
        {"Target := 'IBYREADVARIPd0_s3';", nullptr},
    };
    // Each case is a single line, so the output must be exactly one line.
    for (const auto& c : cases) {
        Pass pass;
        const Lines out = pass.feed({c.in});
        ASSERT_EQ(out.size(), 1u) << c.in;
        if (c.out != nullptr) {
            EXPECT_EQ(out[0], c.out) << c.in;
            EXPECT_TRUE(pass.state.heldCalls.empty()) << c.in;
        } else {
            // "IPd0_s3'" is the end of the unfilled placeholder; finding it, and not finding the
            // module's address, shows the line was left as it came in.
            EXPECT_NE(out[0].find("IPd0_s3'"), std::string::npos) << c.in << " -> " << out[0];
            EXPECT_EQ(out[0].find("192.168.10.3"), std::string::npos) << c.in << " -> " << out[0];
            ASSERT_EQ(pass.state.heldCalls.size(), 1u) << c.in;
            EXPECT_EQ(pass.state.heldCalls[0].line, 1) << c.in;
        }
    }
}

// What the rewrite writes from the DTM entries (attribute values, read with their references)
// goes back into the project escaped as the export escapes it.
TEST(RewriteLine, DtmTextsAreWrittenEscaped) {
    Pass pass;
    // Both values hold characters that XML escapes: & is written &amp;, and < and > are written
    // &lt; and &gt;.
    pass.inventory.dtmEntryName[1] = "Pump&Valve";
    pass.inventory.dtmIpAddress[1] = "10.0.0.1<test>";
    // The state is started again so the changed DTM texts are the ones the rewrite uses.
    pass.state = vornick::startRewrite(pass.inventory);
    // The address goes into a call and into a variableInit, and the name into code and into a
    // section name. Each is written escaped.
    EXPECT_EQ(pass.feed({"IBY_READ_VAR_1(7, 'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);",
                         "\t\t\t\t<variableInit value=\"PMEDWLIP1\"></variableInit>",
                         "IF IBY_DIO_d0_s3.Freshness THEN",
                         "\t\t<identProgram name=\"IBS_Config_0_3\" type=\"section\">"}),
              (Lines{"IBS_READ_VAR_1(7, '10.0.0.1&lt;test&gt;', 3, 1, GEST, TAB);",
                     "\t\t\t\t<variableInit value=\"10.0.0.1&lt;test&gt;\"></variableInit>",
                     "IF Pump&amp;Valve.Freshness THEN",
                     "\t\t<identProgram name=\"IBS_Config_Pump&amp;Valve\" type=\"section\">"}));
}

// The Premium conversion writes a call over the lines the user wrote it on: the FFB input
// assistant's one pin a line, a call broken after its node or its bracket. The placeholder on
// a later line belongs to the call opened above it and is filled when that call holds together.
TEST(RewriteLine, AnIpPlaceholderOfACallOverSeveralLinesIsFilledWhenTheCallHoldsTogether) {
    // out is empty when every line must keep its placeholder and the call is held.
    const struct {
        const char* what;
        Lines in;
        Lines out;  // empty: every line keeps its placeholder and the call is held
    } cases[] = {
        {"the assistant's READ_VAR",
         {"IBY_READ_VAR_1(Target := 7 (*ANY_ARRAY_INT*),",
          "          IBSIP := 'IBYREADVARIPd0_s3' (*STRING*),", "          Index := 3 (*DINT*),",
          "          RECP =&gt; Tab (*ANY_ARRAY_INT*));"},
         {"IBS_READ_VAR_1(Target := 7 (*ANY_ARRAY_INT*),",
          "          IBSIP := '192.168.10.3' (*STRING*),", "          Index := 3 (*DINT*),",
          "          RECP =&gt; Tab (*ANY_ARRAY_INT*));"}},
        {"the assistant's WRITE_VAR, its pins unblanked",
         {"IBY_WRITE_VAR_1(Target:=7,", "    IBSIP:=&apos;IBYWRITEVARIPd0_s3&apos;,",
          "    Index := 3, SubIndex := 1, EMIS := Data, GEST := Gest);"},
         {"IBS_WRITE_VAR_1(Target:=7,", "    IBSIP:=&apos;192.168.10.3&apos;,",
          "    Index := 3, SubIndex := 1, EMIS := Data, GEST := Gest);"}},
        {"the assistant's SEND_REQ, its node and placeholder on the first line",
         {"IBY_SEND_REQ_1(Target := 5 (*ANY_ARRAY_INT*), IBSIP := 'IBYSENDREQIPd0_s3',",
          "    Request_Code := 16#31,", "    SendData := Emis, GEST := Gest, RECP := Recp);"},
         {"IBS_SEND_REQ_1(Target := 5 (*ANY_ARRAY_INT*), IBSIP := '192.168.10.3',",
          "    Request_Code := 16#31,", "    SendData := Emis, GEST := Gest, RECP := Recp);"}},
        {"a READ_VAR broken after its node",
         {"IBY_READ_VAR_1(7,", "    'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);"},
         {"IBS_READ_VAR_1(7,", "    '192.168.10.3', 3, 1, GEST, TAB);"}},
        {"a READ_VAR broken after its node and a comment with an apostrophe",
         {"IBY_READ_VAR_1(7 (* IT'S NODE 7 *),", "    'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);",
          "Msg := 'Done';"},
         {"IBS_READ_VAR_1(7 (* IT'S NODE 7 *),", "    '192.168.10.3', 3, 1, GEST, TAB);",
          "Msg := 'Done';"}},
        {"a comment over lines between node and placeholder",
         {"IBY_READ_VAR_1(7, (* the pump's", "    node, see (2) *)",
          "    'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);"},
         {"IBS_READ_VAR_1(7, (* the pump's", "    node, see (2) *)",
          "    '192.168.10.3', 3, 1, GEST, TAB);"}},
        {"a SEND_REQ broken after its bracket",
         {"IBY_SEND_REQ_1(", "    5,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);"},
         {"IBS_SEND_REQ_1(", "    5,'192.168.10.3', 16#31, Emis, Gest, Recp);"}},
        {"two calls, the second over two lines",
         {"IBY_SEND_REQ_1(5,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp); IBY_READ_VAR_2(9,",
          "    'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);"},
         {"IBS_SEND_REQ_1(5,'192.168.10.3', 16#31, Emis, Gest, Recp); IBS_READ_VAR_2(9,",
          "    '192.168.10.3', 3, 1, GEST, TAB);"}},
        // Held: a node that is no device number above the placeholder, or no call at all.
        {"a broken node above the placeholder",
         {"IBY_READ_VAR_1(999,", "    'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);"},
         {}},
        {"a node variable above the placeholder",
         {"IBY_READ_VAR_1(Target := NodeVar,", "    IBSIP := 'IBYREADVARIPd0_s3', Index := 3);"},
         {}},
        {"a call closed on the line before",
         {"IBY_READ_VAR_1(7);", "    'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);"},
         {}},
    };
    for (const auto& c : cases) {
        Pass pass;
        const Lines out = pass.feed(c.in);
        // A filled call must come out line for line as expected and leave nothing held.
        if (!c.out.empty()) {
            EXPECT_EQ(out, c.out) << c.what;
            EXPECT_TRUE(pass.state.heldCalls.empty()) << c.what;
        } else {
            // A held call leaves the lines unchanged in number, puts no address on the
            // placeholder's last line, and is noted exactly once.
            ASSERT_EQ(out.size(), c.in.size()) << c.what;
            EXPECT_EQ(out.back().find("192.168.10.3"), std::string::npos) << c.what;
            EXPECT_EQ(pass.state.heldCalls.size(), 1u) << c.what;
        }
    }
}
