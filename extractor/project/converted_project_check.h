#pragma once

// The converted project read back before the conversion says "Success": its elements nest and
// close as XML requires (a generated line inside another element's start tag, an element left
// open or closed by the wrong end tag, would keep Control Expert from importing it), and every
// name the conversion's own lines use is declared where they use it: the instances of the
// replacement blocks and the module's variables (every "IBY_" name in code or as a drawn block's
// instance), in a DFB among the DFB's own variables; and every variable the generated IN and OUT
// sections assign, in the data block. Names are compared in any letter case, as Control Expert
// compares them. Lines without markup or code cost a search for "<".

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace extractor {

struct ProjectCheckProblem {
    long lineNumber = 0;     // of the converted project file
    std::string where;       // "section 'Main'", "DFB 'Pump_Ctrl'", "the data block", ...
    std::string text;        // what is wrong
    bool structure = false;  // the elements do not nest (as opposed to a name not declared)
};

class ConvertedProjectCheck {
  public:
    // `generatedSections`: the sections whose every variable is the conversion's to declare.
    explicit ConvertedProjectCheck(std::vector<std::string> generatedSections = {});

    // The next line, or a start tag gathered over lines, numbered by its first line.
    void line(std::string_view text, long lineNumber);
    // The first problem of the file, if any, once every line is read.
    std::optional<ProjectCheckProblem> finish();

  private:
    enum class Markup { Text, StartTag, EndTag, Comment, CData, Other };
    struct Use {
        std::string name;   // as written
        std::string upper;  // as compared
        std::string where;
        long lineNumber = 0;
        bool ownScopeOnly = false;  // a call or drawn instance in a DFB: the DFB declares it
    };

    void problem(std::string text, bool structure);
    void startTagEnded(std::string_view tag, bool empty);
    void endTagEnded(std::string_view name);
    void code(std::string_view text);
    void use(std::string_view name, bool ownScopeOnly);
    std::string where() const;
    bool declared(const Use& use, bool inDfb) const;

    std::vector<std::string> generatedSections_;
    std::optional<ProjectCheckProblem> problem_;
    long lineNumber_ = 0;

    Markup markup_ = Markup::Text;
    char quote_ = 0;                 // inside a quoted value of a start tag
    std::string tagText_;            // a start tag, or an end tag's name, read over several lines
    std::vector<std::string> open_;  // the elements open, outermost first
    bool inCode_ = false;            // the innermost is a structured-text or list source
    bool rootSeen_ = false;

    // Code: structured text or instruction list, its comments and string constants.
    bool inComment_ = false;
    char stringQuote_ = 0;

    std::string section_;  // the section or DFB being read
    bool inDfb_ = false;
    bool generatedSection_ = false;
    std::unordered_set<std::string> globals_;    // declared in the data blocks
    std::unordered_set<std::string> dfbLocals_;  // declared by the DFB being read
    std::vector<Use> dfbUses_;                   // in the DFB being read, ahead of its end
    std::vector<Use> globalUses_;                // resolved against the data blocks at the end
    // The names whose first use is noted already: calls and other names in the DFB being read,
    // names outside the DFBs.
    std::unordered_set<std::string> dfbCallsSeen_, dfbNamesSeen_, globalNamesSeen_;
    struct RecentNames {
        std::string names[2];  // as written
        int next = 0;          // the one to replace next
    };
    RecentNames dfbCallsRecent_, dfbNamesRecent_, globalNamesRecent_;
    std::string upper_;  // the name being looked up, in upper case
};

}  // namespace extractor
