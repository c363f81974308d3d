#include "extractor/passes/comm_call_census.h"

#include <algorithm>

#include "extractor/project/call_gathering.h"
#include "extractor/project/comm_calls.h"
#include "extractor/project/line_text.h"

namespace extractor {

namespace {

struct CensusLabels {
    std::string_view inDfb;
    std::string_view inSection;
};

// The labels of the census lines by kind, as the support desk knows them.
constexpr CensusLabels labels[instanceKindCount] = {
    {" (static1) dfb_send_req_count(", " (static2) sec_Send_Req_Instance("},
    {" (dynamic3) dfb_send_req_count(", " (dynamic4) sec_Send_Req_Instance("},
    {" (static5) dfb_Read_Var_count(", " (static6) sec_Read_Var_Instance("},
    {" (dynamic7) dfb_read_var_count(", " (dynamic8) sec_read_var_count("},
    {" (static9) dfb_write_var_count(", " (static10) sec_WRITE_VAR_Instance("},
    {" (dynamic11) dfb_write_var_count(", " (dynamic12) sec_write_var_count("},
};

}  // namespace

int CommCallCensus::dfbNumber(std::string_view name) const {
    int number = 0;
    for (std::size_t k = 0; k < dfbs.size(); ++k) {
        if (dfbs[k].name == name) {
            number = static_cast<int>(k) + 1;
        }
    }
    return number;
}

void CensusPass::line(std::string_view text, int lines) {
    lineNumber_ += lines;
    // The tags below all start with "<": a line of code without one is passed by at once.
    const bool markup = text.find('<') != std::string_view::npos;
    // A line that starts inside a comment counts only the calls behind its "*)", alone, as the
    // rewrite reads it.
    const std::size_t codeStart = comments_.codeStart(text);
    if (markup) {
        if (holds(text, "<identProgram") && opensTag(text, "identProgram")) {
            inDfb_ = false;
            census_.sectionNames.emplace_back(namedAttribute(text, "name"));
        }
        if (holds(text, "<FBSource") && attributeSpan(text, "nameOfFBType")) {
            inDfb_ = true;
            insideFbSource_ = true;
            census_.dfbs.push_back(
                CensusDfb{std::string(namedAttribute(text, "nameOfFBType")), {}});
        }
        if (holds(text, "</FBSource")) {
            insideFbSource_ = false;
            blockDiagram_ = false;
        }
        if (holds(text, "<FBDSource")) {
            blockDiagram_ = true;
        } else if (holds(text, "<STSource") || holds(text, "<LDSource") ||
                   holds(text, "<ILSource") || holds(text, "<program>")) {
            blockDiagram_ = false;
        }
        // Structured text and instruction list have comments; the other languages and the
        // markup between sections do not.
        if (text.find("Source") == std::string_view::npos) {
            // no source starts or ends here
        } else if (holds(text, "<STSource") || holds(text, "<ILSource")) {
            comments_.startSection(text);
        } else if (holds(text, "</FBSource") || holds(text, "<LDSource") ||
                   holds(text, "<FBDSource") ||
                   (comments_.inComment() &&
                    (holds(text, "</STSource") || holds(text, "</ILSource")))) {
            // As the conversion loop ends them: a comment never closed ends with its section.
            comments_.endSection();
        }
        if (holds(text, "<variables") && namedAttribute(text, "name").substr(0, 4) == "IBY_") {
            noteDeclaredInstance(text);
        }
    }
    // A block drawn in a diagram or a ladder rung by its type alone names its address on a
    // pin line of its own; only a block wired to ADDR(...) is replaced, as a static call.
    if (typedBlock_) {
        if (holds(upperCase(text), "ADDR")) {
            countCall(instanceKindOf(*typedBlock_, false));
            typedBlock_.reset();
        } else if (holds(text, "</FFBBlock>") || holds(text, "</FBDSource") ||
                   holds(text, "</LDSource")) {
            typedBlock_.reset();
        }
    } else if (const auto typed = markup ? findTypedCommBlock(text) : std::nullopt) {
        // Read as the rewrite reads it: a one-line element has no pins to replace.
        if (!holds(text, "</FFBBlock>")) {
            typedBlock_ = typed->block;
        }
        return;
    }
    // A call needs its bracket; most lines of a project have none. A call over several lines
    // is counted once its lines are gathered, as the rewrite gathers them.
    if (!gathering_.gathering() &&
        (text.find('(') == std::string_view::npos || !mayNameCommBlock(text))) {
        return;
    }
    if (codeStart != 0 && !gathering_.gathering()) {
        if (codeStart < text.size()) {
            countCalls(text.substr(codeStart));
        }
        return;
    }
    for (const std::string& unit : gathering_.feed(std::string(text))) {
        countCalls(unit);
    }
}

void CensusPass::countCalls(std::string_view text) {
    if (text.find('(') == std::string_view::npos || !mayNameCommBlock(text) ||
        holds(text, "EFSource")) {
        return;
    }
    // Read as the rewrite reads it, its character references read.
    if (text.find('&') != std::string_view::npos && references_.read(text)) {
        text = references_.text();
    }
    const std::string upper = upperCase(text);
    for (CommBlock block : {CommBlock::SendReq, CommBlock::ReadVar, CommBlock::WriteVar}) {
        for (auto call = findCommCall(upper, block); call;
             call = findCommCall(upper, block, call->end)) {
            // A block-diagram block names its address on a pin line of its own; only a block
            // wired to ADDR(...) is replaced, as a static call.
            countCall(instanceKindOf(block, call->dynamic && !blockDiagram_));
        }
    }
}

void CensusPass::noteDeclaredInstance(std::string_view text) {
    const std::string_view name = namedAttribute(text, "name");
    const std::string_view type = namedAttribute(text, "typeName");
    for (InstanceKind kind : allInstanceKinds) {
        const std::string_view typeName = instanceTypeName(kind);
        if (type != typeName || name.size() <= typeName.size() + 1 ||
            name.substr(0, typeName.size()) != typeName || name[typeName.size()] != '_') {
            continue;
        }
        const std::string_view number = name.substr(typeName.size() + 1);
        if (number.find_first_not_of("0123456789") != std::string_view::npos) {
            continue;
        }
        int& declared = insideFbSource_ && !census_.dfbs.empty()
                            ? census_.dfbs.back().declared[kindIndex(kind)]
                            : census_.sectionDeclared[kindIndex(kind)];
        declared = std::max(declared, static_cast<int>(leadingNumber(number)));
    }
}

void CensusPass::countCall(InstanceKind kind) {
    const int k = kindIndex(kind);
    std::string entry;
    if (inDfb_) {
        CensusDfb& dfb = census_.dfbs.back();
        ++dfb.calls[k];
        entry = "DFB: " + dfb.name + std::string(labels[k].inDfb) +
                decimal(static_cast<long long>(census_.dfbs.size())) +
                ") =  " + decimal(dfb.calls[k]);
    } else {
        std::vector<int>& calls = census_.sectionCalls[k];
        calls.push_back(census_.sectionCount());
        entry = "Section: " + census_.sectionNames.back() + std::string(labels[k].inSection) +
                decimal(static_cast<long long>(calls.size())) +
                ") =  " + decimal(census_.sectionCount());
    }
    entry += "  line = " + decimal(lineNumber_);
    censusFile_(entry);
}

}  // namespace extractor
