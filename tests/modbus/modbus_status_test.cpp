#include "modbus/modbus_status.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Texts users read in the connection's error box and in vexim's log, and report back when a
// download fails: they must stay spelled as the modules' users know them, misspelling included.
TEST(StatusText, TheTextsUsersReadAreSpelledAsTheyKnowThem) {
    const struct {
        int32_t status;
        const char* text;
    } rows[] = {
        {kModbusIllegalDataAddress, "Illegal Data Address"},
        {kModbusNegativeAcknowledge, "Negitive Acknowledgement"},
        {kModbusTimedOut, "Modbus Timed Out"},
        {kModbusInvalidResponse, "Invalid Response"},
        {12, "Modbus Error 12"},
    };
    for (const auto& row : rows) {
        EXPECT_STREQ(ModbusStatusText(row.status), row.text) << "status " << row.status;
    }
}

// Every status a request can complete with whose text the core shows has one: the exception
// codes 1 to 12 and the master's own 16 to 20 and 32 to 37. A send failure (38, 39) keeps the
// stream's own text instead, so it has none.
TEST(StatusText, EveryStatusThatIsShownHasAText) {
    for (int32_t status = 0; status < kModbusStatusTextCount; ++status) {
        const bool shown = status <= 12 || (status >= kModbusQueueFull && status <= 20) ||
                           (status >= kModbusNoConnection && status <= kModbusGeneralFault);
        const std::string text = ModbusStatusText(status);
        if (shown) {
            EXPECT_FALSE(text.empty()) << "status " << status << " has no text";
        } else {
            EXPECT_EQ(text, "") << "status " << status;
        }
    }
}

TEST(StatusText, StatusesOutsideTheTableHaveNoText) {
    for (const int32_t status : {-1, kModbusStatusTextCount, 255, 256, INT32_MIN, INT32_MAX}) {
        EXPECT_STREQ(ModbusStatusText(status), "") << "status " << status;
    }
}

}  // namespace
