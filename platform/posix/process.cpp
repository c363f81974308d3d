/*
 * Running a command here only records its quoted line and returns a default-constructed outcome.
 */
#include "platform/process.h"

#include "parsers/ui_quote.h"
#include "platform/posix/ui_session.h"

namespace platform {

CommandOutcome RunCommand(const std::string& commandLine) {
    ui::Record("run " + ui::QuoteText(commandLine));
    return CommandOutcome{};
}

}  // namespace platform
