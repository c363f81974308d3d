#pragma once

// Explicit exchanges the converted project still makes on the module's IODDT variables:
// READ_STS, WRITE_CMD and the parameter functions called in structured text, or drawn as blocks
// in a diagram or rung, on a variable the conversion retyped from the module's IODDT to the
// generated channel or module type. The generated types have no exchange behind them: their
// status comes from the generated management variable. Each such call is named, so the user is
// not told "Success" over a call that no longer reads the module.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace extractor {

struct LeftExplicitExchange {
    long lineNumber = 0;   // the line of the project file that holds it
    std::string function;  // "READ_STS", ...
    std::string variable;  // the IODDT variable, as declared
    std::string where;     // the section or DFB that holds it
};

class ExplicitExchangeScan {
  public:
    // `variables`: the names of the module's IODDT variables the conversion retyped.
    explicit ExplicitExchangeScan(const std::vector<std::string>& variables);

    // Reads the next line (numbered from 1 by the caller); the exchanges found on it.
    std::vector<LeftExplicitExchange> line(std::string_view text, long lineNumber);

  private:
    // The IODDT variable the text names as a whole identifier; empty for none.
    std::string variableIn(std::string_view upper) const;

    std::set<std::string> upperNames_;
    std::vector<std::string> names_;
    std::string where_;
    // A call, and where its arguments go on over the next lines, as the FFB input assistant
    // writes one.
    struct OpenCall {
        std::string function;
        long lineNumber = 0;
        std::string where;
        int linesRead = 0;
    };
    // Names the call when the argument text read from `upper` at `from` holds one of the
    // variables; true when the arguments end on this text (at ")" or ";", comments passed over).
    bool readArguments(std::string_view upper, std::size_t from, const OpenCall& call,
                       std::vector<LeftExplicitExchange>& found);

    std::vector<OpenCall> open_;
    std::string drawn_;        // the function of the block element being read; empty outside one
    long drawnLine_ = 0;       // where that element starts
    bool drawnNamed_ = false;  // the element was named already
};

}  // namespace extractor
