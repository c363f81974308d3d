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
//  - a SEND_REQ, READ_VAR or WRITE_VAR block drawn in a diagram or a ladder rung whose ADR pin
//    is fed by no ADDR of a string constant (a variable, a link from an ADDR block): the
//    diagram rewrite converts only a block whose pin names the module in a constant.
// A call's arguments are read up to its closing bracket or ";" over the following lines. Only
// code is read for calls: a call's name inside a tag (an initial value, say), a comment or a
// string constant is text, not a call.

#include <optional>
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
    void findCalls(std::string_view text, std::string_view upper, long lineNumber);
    // True when the line's text at `at` is code: outside tags, comments and string constants.
    bool codeAt(std::string_view text, std::size_t at) const;
    // Notes where a comment opened on this line goes on past its end.
    void followComments(std::string_view text);
    void followTags(std::string_view text);
    void readDrawnBlock(std::string_view text, long lineNumber, std::vector<LeftCommCall>& found);
    // Names the open calls whose arguments have ended (or can be read no further).
    void settle(std::vector<LeftCommCall>& found, bool atEnd);

    struct OpenCall {
        std::string name;
        long lineNumber = 0;
        std::string where;
        std::string arguments;  // read so far, upper case, from the bracket on
        int linesRead = 0;
    };

    // A drawn block being read, up to its end.
    struct DrawnBlock {
        std::string name;
        long lineNumber = 0;
        std::string where;
        bool adrPin = false;
        std::string adr;  // what feeds its ADR pin, entities read
    };

    int rack_;
    int slot_;
    std::string where_;
    std::vector<OpenCall> open_;
    std::optional<DrawnBlock> drawn_;
    // A block's start tag wrapped before its type: the line it began on, while it goes on.
    std::optional<long> blockTagLine_;
    bool inComment_ = false;         // a "(*" comment goes on from an earlier line
    bool inTag_ = false;             // so does a start tag (its attributes hold text, not code)
    bool inCommentElement_ = false;  // so does a <comment> element's text
};

}  // namespace extractor
