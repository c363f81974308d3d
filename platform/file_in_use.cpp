#include "platform/file_in_use.h"

#include <cerrno>
#include <string>

namespace platform {

namespace {

class FileInUseCategory final : public std::error_category {
  public:
    const char* name() const noexcept override { return "file in use"; }
    std::string message(int) const override {
        return "the file is in use by another program; close it there and try again";
    }
    // Still a busy resource to a caller that compares with the portable conditions.
    std::error_condition default_error_condition(int) const noexcept override {
        return std::make_error_condition(std::errc::device_or_resource_busy);
    }
};

}  // namespace

std::error_code FileInUseError() {
    static const FileInUseCategory category;
    // The number stays the system's, for a message that shows it ("Err = 16").
    return std::error_code(EBUSY, category);
}

std::error_code ReasonOfErrno(int errorNumber) {
    if (errorNumber == EBUSY) {
        return FileInUseError();
    }
    return std::error_code(errorNumber, std::generic_category());
}

std::string HeldFileAdvice(int errorNumber) {
    return errorNumber == EBUSY ? ": " + FileInUseError().message() : std::string();
}

}  // namespace platform
