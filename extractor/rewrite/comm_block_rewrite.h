#pragma once

// The communication block rewrite: a SEND_REQ, READ_VAR or WRITE_VAR call addressed to the
// converted module becomes a call of the generated block that replaces it, with the node
// number in place of the ADDR(...) expression and the IP placeholder text that names the
// module; a call with a dynamic address becomes a call of the block's "_DYNAMIC" form. Every
// call of the block on the line is rewritten; nothing but the call's own text changes.

#include <string>
#include <string_view>

#include "extractor/loop/module_context.h"
#include "extractor/project/code_references.h"
#include "extractor/project/comm_instances.h"
#include "extractor/project/conversion_counters.h"
#include "extractor/project/line_files.h"
#include "extractor/rewrite/comm_address.h"

namespace extractor {

// The IP placeholder of a static call's block: "'IBYSENDREQIPd" + r + "_s" + s + "'" and the
// READ_VAR and WRITE_VAR forms.
std::string ipPlaceholder(CommBlock block, const ModuleContext& module);

// Where the call stands and what its instances are numbered by.
struct CommRewriteContext {
    const ModuleContext& module;
    int language = 0;            // 1 structured text, 2 ladder; others are left alone here
    bool dfbArea = false;        // the line belongs to a DFB
    KindCounts& sectionNumbers;  // last instance number per kind in program sections
    KindCounts& dfbNumbers;      // last instance number per kind in the current DFB
    ConversionCounters& counters;
    LineSink results;        // warnings
    std::string_view where;  // the current section or DFB, for the warnings
};

// The line, as read, with every call of `block` rewritten.
std::string rewriteCommBlocks(std::string line, CommBlock block, CommRewriteContext& context);

// The line as the project file holds it, with every call of the three blocks rewritten. In
// structured text the calls are read with the line's character references read (`references`
// holds the reading, its buffers kept from line to line), and each rewritten call is written
// back escaped as the export escapes element text; the rest of the line keeps its bytes. A
// ladder line's calls are read as written.
std::string rewriteCommCalls(std::string line, CommRewriteContext& context,
                             CodeReferences& references);

}  // namespace extractor
