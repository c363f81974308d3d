/*
 * Checks each reply against the request it may answer and decodes its values into the request's
 * buffer. DecodeReply first screens the function code and turns an exception reply into its
 * exception code; DecodeByFunction then picks a decoder by function code. Each decoder stores no
 * more values than the reply offers, the request asked and the buffer can hold, and records that
 * number in count. ReplyAnswers compares a reply's unit, function and shape with a request without
 * storing anything, and ResponseLength tells a framing how long the reply starting at a frame will
 * be.
 */
#include "modbus/reply_decoder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kExceptionBit = 0x80;
constexpr uint8_t kExtFunction = 0x42;

// Modbus sends words high byte first: the bytes 0x12 0x34 give 0x1234.
uint16_t BigEndian16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t BigEndian32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// Writes go through memcpy: a raw request's byte buffer may hold words unaligned.
template <typename T>
void StoreValue(void* buffer, int32_t index, T value) {
    std::memcpy(static_cast<uint8_t*>(buffer) + static_cast<size_t>(index) * sizeof(T), &value,
                sizeof(T));
}

// How many values of type T fit in the request's result buffer.
template <typename T>
int32_t Room(const ModbusTransaction& request) {
    // With no buffer there is no room, so the decoders still check the reply but store nothing,
    // and count stays 0.
    if (request.resultBuffer == nullptr) {
        return 0;
    }
    // Clamped so that a huge byte count still fits an int32_t; 10 bytes give 5 uint16_t values.
    return static_cast<int32_t>(std::min<size_t>(request.resultBytes / sizeof(T), 0x7FFFFFFF));
}

// The count that the request asked for, when its PDU holds one at `offset`;
// a raw request may be too short to carry it, and then only the buffer limits.
int32_t Asked(const ModbusTransaction& request, int32_t offset, int32_t width) {
    // 0x7FFFFFFF marks a PDU too short to hold the count. Limit then never picks it, and
    // ExpectedByteCount and ShapeAnswers test for it.
    if (request.pduLength < offset + width) {
        return 0x7FFFFFFF;
    }
    // In a read request the count follows the unit, function and start address: the PDU 01 03 00
    // 10 00 0A asks for 10.
    return width == 1 ? request.pdu[offset] : BigEndian16(request.pdu + offset);
}

int32_t Limit(int32_t offered, int32_t asked, int32_t room) {
    return std::min({offered, asked, room});
}

// A read reply that carries fewer values than were asked has not answered the request: its
// caller would take the values missing as zeros.
bool FewerThanAsked(int32_t offered, int32_t asked) {
    return offered < asked;
}

bool EchoMatches(const ModbusTransaction& request, int32_t length, const uint8_t* frame,
                 int32_t bytes) {
    // Bytes 2 onward are the fields that a write or diagnostics reply echoes; both reply and
    // request must be long enough to hold them.
    return length >= 2 + bytes && request.pduLength >= 2 + bytes &&
           std::memcmp(frame + 2, request.pdu + 2, static_cast<size_t>(bytes)) == 0;
}

int32_t DecodeBits(ModbusTransaction& request, int32_t length, const uint8_t* frame) {
    // Byte 2 is the data byte count, and the reply must hold all of it. Eight bits per byte must
    // also cover the coils asked: 10 coils need 2 bytes, which give 16 bits.
    if (length < 3 || length < 3 + frame[2] || FewerThanAsked(8 * frame[2], Asked(request, 4, 2))) {
        return kModbusInvalidResponse;
    }
    // Can be fewer than the reply's bits: 10 coils asked from 2 bytes stores 10 values, and the
    // padding bits are dropped.
    const int32_t n = Limit(8 * frame[2], Asked(request, 4, 2), Room<uint8_t>(request));
    for (int32_t i = 0; i < n; ++i) {
        // Coils are packed low bit first: coil i is bit i % 8 of data byte i / 8.
        const bool on = (frame[3 + i / 8] >> (i % 8)) & 1;
        StoreValue<uint8_t>(request.resultBuffer, i, on ? 1 : 0);
    }
    request.count = n;
    return kModbusOk;
}

int32_t DecodeRegisters(ModbusTransaction& request, int32_t length, const uint8_t* frame) {
    // Two bytes per register: a byte count of 20 offers 10 registers.
    if (length < 3 || length < 3 + frame[2] || FewerThanAsked(frame[2] / 2, Asked(request, 4, 2))) {
        return kModbusInvalidResponse;
    }
    const int32_t n = Limit(frame[2] / 2, Asked(request, 4, 2), Room<uint16_t>(request));
    for (int32_t i = 0; i < n; ++i) {
        StoreValue<uint16_t>(request.resultBuffer, i, BigEndian16(frame + 3 + 2 * i));
    }
    request.count = n;
    return kModbusOk;
}

int32_t DecodeSingleByte(ModbusTransaction& request, int32_t length, const uint8_t* frame) {
    if (length < 3) {
        return kModbusInvalidResponse;
    }
    if (Room<uint8_t>(request) >= 1) {
        StoreValue<uint8_t>(request.resultBuffer, 0, frame[2]);
        request.count = 1;
    }
    return kModbusOk;
}

int32_t DecodeDiagnostics(ModbusTransaction& request, int32_t length, const uint8_t* frame) {
    // The sub-function is echoed at bytes 2 and 3; the data word at bytes 4 and 5 is what gets
    // stored.
    if (length < 6 || !EchoMatches(request, length, frame, 2)) {
        return kModbusInvalidResponse;
    }
    if (Room<uint16_t>(request) >= 1) {
        StoreValue<uint16_t>(request.resultBuffer, 0, BigEndian16(frame + 4));
        request.count = 1;
    }
    return kModbusOk;
}

int32_t DecodeFileRecord(ModbusTransaction& request, int32_t length, const uint8_t* frame) {
    // Byte 3 is the sub-response length, the reference type (byte 4) included.
    if (length < 4 || length < 4 + frame[3]) {
        return kModbusInvalidResponse;
    }
    // The reference type byte is taken off, then two bytes per word: a sub-response length of 11
    // offers 5 words, and an empty one offers none.
    const int32_t offered = frame[3] == 0 ? 0 : (frame[3] - 1) / 2;
    // The request carries its word count at bytes 8 and 9, after the byte count, reference type,
    // file number and record number.
    if (FewerThanAsked(offered, Asked(request, 8, 2))) {
        return kModbusInvalidResponse;
    }
    const int32_t n = Limit(offered, Asked(request, 8, 2), Room<uint16_t>(request));
    for (int32_t i = 0; i < n; ++i) {
        // Data starts at byte 5, after the byte count, sub-response length and reference type.
        StoreValue<uint16_t>(request.resultBuffer, i, BigEndian16(frame + 5 + 2 * i));
    }
    request.count = n;
    return kModbusOk;
}

int32_t DecodeWholeEcho(const ModbusTransaction& request, int32_t length, const uint8_t* frame) {
    // Function 21's reply repeats the whole request, so the lengths must be equal and every byte
    // from 2 on must match.
    const bool same = length == request.pduLength &&
                      std::memcmp(frame + 2, request.pdu + 2, static_cast<size_t>(length - 2)) == 0;
    return same ? kModbusOk : kModbusInvalidResponse;
}

int32_t DecodeU32s(ModbusTransaction& request, int32_t length, const uint8_t* frame,
                   int32_t values) {
    // After the unit, the function and the sub-command byte come four bytes per value: one value
    // needs 7 bytes and three need 15, the lengths that ResponseLength gives.
    if (length < 3 + 4 * values) {
        return kModbusInvalidResponse;
    }
    const int32_t n = std::min(values, Room<uint32_t>(request));
    for (int32_t i = 0; i < n; ++i) {
        StoreValue<uint32_t>(request.resultBuffer, i, BigEndian32(frame + 3 + 4 * i));
    }
    request.count = n;
    return kModbusOk;
}

int32_t DecodeExtBlock(ModbusTransaction& request, int32_t length, const uint8_t* frame) {
    // Byte 3 counts words, not bytes, and the request's count is the single byte 7.
    if (length < 4 || length < 4 + 2 * frame[3] || FewerThanAsked(frame[3], Asked(request, 7, 1))) {
        return kModbusInvalidResponse;
    }
    const int32_t n = Limit(frame[3], Asked(request, 7, 1), Room<uint16_t>(request));
    for (int32_t i = 0; i < n; ++i) {
        StoreValue<uint16_t>(request.resultBuffer, i, BigEndian16(frame + 4 + 2 * i));
    }
    request.count = n;
    return kModbusOk;
}

// The reply is read as the request's sub-command asked: a module that answers
// another sub-command has not answered this request.
int32_t DecodeExtension(ModbusTransaction& request, int32_t length, const uint8_t* frame) {
    if (length < 3 || request.pduLength < 3) {
        return kModbusInvalidResponse;
    }
    // The high nibble selects the sub-command; the low nibble is not compared.
    const uint8_t asked = request.pdu[2] & 0xF0;
    if ((frame[2] & 0xF0) != asked) {
        return kModbusInvalidResponse;
    }
    switch (asked) {
        case 0x00:
        case 0x20:
        case 0x40:
        case 0x60:
            // These sub-commands return no values, so a matching nibble is the whole answer.
            return kModbusOk;
        case 0x10:
            return DecodeU32s(request, length, frame, 1);
        case 0x30:
            return DecodeExtBlock(request, length, frame);
        case 0x70:
            return DecodeU32s(request, length, frame, 3);
        default:
            return kModbusOk;
    }
}

int32_t DecodeByFunction(ModbusTransaction& request, int32_t length, const uint8_t* frame) {
    switch (frame[1]) {
        case 1:
        case 2:
            return DecodeBits(request, length, frame);
        case 3:
        case 4:
            return DecodeRegisters(request, length, frame);
        case 5:
        case 6:
        case 15:
        case 16:
            // A write is answered by echoing the address and the value or quantity, bytes 2 to 5.
            return EchoMatches(request, length, frame, 4) ? kModbusOk : kModbusInvalidResponse;
        case 7:
            return DecodeSingleByte(request, length, frame);
        case 8:
            return DecodeDiagnostics(request, length, frame);
        case 20:
            return DecodeFileRecord(request, length, frame);
        case 21:
            return DecodeWholeEcho(request, length, frame);
        case kExtFunction:
            return DecodeExtension(request, length, frame);
        default:
            return kModbusQueued;
    }
}

// The byte count a read reply carries for the count the request asked, or -1 when the
// request (a raw one, perhaps) carries no count to judge by.
int32_t ExpectedByteCount(const ModbusTransaction& request, int32_t bytesPerValue, int32_t bits) {
    const int32_t asked = Asked(request, 4, 2);
    if (asked == 0x7FFFFFFF) {
        return -1;
    }
    // Bits round up to whole bytes: 10 coils give 2 bytes, while 10 registers give 20.
    return bits != 0 ? (asked + 7) / 8 : asked * bytesPerValue;
}

// Stricter than the decoders: a byte count must equal exactly what was asked, so a late reply to
// an earlier read of another size is told apart.
bool ShapeAnswers(const ModbusTransaction& request, int32_t length, const uint8_t* frame) {
    switch (frame[1]) {
        case 1:
        case 2: {
            const int32_t bytes = ExpectedByteCount(request, 1, 1);
            return length >= 3 && (bytes < 0 || frame[2] == bytes);
        }
        case 3:
        case 4: {
            const int32_t bytes = ExpectedByteCount(request, 2, 0);
            return length >= 3 && (bytes < 0 || frame[2] == bytes);
        }
        case 5:
        case 6:
        case 15:
        case 16:
            // A request too short to hold an echo cannot be judged, so it is accepted.
            return request.pduLength < 6 || EchoMatches(request, length, frame, 4);
        case 8:
            return request.pduLength < 4 || EchoMatches(request, length, frame, 2);
        case 20: {
            // One sub-request: the sub-response carries the reference type and the words asked.
            const int32_t words = Asked(request, 8, 2);
            // A request for 10 words expects a sub-response length of 21.
            return words == 0x7FFFFFFF || (length >= 4 && frame[3] == 1 + 2 * words);
        }
        case 21:
            return DecodeWholeEcho(request, length, frame) == kModbusOk;
        case kExtFunction: {
            if (request.pduLength < 3) {
                return true;
            }
            if (length < 3 || (frame[2] & 0xF0) != (request.pdu[2] & 0xF0)) {
                return false;
            }
            const int32_t words = Asked(request, 7, 1);
            // Only the block read (0x30) is checked further, by the word count in byte 3.
            return (request.pdu[2] & 0xF0) != 0x30 || words == 0x7FFFFFFF ||
                   (length >= 4 && frame[3] == words);
        }
        default:
            // An unknown function code is accepted once the function matches.
            return true;
    }
}

}  // namespace

int32_t DecodeReply(ModbusTransaction& request, int32_t length, const uint8_t* frame) {
    // Cleared first so that a failed decode reports no values.
    request.count = 0;
    if (frame == nullptr || length < 2) {
        return kModbusInvalidResponse;
    }
    const uint8_t function = frame[1];
    if (function > kExceptionBit) {
        // An exception code of 0 would read as success with no values.
        if (length < 3 || (function & 0x7F) != request.pdu[1] || frame[2] == 0) {
            return kModbusInvalidResponse;
        }
        // The exception code itself becomes the request's status.
        return frame[2];
    }
    if (function != request.pdu[1]) {
        return kModbusInvalidResponse;
    }
    return DecodeByFunction(request, length, frame);
}

bool ReplyAnswers(const ModbusTransaction& request, int32_t length, const uint8_t* frame) {
    if (frame == nullptr || length < 2 || request.pduLength < 2) {
        return false;
    }
    // A request sent to unit 0 accepts a reply from any unit.
    if (request.pdu[0] != 0 && frame[0] != request.pdu[0]) {
        return false;
    }
    if (frame[1] == (request.pdu[1] | kExceptionBit)) {
        return true;  // the request's own exception is its answer, whatever it says
    }
    return frame[1] == request.pdu[1] && ShapeAnswers(request, length, frame);
}

int32_t ModBus::ResponseLength(const uint8_t* frame) {
    const uint8_t function = frame[1];
    if (function >= kExceptionBit) {
        // Every exception reply is the unit, the function and the code: 3 bytes.
        return 3;
    }
    switch (function) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 20:
        case 21:
            // Byte 2 counts the data bytes that follow the three header bytes: a count of 20 gives
            // 23.
            return frame[2] + 3;
        case 5:
        case 6:
        case 15:
        case 16:
        case 8:
            // Fixed-size echoes: the unit, the function and four bytes.
            return 6;
        case 7:
            return 3;
        case kExtFunction:
            switch (frame[2] & 0xF0) {
                case 0x00:
                case 0x20:
                case 0x40:
                case 0x60:
                    return 3;
                case 0x10:
                    return 7;
                case 0x30:
                    // Byte 3 counts words: 10 words give 24 bytes.
                    return 2 * frame[3] + 4;
                case 0x70:
                    return 15;
                default:
                    return 0;
            }
        default:
            return -1;
    }
}
