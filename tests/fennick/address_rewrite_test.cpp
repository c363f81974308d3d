// The address token routines and the rules of the code pass, as tables of lines.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "extractor/rewrite/address_tokens.h"
#include "extractor/rewrite/topological_references.h"
#include "extractor/templates/iby_blocks.h"
#include "svc/template_set.h"

namespace {

using extractor::replaceAddressToken;
using extractor::replaceIndexedAddress;

struct TokenCase {
    const char* pattern;
    const char* line;
    const char* expected;
    int count;
};

TEST(AddressTokens, WholeAddressesOnly) {
    const TokenCase cases[] = {
        {"%IW0.3.0.12", "x := %IW0.3.0.128;", "x := %IW0.3.0.128;", 0},
        {"%IW0.3.0.12", "x := %IW0.3.0.12.4;", "x := %IW0.3.0.12.4;", 0},
        {"%MW0.3.MOD.2", "A := %MW0.3.MOD.2; B := %MW0.3.MOD.2.1;", "A := R; B := %MW0.3.MOD.2.1;",
         1},
        {"%MW0.3.MOD.2", "B := %MW0.3.MOD.2.1; A := %MW0.3.MOD.2;", "B := %MW0.3.MOD.2.1; A := R;",
         1},
        // The end of the line ends the address too.
        {"%KW0.3.0.1", "x := %KW0.3.0.1", "x := R", 1},
        {"%KW0.3.0.1", "%KW0.3.0.1 + %KW0.3.0.12", "R + %KW0.3.0.12", 1},
        {"%IW0.3.0.5", "<STSource>IF %iw0.3.0.5 THEN Out := &lt;'%IW0.3.0.5';",
         "<STSource>IF R THEN Out := &lt;'R';", 2},
        {"%IW0.3.0.5", "no address here", "no address here", 0},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        EXPECT_EQ(replaceAddressToken(line, c.pattern, "R"), c.count);
        EXPECT_EQ(line, c.expected);
    }
}

struct IndexedCase {
    const char* line;
    bool ignore;
    const char* expected;
};

TEST(AddressTokens, IndexedWords) {
    const IndexedCase cases[] = {
        {"X := %IW0.3.0.5;", false, "X := D[5];"},
        {"X := %IW0.3.0.5.2;", false, "X := D[5].2;"},
        {"X := %IW0.3.0;", false, "X := D[0];"},
        {"X := %iw0.3.0.17 + %IW0.3.0.3;", false, "X := D[17] + D[3];"},
        {"X := %IW0.3.0.1\t2;", false, "X := D[12];"},
        {"X := %IW0.3.0.1\x14"
         "2;",
         false, "X := D[12];"},
        // A tab after the number is no part of it.
        {"X := %IW0.3.0.5\tOR Y;", false, "X := D[5]\tOR Y;"},
        {"<v value=\"'%IW0.3.0.4'\"> %IW0.3.0.2", true, "<v value=\"'%IW0.3.0.4'\"> D[2]"},
        {"<v value=\"'%IW0.3.0.4'\"> %IW0.3.0.2", false, "<v value=\"'D[4]'\"> D[2]"},
    };
    for (const IndexedCase& c : cases) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        replaceIndexedAddress(line, "%IW0.3.0", "D[", c.ignore);
        EXPECT_EQ(line, c.expected);
    }
}

struct ReferenceCase {
    int kw1;
    const char* line;
    const char* expected;
};

TEST(TopologicalReferences, RulesOfTheModule) {
    const ReferenceCase cases[] = {
        {242, "IF %IW0.3.0.244.2 THEN", "IF IBY_Manage_d0_s3.Module.BUS_ERR THEN"},
        {242, "%QW0.3.0.248.0 := TRUE;", "IBY_Manage_d0_s3.Module.SYS_START := TRUE;"},
        {128, "IF %IW0.3.0.244.2 THEN", "IF IBY_DIO_d0_s3.Inputs.IW[244].2 THEN"},
        // The generated type names the words as a module of 242 words numbers them; a reserved
        // bit is the word's bit.
        {128, "x := %IW0.3.0.128.1;", "x := IBY_Manage_d0_s3.Module.Status242.1;"},
        {128, "x := %IW0.3.0.130;", "x := IBY_Manage_d0_s3.Module.Status244;"},
        {128, "x := %IW0.3.0.131;", "x := IBY_Manage_d0_s3.Module.Status245;"},
        {128, "%QW0.3.0.134 := 0;", "IBY_Manage_d0_s3.Module.Command248 := 0;"},
        {128, "%QW0.3.0.139 := 0;", "IBY_Manage_d0_s3.Module.Command253 := 0;"},
        // The words and bits of a module of 128 words from 128 on that no member names are its
        // status and command words, not device data: they stay, for the scan of references
        // left to name. Past the device array's end, its own check names them.
        {128, "x := %IW0.3.0.129.2;", "x := %IW0.3.0.129.2;"},
        {128, "x := %IW0.3.0.131.3 AND %IW0.3.0.132.5;", "x := %IW0.3.0.131.3 AND %IW0.3.0.132.5;"},
        {128, "%QW0.3.0.129 := 0; %QW0.3.0.133.1 := b;", "%QW0.3.0.129 := 0; %QW0.3.0.133.1 := b;"},
        {128, "%QW0.3.0.128.2 := b;", "%QW0.3.0.128.2 := b;"},
        {128, "x := %IW0.3.0.140 + %IW0.3.0.241;", "x := %IW0.3.0.140 + %IW0.3.0.241;"},
        {128, "x := %IW0.3.0.127 + %IW0.3.0.127.15;",
         "x := IBY_DIO_d0_s3.Inputs.IW[127] + IBY_DIO_d0_s3.Inputs.IW[127].15;"},
        {128, "%QW0.3.0.0 := %IW0.3.0.128;",
         "IBY_DIO_d0_s3.Outputs.QW[0] := IBY_Manage_d0_s3.Module.Status242;"},
        {242, "x := %IW0.3.0.129.2 + %IW0.3.0.241;",
         "x := IBY_DIO_d0_s3.Inputs.IW[129].2 + IBY_DIO_d0_s3.Inputs.IW[241];"},
        {242, "x := %IW0.3.0.242.1;", "x := IBY_Manage_d0_s3.Module.Status242.1;"},
        {242, "x := %IW0.3.0.242.12;", "x := IBY_Manage_d0_s3.Module.Status242.12;"},
        {242, "x := %MW0.3.MOD.2.1;", "x := IBY_Manage_d0_s3.Channel.CH_FLT;"},
        {242, "x := %MW0.3.MOD.2.3;", "x := %MW0.3.MOD.2.3;"},
        {242, "x := %MW0.3.MOD.2.10;", "x := IBY_Manage_d0_s3.Channel.BLK_EXT;"},
        {242, "x := %KW0.3.0.1;", "x := 242;"},
        {242, "x := %KW0.3.0.0 + %KW0.3.0.2;", "x := 17 + 7;"},
        {242, "a := %MW0.3.MOD.2.1 OR %MW0.3.MOD.2;",
         "a := IBY_Manage_d0_s3.Channel.CH_FLT OR IBY_Manage_d0_s3.Channel.MOD_FLT;"},
        {242, "IF %I0.3.MOD.ERR OR %i0.3.0.err THEN",
         "IF IBY_Manage_d0_s3.Channel.MOD_ERROR OR IBY_Manage_d0_s3.Channel.MOD_ERROR THEN"},
        {242, "x := %IW0.4.0.5 + %IW1.3.0.5;", "x := %IW0.4.0.5 + %IW1.3.0.5;"},
        {242, "y := %iw0.3.0.5;", "y := IBY_DIO_d0_s3.Inputs.IW[5];"},
        {242, "%QW0.3.0.7.3 := b;", "IBY_DIO_d0_s3.Outputs.QW[7].3 := b;"},
        // Addresses in any letter case, whatever part of the address differs.
        {242, "IF %i0.3.mod.err OR %mw0.3.mod.2.1 THEN",
         "IF IBY_Manage_d0_s3.Channel.MOD_ERROR OR IBY_Manage_d0_s3.Channel.CH_FLT THEN"},
        {242, "x := %qw0.3.0.248.0 + %kw0.3.0.2;", "x := IBY_Manage_d0_s3.Module.SYS_START + 7;"},
        // The rules act in their order: a word's value put before a word the rules take later
        // makes that one part of a longer address, which stays.
        {242, "x := %KW0.3.0.1%KW0.3.0.0;", "x := %KW0.3.0.117;"},
        {242, "x := %KW0.3.0.0%KW0.3.0.1;", "x := 17242;"},
    };
    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(c.line);
        extractor::ModuleContext module;
        module.rack = 0;
        module.slot = 3;
        module.kw0 = 17;
        module.kw1 = c.kw1;
        module.kw2 = 7;
        module.wordCount = c.kw1 == 242 ? 242 : 128;
        const extractor::TopologicalReferences references(module);
        std::string line = c.line;
        extractor::TopologicalReferences::Counts counts;
        references.rewrite(line, false, counts);
        EXPECT_EQ(line, c.expected);
    }
}

// Every member a module word becomes is one the generated module type defines, for either
// configuration: each word and bit of the module's status and command words, B to B + 11.
TEST(TopologicalReferences, ModuleWordsBecomeMembersTheGeneratedTypeDefines) {
    const svc::TemplateDataType type = svc::templateModuleType(extractor::ibyTemplateVariant());
    std::set<std::string> members;
    for (const auto& member : type.members) {
        members.insert(member.name);
    }
    const std::regex written(R"(IBY_Manage_d0_s3\.Module\.([A-Za-z0-9_]+)(\.\d+)?)");
    for (const int words : {128, 242}) {
        extractor::ModuleContext module;
        module.rack = 0;
        module.slot = 3;
        module.kw1 = words;
        module.wordCount = words;
        const extractor::TopologicalReferences references(module);
        for (const char* area : {"%IW", "%QW"}) {
            for (int word = words; word < words + 12; ++word) {
                for (int bit = -1; bit < 16; ++bit) {
                    std::string line = "x := " + std::string(area) + "0.3.0." +
                                       std::to_string(word) +
                                       (bit < 0 ? "" : "." + std::to_string(bit)) + ";";
                    const std::string before = line;
                    extractor::TopologicalReferences::Counts counts;
                    references.rewrite(line, false, counts);
                    std::smatch match;
                    if (!std::regex_search(line, match, written)) {
                        continue;  // a word without a rule: the device's array, or left
                    }
                    EXPECT_EQ(members.count(match[1]), 1u) << before << " -> " << line;
                }
            }
        }
    }
}

// A line of many references costs work in proportion to its length: every character is copied
// a bounded number of times (once per rule that matches on it), not once per reference before
// it. Counted, not timed.
TEST(TopologicalReferences, ALineOfManyReferencesCostsItsLength) {
    extractor::ModuleContext module;
    module.rack = 0;
    module.slot = 3;
    module.kw1 = 242;
    module.wordCount = 242;
    const extractor::TopologicalReferences references(module);
    const std::string piece =
        "%IW0.3.0.5 + %MW0.3.MOD.2.1 + %QW0.3.0.7.2 + %KW0.3.0.1 + %IW0.3.0.244.2 + %I0.3.0.ERR + ";
    const std::string expected =
        "IBY_DIO_d0_s3.Inputs.IW[5] + IBY_Manage_d0_s3.Channel.CH_FLT + "
        "IBY_DIO_d0_s3.Outputs.QW[7].2 + 242 + IBY_Manage_d0_s3.Module.BUS_ERR + "
        "IBY_Manage_d0_s3.Channel.MOD_ERROR + ";
    constexpr int pieces = 20000;  // 120 000 references
    std::string line;
    std::string want;
    for (int i = 0; i < pieces; ++i) {
        line += piece;
        want += expected;
    }
    const std::size_t before = extractor::rewrittenCharacters();
    extractor::TopologicalReferences::Counts counts;
    references.rewrite(line, true, counts);
    const std::size_t work = extractor::rewrittenCharacters() - before;
    EXPECT_EQ(line, want);
    EXPECT_EQ(counts.ioddt, 4 * pieces);
    EXPECT_EQ(counts.direct, 2 * pieces);
    // Six rules match, each rebuilding the line and its upper-case form once.
    EXPECT_LE(work, 2 * 6 * want.size());
}

}  // namespace
