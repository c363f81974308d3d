/*
 * Tests SlaveSession against a default module, mostly with one write-single-register request for
 * unit 1. The first three tests check each fault kind's exact reply bytes and whether the module
 * changed, how request numbers and times limit a delay and a split, and the log line format and
 * unit filter. The FaultPlan tests drive parseFaultRule and takeFault directly: rejected rule
 * texts, the from, field and after selectors, and rules that all see each request.
 */
#include "slave_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "scratch_folder.h"
#include "slave_framing.h"

namespace krtsim {
namespace {

using Bytes = std::vector<uint8_t>;

// Unit 1, code 6, register 32, value 0.
const Bytes kWriteRun{1, 6, 0, 32, 0, 0};  // stops both channels

// An empty text means no fault; the parse result is used without a check, so every non-empty text
// passed here must parse.
RunConfig configWith(const std::string& fault) {
    RunConfig config;
    std::string error;
    if (!fault.empty())
        config.faults.push_back(*parseFaultRule(fault, error));
    return config;
}

TEST(SlaveSession, InjectsEachFaultIntoTheReply) {
    struct Case {
        const char* fault;
        ServerMode framing;
        std::optional<Bytes> bytes;  // nothing: no reply
        bool carriedOut;
    };
    auto rtu = [](Bytes pdu) { return rtuFrame(pdu); };
    Bytes badCrc = rtuFrame(kWriteRun);
    badCrc.back() ^= 0x5A;
    Bytes badLrc = asciiFrame(kWriteRun);  // ":0106002000 00D9" with a wrong LRC digit
    badLrc[badLrc.size() - 3] = badLrc[badLrc.size() - 3] == '0' ? '1' : '0';
    // Two cases expect a normal reply despite a rule: fc=3 does not match a code 6 request, and
    // req=2 does not match the first request.
    const Case cases[] = {
        {"", ServerMode::Rtu, rtu(kWriteRun), true},
        {"req=1,do=drop", ServerMode::Rtu, std::nullopt, false},
        {"req=1,do=noreply", ServerMode::Rtu, std::nullopt, true},
        {"fc=6,do=exception,code=6", ServerMode::Rtu, rtu({1, 0x86, 6}), false},
        {"fc=6,do=wrongfc", ServerMode::Rtu, rtu({1, 3, 0}), true},
        {"fc=6,do=badecho", ServerMode::Rtu, rtu({1, 6, 0, 32, 0, 1}), true},
        {"fc=6,do=short", ServerMode::Rtu, rtu({1, 6, 0, 32, 0}), true},
        {"fc=6,do=badcheck", ServerMode::Rtu, badCrc, true},
        {"fc=6,do=badcheck", ServerMode::Ascii, badLrc, true},
        {"fc=6,do=badcheck", ServerMode::Tcp, tcpFrame(9, kWriteRun, 1), true},
        {"fc=3,do=drop", ServerMode::Tcp, tcpFrame(9, kWriteRun), true},
        {"fc=6,do=fake", ServerMode::Rtu, rtu(kWriteRun), false},
        // Done, then refused: a gateway that gave up waiting, a module that failed part-way.
        {"fc=6,do=doneexception,code=11", ServerMode::Tcp, tcpFrame(9, {1, 0x86, 11}), true},
        {"fc=6,do=doneexception,code=4", ServerMode::Rtu, rtu({1, 0x86, 4}), true},
        {"req=2,do=drop", ServerMode::Tcp, tcpFrame(9, kWriteRun), true},
    };
    for (const auto& c : cases) {
        KrtModule module{ModuleConfig{}};
        SlaveSession session(module, configWith(c.fault));
        auto reply = session.onRequest(kWriteRun, c.framing, 9);
        ASSERT_EQ(reply.has_value(), c.bytes.has_value()) << c.fault;
        if (reply) {
            EXPECT_EQ(reply->bytes, *c.bytes) << c.fault;
        }
        // The module counts as changed when channel 1's status word reads 0x8000 and register 32
        // is gone from the holding snapshot.
        EXPECT_EQ(module.statusWord(1) == 0x8000 && module.holdingSnapshot().count(32) == 0,
                  c.carriedOut)
            << c.fault;
    }
}

TEST(SlaveSession, DelaysAndSplitsOnlyTheRepliesChosen) {
    KrtModule module{ModuleConfig{}};
    // sub=0x10 matches the space-size read 0x11 but not the base read 0x71, since only the high
    // nibble counts.
    RunConfig config = configWith("fc=66,sub=0x10,do=late,ms=250,times=2");
    std::string error;
    config.faults.push_back(*parseFaultRule("req=4,do=split", error));
    SlaveSession session(module, config);
    const Bytes spaceSize{1, 0x42, 0x11}, bases{1, 0x42, 0x71};
    // Request 1 is the base read, so no delay; requests 2 and 3 use up times=2.
    EXPECT_EQ(session.onRequest(bases, ServerMode::Rtu)->delayMs, 0);
    EXPECT_EQ(session.onRequest(spaceSize, ServerMode::Rtu)->delayMs, 250);
    EXPECT_EQ(session.onRequest(spaceSize, ServerMode::Rtu)->delayMs, 250);
    // Request 4 is no longer delayed, but the req=4 rule splits it; request 5 is not split, since
    // a request rule fires once.
    auto fourth = session.onRequest(spaceSize, ServerMode::Rtu);
    EXPECT_EQ(fourth->delayMs, 0) << "times=2 is used up";
    EXPECT_TRUE(fourth->oneByteAtATime);
    EXPECT_FALSE(session.onRequest(spaceSize, ServerMode::Rtu)->oneByteAtATime);
}

TEST(SlaveSession, LogsEveryRequestAndIgnoresOtherUnits) {
    const test_common::ScratchFolder folder("krtsim-session");
    const std::string path = (folder / "requests.log").string();
    KrtModule module{ModuleConfig{}};
    RunConfig config = configWith("req=2,do=noreply");
    config.logPath = path;
    config.unit = 1;
    {
        SlaveSession session(module, config);
        // 0x1F, 0xFB is the start 8187 that appears in the log line.
        EXPECT_TRUE(session.onRequest({1, 3, 0x1F, 0xFB, 0, 1}, ServerMode::Rtu));
        EXPECT_FALSE(session.onRequest(kWriteRun, ServerMode::Rtu));
        EXPECT_FALSE(session.onRequest({2, 6, 0, 32, 0, 0}, ServerMode::Rtu));
        EXPECT_TRUE(session.onRequest({1, 3, 0x1F, 0xFB, 0, 0}, ServerMode::Rtu));
        EXPECT_EQ(session.requestCount(), 4);
    }
    // The session was destroyed at the closing brace above, which closed the log before it is read
    // here.
    std::ifstream log(path);
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str(),
              "1 fc=3 unit=1 start=8187 count=1 result=ok\n"
              "2 fc=6 unit=1 addr=32 value=0 result=ok fault=noreply\n"
              "3 fc=6 unit=2 addr=32 value=0 result=ignored\n"
              "4 fc=3 unit=1 start=8187 count=0 result=exception:3\n");
}

TEST(FaultPlan, RejectsIncompleteRules) {
    std::string error;
    // Refused: no action, no selector, an unknown action, a non-numeric request number, and an
    // option late does not take.
    for (const char* text :
         {"do=noreply", "req=1", "req=1,do=explode", "req=x,do=drop", "fc=3,do=late,wait=5"})
        EXPECT_FALSE(parseFaultRule(text, error)) << text;
    auto rule = parseFaultRule("fc=0x42,sub=0x25,do=exception,code=4", error);
    ASSERT_TRUE(rule);
    // The sub-command keeps only its high nibble, so 0x25 is stored as 0x20.
    EXPECT_EQ(rule->subCommand, 0x20);
    EXPECT_EQ(rule->times, 0) << "a function-code rule lasts";
    EXPECT_EQ(parseFaultRule("req=3,do=late", error)->times, 1) << "a request rule fires once";
}

// A module that falls silent: every request from the one named on gets the fault, for good.
TEST(FaultPlan, FromARequestOnEveryRequestMatches) {
    std::string error;
    // from=3 matches request 3 and every later one; times 0 means the rule never runs out.
    auto rule = parseFaultRule("from=3,do=drop", error);
    ASSERT_TRUE(rule) << error;
    EXPECT_EQ(rule->times, 0);
    std::vector<FaultRule> rules{*rule};
    EXPECT_FALSE(takeFault(rules, 2, 3, -1));
    for (const int request : {3, 4, 100}) {
        EXPECT_TRUE(takeFault(rules, request, 6, -1)) << request;
    }
    // A selector alone, without do, is refused.
    EXPECT_FALSE(parseFaultRule("from=3", error));
}

// A fault that names its request by what it is: the fields of its log line, and the requests
// that must have come before it, so a retry or a late answer earlier on cannot move it.
TEST(FaultPlan, NamesItsRequestByItsFieldsAndWhatCameBefore) {
    struct Request {
        int fc;
        std::string described;
    };
    const Request stop33{6, "addr=33 value=65280"};
    const Request stop32{6, "addr=32 value=65280"};
    const Request erase{66, "sub=0 ch=1"};
    const Request write0{21, "file=256 record=0 length=1 values=65535"};
    const Request write201{21, "file=256 record=201 length=100 values=1/2"};
    const Request status{4, "start=1 count=1"};
    // Each case runs one rule over a sequence of requests, each described by its code and log
    // fields, and lists which ones get the fault.
    const struct {
        const char* rule;
        std::vector<Request> requests;
        std::vector<bool> faulted;
    } cases[] = {
        {"fc=21,record=201,do=noreply", {write0, write201, write201}, {false, true, true}},
        {"fc=21,record=201,do=noreply,times=1", {write201, write201}, {true, false}},
        // Another request's fields, or a field the request does not carry, match nothing.
        {"addr=32,do=drop", {stop33, erase, stop32}, {false, false, true}},
        // The request that completes the list is not matched itself; the ones after are.
        {"after=fc:6/addr:32,do=drop", {stop33, erase, stop32, erase, status}, {0, 0, 0, 1, 1}},
        {"after=fc:6/addr:32,fc=4,do=noreply", {status, stop32, erase, status}, {0, 0, 0, 1}},
        // In order: an erase before the stop is not the one after it.
        {"after=fc:6/addr:32,after=fc:66/sub:0,do=drop",
         {erase, stop32, write0, erase, write0},
         {0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        std::string error;
        auto rule = parseFaultRule(c.rule, error);
        ASSERT_TRUE(rule) << c.rule << ": " << error;
        std::vector<FaultRule> rules{*rule};
        for (size_t i = 0; i < c.requests.size(); ++i) {
            const Request& r = c.requests[i];
            // Only code 66 requests carry a sub-command here; -1 means none.
            const int sub = r.fc == 66 ? 0 : -1;
            const bool faulted = takeFault(rules, static_cast<int>(i) + 1, r.fc, sub,
                                           requestFields(r.fc, 1, r.described))
                                     .has_value();
            EXPECT_EQ(faulted, c.faulted[i]) << c.rule << ", request " << i + 1;
        }
    }
}

// A rule waiting for the requests it comes after sees each of them, also one that another rule
// took.
TEST(FaultPlan, EveryWaitingRuleSeesEachRequest) {
    // The first rule takes request 1. The second waits for a code 6 request and must still count
    // that one even though another rule used it.
    std::string error;
    std::vector<FaultRule> rules{*parseFaultRule("fc=6,do=exception,code=4,times=1", error),
                                 *parseFaultRule("after=fc:6,fc=3,do=drop", error)};
    const auto first = takeFault(rules, 1, 6, -1, requestFields(6, 1, "addr=32 value=0"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, FaultKind::Exception);
    const auto second = takeFault(rules, 2, 3, -1, requestFields(3, 1, "start=1 count=1"));
    ASSERT_TRUE(second) << "the rule after function code 6 did not see it";
    EXPECT_EQ(second->kind, FaultKind::Drop);
}

TEST(FaultPlan, RejectsSelectorsItCannotRead) {
    std::string error;
    // Refused: an after entry without a colon, a non-numeric value, an unknown field, an empty
    // after list, a non-numeric address and an unknown key.
    for (const char* text : {"after=fc6,do=drop", "after=fc:x,do=drop", "after=colour:3,do=drop",
                             "after=,do=drop", "addr=x,do=drop", "colour=3,do=drop"}) {
        EXPECT_FALSE(parseFaultRule(text, error)) << text;
    }
}

}  // namespace
}  // namespace krtsim
