/*
 * Builds reply PDUs and wraps them in the three framings, so tests can compare what a master sends
 * or feed it answers. RTU appends the CRC, ASCII writes upper-case hex between ":" and CR LF with
 * the LRC last, and TCP adds the 6-byte header before the PDU.
 */
#include "tests/modbus_transport/connection_helpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "modbus/crc16.h"

std::vector<uint8_t> RegisterReply(uint8_t unit, uint8_t function,
                                   const std::vector<uint16_t>& values) {
    // The byte count is two per register, followed by each value high byte first.
    std::vector<uint8_t> pdu{unit, function, static_cast<uint8_t>(2 * values.size())};
    for (uint16_t value : values) {
        pdu.push_back(static_cast<uint8_t>(value >> 8));
        pdu.push_back(static_cast<uint8_t>(value & 0xFF));
    }
    return pdu;
}

std::vector<uint8_t> RtuFrame(std::vector<uint8_t> pdu) {
    const uint16_t crc = ModbusCrc16(pdu.data(), pdu.size());
    // The CRC goes on the wire low byte first.
    pdu.push_back(static_cast<uint8_t>(crc & 0xFF));
    pdu.push_back(static_cast<uint8_t>(crc >> 8));
    return pdu;
}

std::vector<uint8_t> AsciiFrame(const std::vector<uint8_t>& pdu) {
    std::string text = ":";
    char digits[3];
    for (uint8_t byte : pdu) {
        // Three chars hold two hex digits and snprintf's terminating NUL.
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += digits;
    }
    std::snprintf(digits, sizeof digits, "%02X", ModbusLrc(pdu.data(), pdu.size()));
    text += digits;
    text += "\r\n";
    return Text(text.c_str());
}

std::vector<uint8_t> TcpFrame(uint16_t transaction, const std::vector<uint8_t>& pdu) {
    // Sized once and filled in place (GCC 12 at -O3 warns falsely on appending to a short
    // header, GCC bug 107852).
    std::vector<uint8_t> frame(6 + pdu.size());
    frame[0] = static_cast<uint8_t>(transaction >> 8);
    frame[1] = static_cast<uint8_t>(transaction & 0xFF);
    // Bytes 2 and 3 stay zero from the sized constructor. The length counts the whole PDU, unit
    // byte included.
    frame[4] = static_cast<uint8_t>(pdu.size() >> 8);
    frame[5] = static_cast<uint8_t>(pdu.size() & 0xFF);
    std::copy(pdu.begin(), pdu.end(), frame.begin() + 6);
    return frame;
}

std::vector<uint8_t> Concat(std::vector<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<uint8_t> Text(const char* text) {
    // Stops at the first NUL, so frames with a NUL inside are built with Concat.
    return std::vector<uint8_t>(text, text + std::strlen(text));
}
