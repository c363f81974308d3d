#include "extractor/passes/left_reference_report.h"

#include "extractor/loop/module_context.h"
#include "extractor/project/converted_project_check.h"
#include "extractor/project/declared_name_clashes.h"
#include "extractor/project/left_comm_calls.h"
#include "extractor/project/left_explicit_exchanges.h"
#include "extractor/project/line_text.h"
#include "extractor/project/module_references.h"
#include "extractor/project/start_tag_gathering.h"

namespace extractor {

namespace {

// True when the project file read in has the converted project's `fault` already: elements
// that do not nest, or the same name used where it is not declared.
bool projectFileHasFault(const std::filesystem::path& original, const ProjectCheckProblem& fault) {
    ConvertedProjectCheck check;
    long lineNumber = 0;
    StartTagGathering tags([&](std::string_view line, int lines) {
        check.line(line, ++lineNumber);
        lineNumber += lines - 1;
    });
    int errorNumber = 0;
    forEachLine(
        original, [&](std::string_view line) { tags.line(line); }, errorNumber);
    tags.flush();
    const std::optional<ProjectCheckProblem> problem = check.finish();
    return problem && problem->structure == fault.structure &&
           (fault.structure || (problem->where == fault.where && problem->text == fault.text));
}

}  // namespace

std::optional<ConversionFailure> reportLeftReferences(const LeftReferenceCheck& pass,
                                                      LineWriter& results,
                                                      std::vector<std::string>& notices) {
    LeftReferenceScan scan(pass.rack, pass.slot);
    LeftCommCallScan calls(pass.rack, pass.slot);
    ExplicitExchangeScan exchanges(pass.ioddtVariables);
    DeclaredNameClashes names;
    long lineNumber = 0;
    int left = 0;
    const auto warnCalls = [&](const std::vector<LeftCommCall>& found) {
        for (const LeftCommCall& call : found) {
            const std::string line = "  WARNING!!!!  Line " + decimal(call.lineNumber) +
                                     " of the converted " + pass.entryName;
            results.write(call.call ? line + " holds a " + call.text + " call in '" + call.where +
                                          "' that was not converted: its address may name the "
                                          "removed IBY100."
                                    : line + " still refers to the removed IBY100: " + call.text +
                                          " in '" + call.where + "'");
            // A call whose address is made at run time may name either module: the box counts
            // it once, in the first pass, though both passes leave it.
            if (!call.call || !pass.secondPass) {
                ++left;
            }
        }
    };
    // The generated sections assign the module's variables to the project's.
    ModuleContext module;
    module.rack = pass.rack;
    module.slot = pass.slot;
    ConvertedProjectCheck check({module.name("IBY_IN"), module.name("IBY_OUT")});
    // A start tag wrapped over lines is read whole, under the number of its first line.
    StartTagGathering tags([&](std::string_view line, int lines) {
        ++lineNumber;
        check.line(line, lineNumber);
        for (const std::string& reference : scan.line(line)) {
            results.write("  WARNING!!!!  Line " + decimal(lineNumber) + " of the converted " +
                          pass.entryName + " still refers to the removed IBY100: " + reference);
            ++left;
        }
        warnCalls(calls.line(line, lineNumber));
        names.line(line);
        for (const LeftExplicitExchange& exchange : exchanges.line(line, lineNumber)) {
            results.write("  WARNING!!!!  Line " + decimal(lineNumber) + " of the converted " +
                          pass.entryName + " holds a " + exchange.function + " call in '" +
                          exchange.where + "' on " + exchange.variable +
                          ", the removed IBY100's IODDT: the generated type has no exchange "
                          "behind it; read its status from " +
                          "the generated management variable.");
            ++left;
        }
        lineNumber += lines - 1;
    });
    int errorNumber = 0;
    const bool read = forEachLine(
        pass.converted, [&](std::string_view line) { tags.line(line); }, errorNumber);
    tags.flush();
    warnCalls(calls.finish());
    if (!read) {
        return openFailure(3, pass.convertedText, errorNumber, "OK");
    }
    if (const std::optional<ProjectCheckProblem> problem = check.finish()) {
        if (!projectFileHasFault(pass.original, *problem)) {
            return ConversionFailure{"ERROR: The converted project does not hold together in " +
                                         problem->where + " (line " + decimal(problem->lineNumber) +
                                         " of the converted " + pass.entryName +
                                         "): " + problem->text + "; nothing was converted.",
                                     "ERROR"};
        }
        // The export's own fault: the conversion kept it as it was.
        results.write("  WARNING!!!!  " + pass.originalText + " does not hold together itself (" +
                      problem->where + ": " + problem->text +
                      "); the converted project keeps its fault.");
    }
    // A name declared twice in other letters is reported as a type the project defines
    // itself is: in the results, and in the final box.
    for (const std::vector<std::string>& clash : names.clashes()) {
        std::string others;
        for (std::size_t k = 1; k < clash.size(); ++k) {
            others += (others.empty() ? "" : ", ") + clash[k];
        }
        results.write("  WARNING!!!!  The project declares " + others + " beside the generated " +
                      clash.front() +
                      ": Control Expert takes them for one name in any letter case; rename the "
                      "project's.");
        notices.push_back("WARNING: The project declares " + others + " beside the generated " +
                          clash.front() + ", one name in any letter case; rename the project's.");
    }
    if (left > 0) {
        notices.push_back("WARNING: " + decimal(left) + " reference" + (left == 1 ? "" : "s") +
                          " to the IBY100 in rack " + decimal(pass.rack) + " slot " +
                          decimal(pass.slot) + (left == 1 ? " is" : " are") +
                          " left in the project; the results file names each one (WARNING!!!!).");
    }
    return std::nullopt;
}

}  // namespace extractor
