#include "extractor/rewrite/comm_block_rewrite.h"

#include "extractor/project/comm_calls.h"
#include "extractor/project/line_text.h"
#include "extractor/rewrite/formal_comm_call.h"
#include "toolshell/replace_all.h"

namespace extractor {

namespace {

std::string_view placeholderWord(CommBlock block) {
    switch (block) {
        case CommBlock::SendReq:
            return "IBYSENDREQIPd";
        case CommBlock::ReadVar:
            return "IBYREADVARIPd";
        case CommBlock::WriteVar:
            return "IBYWRITEVARIPd";
    }
    return {};
}

// Every "'PMS'," of the call removed, whatever its case.
void removePms(std::string& call) {
    for (std::size_t at = upperCase(call).find("'PMS',"); at != std::string::npos;
         at = upperCase(call).find("'PMS',")) {
        call.erase(at, 6);
    }
}

}  // namespace

std::string ipPlaceholder(CommBlock block, const ModuleContext& module) {
    std::string text(1, '\'');
    text += placeholderWord(block);
    text += decimal(module.rack);
    text += "_s";
    text += decimal(module.slot);
    text += '\'';
    return text;
}

namespace {

// A call of the converted module's channel 0, as the rack holds no other.
bool addressesModule(const CommAddress& address, const ModuleContext& module) {
    return address.rack == module.rack && address.slot == module.slot && address.channel == 0;
}

// The call found, rewritten: the generated block's instance and its arguments, numbered and
// counted; none when the call is left as it is.
std::optional<std::string> convertedCall(std::string_view line, const CommCall& found,
                                         CommBlock block, CommRewriteContext& context) {
    const std::string name(commBlockName(block));
    const bool structuredText = context.language == 1;
    // Ladder calls are counted with the main sections; their instances are numbered where
    // they are declared, in the DFB when they stand in one.
    const bool countInDfb = structuredText && context.dfbArea;
    const std::size_t open = found.open;
    const std::size_t end = found.end;
    const bool dynamic = found.dynamic;
    const bool closed = end > open + 1 && line[end - 1] == ')';
    const std::string_view arguments = line.substr(open + 1, end - open - (closed ? 2 : 1));
    const bool formal = hasFormalParameters(arguments);
    if (formal && !closed) {
        // Parameters by name over several lines: left as they are, and named among the
        // references left to the module.
        return std::nullopt;
    }
    std::string call;
    if (!dynamic) {
        if (formal) {
            // Parameters by name go to the generated block's pins by name; the address is
            // the module's when ADR is.
            const std::optional<CommAddress> address = formalAddress(arguments);
            if (!address || !addressesModule(*address, context.module)) {
                return std::nullopt;
            }
            const std::optional<std::string> mapped =
                mapFormalParameters(arguments, block, false, decimal(address->node),
                                    ipPlaceholder(block, context.module));
            if (!mapped) {
                return std::nullopt;
            }
            call = "(" + *mapped + ")";
        } else {
            // The address is the first argument, an ADDR of the module and nothing else.
            const std::string_view first = callArguments(arguments).front();
            const std::optional<AddressArgument> address = readAddressArgument(first);
            if (!address || !addressesModule(address->address, context.module)) {
                return std::nullopt;
            }
            const std::size_t addr =
                static_cast<std::size_t>(first.data() - line.data()) + address->at;
            const std::size_t behind =
                static_cast<std::size_t>(first.data() - line.data()) + address->end;
            call = std::string(line.substr(open, addr - open)) + decimal(address->address.node);
            if (block == CommBlock::SendReq) {
                call += ',';
                call += ipPlaceholder(block, context.module);
            }
            call += line.substr(behind, end - behind);
            if (block != CommBlock::SendReq) {
                if (structuredText) {
                    call = CodeReferences::upperCased(call);
                }
                toolshell::replaceEvery(call, "'PMS'", ipPlaceholder(block, context.module),
                                        toolshell::LetterCase::Ignore);
            }
        }
    } else if (formal) {
        const std::optional<std::string> mapped =
            mapFormalParameters(arguments, block, true, {}, {});
        if (!mapped) {
            return std::nullopt;
        }
        call = "(" + *mapped + ")";
    } else {
        call = std::string(line.substr(open, end - open));
        if (block != CommBlock::SendReq) {
            removePms(call);
        }
    }
    const InstanceKind kind = instanceKindOf(block, dynamic);
    KindCounts& numbers = context.dfbArea ? context.dfbNumbers : context.sectionNumbers;
    const int number = ++numbers[kindIndex(kind)];
    ++(countInDfb ? context.counters.inDfbs : context.counters.inSections)[kindIndex(kind)];
    std::string renamed = std::string(instanceTypeName(kind)) + "_" + decimal(number);
    if (dynamic && context.results) {
        context.results("  WARNING!!!!  Dynamic " + name + " call replaced by " + renamed +
                        " in '" + std::string(context.where) +
                        "': its address array must name the PMEDWL module.");
    }
    return renamed + call;
}

// The first call of any of the three blocks at or after `from`.
std::optional<std::pair<CommBlock, CommCall>> firstCommCall(std::string_view upper,
                                                            std::size_t from) {
    std::optional<std::pair<CommBlock, CommCall>> first;
    for (const CommBlock block : {CommBlock::SendReq, CommBlock::ReadVar, CommBlock::WriteVar}) {
        const std::optional<CommCall> found = findCommCall(upper, block, from);
        if (found && (!first || found->at < first->second.at)) {
            first.emplace(block, *found);
        }
    }
    return first;
}

}  // namespace

std::string rewriteCommBlocks(std::string line, CommBlock block, CommRewriteContext& context) {
    if (context.language != 1 && context.language != 2) {
        return line;
    }
    const std::string upper = upperCase(line);
    // The rewritten line is built piece by piece, so a line of many calls costs its length.
    std::string rewritten;
    std::size_t kept = 0;
    for (std::optional<CommCall> found = findCommCall(upper, block); found;
         found = findCommCall(upper, block, found->end)) {
        const std::optional<std::string> call = convertedCall(line, *found, block, context);
        if (!call) {
            continue;
        }
        rewritten.append(line, kept, found->at - kept);
        rewritten += *call;
        kept = found->end;
    }
    if (kept == 0) {
        return line;
    }
    rewritten.append(line, kept);
    return rewritten;
}

std::string rewriteCommCalls(std::string line, CommRewriteContext& context,
                             CodeReferences& references) {
    if (context.language != 1 || line.find('&') == std::string::npos || !references.read(line)) {
        for (const CommBlock block :
             {CommBlock::SendReq, CommBlock::ReadVar, CommBlock::WriteVar}) {
            line = rewriteCommBlocks(std::move(line), block, context);
        }
        return line;
    }
    const std::string_view read = references.text();
    const std::string upper = upperCase(read);
    std::string rewritten;
    std::size_t kept = 0;  // in the written line
    for (auto found = firstCommCall(upper, 0); found;
         found = firstCommCall(upper, found->second.end)) {
        const std::optional<std::string> call =
            convertedCall(read, found->second, found->first, context);
        if (!call) {
            continue;
        }
        const std::size_t at = references.writtenAt(found->second.at);
        rewritten.append(line, kept, at - kept);
        rewritten += references.escaped(*call);
        kept = references.writtenAt(found->second.end);
    }
    if (kept == 0) {
        return line;
    }
    rewritten.append(line, kept);
    return rewritten;
}

}  // namespace extractor
