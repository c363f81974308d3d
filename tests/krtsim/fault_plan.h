#pragma once

// Faults injected into the simulator's replies, chosen by request number, function code, or the
// request itself: the fields its log line carries, and the requests that came before it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace krtsim {

enum class FaultKind {
    Drop,       // the request is lost: not carried out, no reply
    NoReply,    // carried out, reply withheld
    Late,       // reply sent after delayMs
    Hold,       // reply sent when the simulator is told to release it (SIGUSR2)
    Exception,  // refused with exception code, not carried out
    // Carried out, then answered with the exception code: a module that fails part-way (4), a
    // gateway whose own time-out ran out while the module worked (11).
    DoneException,
    Fake,      // answered as carried out, and not carried out (a memory-protected module)
    WrongFc,   // an empty read reply under another function code
    BadEcho,   // the reply's last byte altered
    BadCheck,  // RTU CRC or ASCII LRC wrong; TCP protocol identifier 1
    Short,     // the reply's last PDU byte left out, the frame built round what remains
    Split,     // the reply written one byte at a time
};

// A request as its log line names it: "fc", "unit" and the fields of describeRequest ("addr",
// "ch", "record", ...), each with its number.
using RequestFields = std::map<std::string, long>;
// Fields a request must carry, each with the value it must have.
using FieldSelector = std::vector<std::pair<std::string, long>>;

struct FaultRule {
    int request = -1;       // request number (from 1), or -1
    int fromRequest = -1;   // every request from this number on, or -1
    int functionCode = -1;  // function code, or -1
    int subCommand = -1;    // 0x42 sub-command (high nibble), or -1
    FaultKind kind = FaultKind::NoReply;
    int exceptionCode = 4;
    int delayMs = 1000;
    int times = 0;  // matches that get the fault; 0 = every match
    int used = 0;
    FieldSelector fields;  // "addr=32,value=65280": the request carries these
    // "after=fc:6/addr:32": requests that must have come, in this order, before one can match;
    // the one that completes the list is not matched itself.
    std::vector<FieldSelector> after;
    size_t afterMet = 0;
};

// The fields of a request's log line: its function code, unit and describeRequest's text.
RequestFields requestFields(int functionCode, int unit, const std::string& described);

// "req=5,do=noreply" / "fc=3,do=exception,code=2,times=1" / "fc=0x42,sub=0x20,do=late,ms=500" /
// "from=12,do=drop" (the module falls silent at request 12) /
// "fc=21,record=201,do=noreply" / "after=fc:6/addr:32,fc=4,do=noreply" (the status readings after
// the stop written to register 32) / "after=fc:6/addr:32,after=fc:66/sub:0,do=drop" (silent from
// the request after the first erase that follows that stop)
std::optional<FaultRule> parseFaultRule(const std::string& text, std::string& error);
const char* faultKindName(FaultKind kind);

// The first rule that matches this request, counted as used; nothing when none does.
// Every rule still waiting for the requests it comes after takes note of this one.
std::optional<FaultRule> takeFault(std::vector<FaultRule>& rules, int request, int functionCode,
                                   int subCommand, const RequestFields& fields = {});

}  // namespace krtsim
