#pragma once

// A communication call spread over several lines of structured text, as the FFB input
// assistant writes one (a parameter a line): its lines are gathered until the call's bracket
// closes, and handled as one text joined by CR LF, so the census and the rewrite read the whole
// call. Lines of markup ("<") end the gathering, as does a ";" before the bracket closes or a
// call longer than a bound; the lines held then come back one by one, as they were.

#include <string>
#include <vector>

#include "extractor/project/code_references.h"

namespace extractor {

class CallGathering {
  public:
    // The texts to handle now, in order: the line itself; nothing while a call is gathered; the
    // gathered call once its bracket closes; or the held lines one by one, then this one.
    std::vector<std::string> feed(std::string line);
    // The lines still held (at the end of the code).
    std::vector<std::string> flush();
    bool gathering() const { return !held_.empty(); }

  private:
    std::vector<std::string> held_;
    CodeReferences references_;  // the text read as the rewrite reads it
};

}  // namespace extractor
