// The text of a file the decoders could not use: its number, the file and the run-time error
// number for the support desk, and for a file another program holds open (Excel showing the
// listing) what the user can do about it.

#include "svc/svc_failure_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

TEST(SvcFailureText, HeldFileSaysToCloseItWhereOtherReasonsKeepTheirNumberAlone) {
    const struct {
        int errorNumber;
        std::string text;
    } cases[] = {
        {EBUSY,
         "(15) Unable to write C:\\Plant Data\\Line_LOAD.xst Err = 16: the file is in use by "
         "another program; close it there and try again"},
        {EACCES, "(15) Unable to write C:\\Plant Data\\Line_LOAD.xst Err = 13"},
        {ENOSPC, "(15) Unable to write C:\\Plant Data\\Line_LOAD.xst Err = 28"},
        {ENOENT, "(15) Unable to write C:\\Plant Data\\Line_LOAD.xst Err = 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errorNumber);
        EXPECT_EQ(svc::svcFailureText(15, "Unable to write ", "C:\\Plant Data\\Line_LOAD.xst",
                                      c.errorNumber),
                  c.text);
    }
}

}  // namespace
