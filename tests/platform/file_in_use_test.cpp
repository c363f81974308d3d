// A file another program holds open is named as one in use there, with what to do, instead of
// the "Permission denied" a read-only file gets.

#include "platform/file_in_use.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace {

TEST(FileInUse, HeldFileSaysToCloseItWhereOtherReasonsStayTheSystems) {
    const struct {
        int errorNumber;
        std::string message;
    } cases[] = {
        {EBUSY, "the file is in use by another program; close it there and try again"},
        {EACCES, std::generic_category().message(EACCES)},
        {ENOSPC, std::generic_category().message(ENOSPC)},
        {ENOENT, std::generic_category().message(ENOENT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errorNumber);
        const std::error_code reason = platform::ReasonOfErrno(c.errorNumber);
        EXPECT_EQ(reason.message(), c.message);
        // The number a box shows ("Err = 16") stays the system's.
        EXPECT_EQ(reason.value(), c.errorNumber);
    }
    EXPECT_EQ(platform::FileInUseError(), std::errc::device_or_resource_busy);
}

}  // namespace
