#pragma once

// Communication calls the converted project still makes to the module it no longer has. The
// rewrite converts the calls it can read; whatever it could not (a layout it does not know, a
// call it cannot map) is named here, so the user is never told "Success" over a call that would
// address a module the rack no longer holds:
//  - an ADDR('rack.slot...') naming the module's rack and slot, in any letter case, with blanks
//    before its bracket and its quotes written as apostrophes or double quotes, or as their XML
//    entities;
//  - a SEND_REQ, READ_VAR or WRITE_VAR call (blanks before its bracket allowed) whose address
//    argument is no ADDR of a string constant: the rewrite turns every call with an address
//    variable into the block's "_DYNAMIC" form, so one left over was missed, and an address
//    variable, or an ADDR of a variable or named constant, may name the module.
// A call's arguments are read up to its closing bracket or ";" over the following lines.

#include <string>
#include <string_view>
#include <vector>

namespace extractor {

struct LeftCommCall {
    long lineNumber = 0;  // the line of the project file that holds it
    std::string text;     // the ADDR(...) as written, or the name of a call without one
    bool call = false;    // a call whose address is no ADDR(...)
    std::string where;    // the section or DFB that holds it
};

class LeftCommCallScan {
  public:
    LeftCommCallScan(int rack, int slot) : rack_(rack), slot_(slot) {}

    // Reads the next line (numbered from 1 by the caller); the calls found up to now, in order.
    std::vector<LeftCommCall> line(std::string_view text, long lineNumber);
    // The calls still open at the end of the file.
    std::vector<LeftCommCall> finish();

  private:
    void findAddresses(std::string_view text, long lineNumber, std::vector<LeftCommCall>& found);
    void findCalls(std::string_view upper, long lineNumber);
    // Names the open calls whose arguments have ended (or can be read no further).
    void settle(std::vector<LeftCommCall>& found, bool atEnd);

    struct OpenCall {
        std::string name;
        long lineNumber = 0;
        std::string where;
        std::string arguments;  // read so far, upper case, from the bracket on
        int linesRead = 0;
    };

    int rack_;
    int slot_;
    std::string where_;
    std::vector<OpenCall> open_;
};

}  // namespace extractor
