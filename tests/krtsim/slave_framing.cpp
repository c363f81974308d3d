/*
 * Cuts Modbus requests out of a byte stream for each of the three transports and frames replies
 * for them. Each cutter collects bytes through feed, and repeated calls to next hand back whole
 * request PDUs, starting at the unit byte, without their check bytes or TCP header, until no
 * complete one is left. The RTU cutter finds a frame's end from a per-function-code length table
 * and resynchronises past noise; silence instead takes the whole buffer as one frame. The ASCII
 * cutter scans from colon to CRLF and checks the LRC, and the TCP cutter reads the MBAP length.
 * The three frame builders wrap a reply PDU for sending.
 */
#include "slave_framing.h"

#include <algorithm>
#include <cctype>

namespace krtsim {
namespace {

// A buffer that would grow past this size is emptied first, which drops any partial frame, so
// garbage without frame ends cannot grow without bound.
constexpr size_t kMaxBuffered = 65536;

// Accepts both upper- and lowercase digits; -1 marks any other character.
int hexValue(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

}  // namespace

// Modbus CRC-16 with the reflected polynomial 0xA001 and a start value of 0xFFFF; callers send and
// compare the low byte first.
uint16_t crc16(const uint8_t* bytes, size_t count) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

// Two's complement of the byte sum, so data plus its LRC sums to zero mod 256. Example: 01 06 00
// 20 00 00 sums to 0x27, giving an LRC of 0xD9.
uint8_t lrc(const uint8_t* bytes, size_t count) {
    uint8_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    return static_cast<uint8_t>(-sum);
}

// Returns the request length without the CRC, counting the unit and function bytes: 0 when more
// bytes are needed to tell, and -1 for a code not in the table. Example: for code 16 with a byte
// count of 4 at index 6, the length is 7 + 4 = 11.
int rtuRequestLength(const uint8_t* bytes, size_t available) {
    if (available < 2)
        return 0;
    switch (bytes[1]) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 8:
            return 6;
        case 7:
        case 11:
        case 12:
        case 17:
            return 2;
        case 15:
        case 16:
            // Codes 15 and 16 carry unit, code, address, quantity and then a byte count at index
            // 6.
            return available < 7 ? 0 : 7 + bytes[6];
        case 20:
        case 21:
            return available < 3 ? 0 : 3 + bytes[2];
        case 0x42: {
            if (available < 3)
                return 0;
            // Only the high nibble of the sub-command byte picks the layout; for 0x20 and 0x60,
            // index 7 holds a count of 16-bit words.
            switch (bytes[2] & 0xF0) {
                case 0x00:
                case 0x40:
                case 0x10:
                case 0x70:
                    return 3;
                case 0x30:
                    return 8;
                case 0x20:
                case 0x60:
                    return available < 8 ? 0 : 8 + 2 * bytes[7];
                default:
                    return -1;
            }
        }
        default:
            return -1;
    }
}

// On overflow the old bytes go and the new ones are kept.
void RtuRequestCutter::feed(const uint8_t* bytes, size_t count) {
    if (buffer_.size() + count > kMaxBuffered)
        buffer_.clear();
    buffer_.insert(buffer_.end(), bytes, bytes + count);
}

// Whether a whole frame of a known layout with a sound CRC starts at bytes.
bool RtuRequestCutter::soundFrameAt(size_t at) const {
    // The length is measured from at, and the frame only counts once both CRC bytes after it are
    // present.
    int length = rtuRequestLength(buffer_.data() + at, buffer_.size() - at);
    if (length <= 0 || at + length + 2 > buffer_.size())
        return false;
    uint16_t crc = crc16(buffer_.data() + at, length);
    return buffer_[at + length] == (crc & 0xFF) && buffer_[at + length + 1] == crc >> 8;
}

// A known code with a bad CRC drops one byte and tries again. An unknown code skips ahead to the
// next offset where a whole frame with a sound CRC starts. A length of 0, or too few bytes, waits
// for more input.
std::optional<std::vector<uint8_t>> RtuRequestCutter::next() {
    while (!buffer_.empty()) {
        int length = rtuRequestLength(buffer_.data(), buffer_.size());
        if (length < 0) {  // noise, or an unknown code: a sound frame after it ends the wait
            // Offset 0 is already known not to start a frame, so the search begins at 1.
            size_t at = 1;
            while (at < buffer_.size() && !soundFrameAt(at))
                ++at;
            // When nothing sound is found yet, the buffer stays whole, because a frame still
            // arriving may complete at one of these offsets.
            if (at == buffer_.size())
                return std::nullopt;
            buffer_.erase(buffer_.begin(), buffer_.begin() + at);
            continue;
        }
        if (length == 0)
            return std::nullopt;
        size_t frameLength = static_cast<size_t>(length) + 2;
        if (buffer_.size() < frameLength)
            return std::nullopt;
        uint16_t crc = crc16(buffer_.data(), length);
        if (buffer_[length] == (crc & 0xFF) && buffer_[length + 1] == crc >> 8) {
            std::vector<uint8_t> pdu(buffer_.begin(), buffer_.begin() + length);
            buffer_.erase(buffer_.begin(), buffer_.begin() + frameLength);
            return pdu;
        }
        // Only the first byte goes, since a real frame may start inside the rejected bytes.
        buffer_.erase(buffer_.begin());
    }
    return std::nullopt;
}

// Treats everything received as one frame, with no length table, so an unlisted code still passes
// if its CRC holds. The buffer is emptied either way. Four bytes is the minimum: unit, code and
// two CRC bytes.
std::optional<std::vector<uint8_t>> RtuRequestCutter::silence() {
    std::vector<uint8_t> frame;
    frame.swap(buffer_);
    if (frame.size() < 4)
        return std::nullopt;
    size_t length = frame.size() - 2;
    uint16_t crc = crc16(frame.data(), length);
    if (frame[length] != (crc & 0xFF) || frame[length + 1] != crc >> 8)
        return std::nullopt;
    frame.resize(length);
    return frame;
}

void AsciiRequestCutter::feed(const uint8_t* bytes, size_t count) {
    if (buffer_.size() + count > kMaxBuffered)
        buffer_.clear();
    buffer_.append(reinterpret_cast<const char*>(bytes), count);
}

// Text before the first colon is thrown away, and with no colon at all the whole buffer goes.
// Frames with an odd digit count, or fewer than six digits (unit, code and LRC), are skipped and
// the search goes on.
std::optional<std::vector<uint8_t>> AsciiRequestCutter::next() {
    for (;;) {
        auto colon = buffer_.find(':');
        if (colon == std::string::npos) {
            buffer_.clear();
            return std::nullopt;
        }
        buffer_.erase(0, colon);
        auto end = buffer_.find("\r\n");
        if (end == std::string::npos)
            return std::nullopt;
        std::string digits = buffer_.substr(1, end - 1);
        buffer_.erase(0, end + 2);
        if (digits.size() % 2 != 0 || digits.size() < 6)
            continue;
        std::vector<uint8_t> bytes;
        bool sound = true;
        for (size_t i = 0; i < digits.size(); i += 2) {
            int high = hexValue(digits[i]), low = hexValue(digits[i + 1]);
            if (high < 0 || low < 0)
                sound = false;
            bytes.push_back(static_cast<uint8_t>(high << 4 | low));
        }
        // The LRC over the data bytes and the received LRC byte together is zero only when the
        // check matches, and that byte is then removed.
        if (!sound || lrc(bytes.data(), bytes.size()) != 0)
            continue;
        bytes.pop_back();
        return bytes;
    }
}

void TcpRequestCutter::feed(const uint8_t* bytes, size_t count) {
    if (buffer_.size() + count > kMaxBuffered)
        buffer_.clear();
    buffer_.insert(buffer_.end(), bytes, bytes + count);
}

// The MBAP header holds transaction, protocol and length, and the length counts the unit byte plus
// the PDU. So a length of 6 means a 12-byte frame, and the returned PDU starts at the unit byte at
// index 6.
std::optional<TcpRequest> TcpRequestCutter::next() {
    while (buffer_.size() >= 7) {
        size_t length = static_cast<size_t>(buffer_[4] << 8 | buffer_[5]);
        if (length < 2 || length > 254) {  // no Modbus request is that long: resynchronise
            buffer_.clear();
            return std::nullopt;
        }
        if (buffer_.size() < 6 + length)
            return std::nullopt;
        // A frame with a nonzero protocol id is consumed but not returned, and the loop moves on
        // to the next frame.
        bool modbus = buffer_[2] == 0 && buffer_[3] == 0;
        TcpRequest request{static_cast<uint16_t>(buffer_[0] << 8 | buffer_[1]),
                           std::vector<uint8_t>(buffer_.begin() + 6, buffer_.begin() + 6 + length)};
        buffer_.erase(buffer_.begin(), buffer_.begin() + 6 + length);
        if (modbus)
            return request;
    }
    return std::nullopt;
}

// The CRC is appended low byte first, which matches what the RTU cutter checks.
std::vector<uint8_t> rtuFrame(const std::vector<uint8_t>& pdu) {
    std::vector<uint8_t> frame = pdu;
    uint16_t crc = crc16(pdu.data(), pdu.size());
    frame.push_back(static_cast<uint8_t>(crc));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    return frame;
}

// Uppercase hex, with the LRC taken over the binary bytes. Example: {1,6,0,32,0,0} becomes
// ":010600200000D9" followed by CRLF.
std::vector<uint8_t> asciiFrame(const std::vector<uint8_t>& pdu) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::vector<uint8_t> frame{':'};
    auto put = [&](uint8_t byte) {
        frame.push_back(kDigits[byte >> 4]);
        frame.push_back(kDigits[byte & 0x0F]);
    };
    for (uint8_t byte : pdu)
        put(byte);
    put(lrc(pdu.data(), pdu.size()));
    frame.push_back('\r');
    frame.push_back('\n');
    return frame;
}

std::vector<uint8_t> tcpFrame(uint16_t transaction, const std::vector<uint8_t>& pdu,
                              uint16_t protocol) {
    // Sized once and filled in place: appending the PDU to a six-byte header makes GCC 12 at -O3
    // see a copy past the header's bounds in the reallocation it cannot rule out (GCC bug 107852).
    std::vector<uint8_t> frame(6 + pdu.size());
    frame[0] = static_cast<uint8_t>(transaction >> 8);
    frame[1] = static_cast<uint8_t>(transaction);
    frame[2] = static_cast<uint8_t>(protocol >> 8);
    frame[3] = static_cast<uint8_t>(protocol);
    // The pdu starts with the unit byte, so its size is already the MBAP length field.
    frame[4] = static_cast<uint8_t>(pdu.size() >> 8);
    frame[5] = static_cast<uint8_t>(pdu.size());
    std::copy(pdu.begin(), pdu.end(), frame.begin() + 6);
    return frame;
}

}  // namespace krtsim
