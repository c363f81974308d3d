/*
 * Frames each request PDU as a Modbus ASCII line and passes the serial stream's callbacks on to
 * the core. SendFrame writes a colon, two uppercase hex digits for each PDU byte, the PDU's LRC as
 * two more digits, and CR LF. It then discards stale input and hands the frame to the stream.
 * Received bytes go to the receiver, which calls OnReply with each whole reply; OnReply feeds it
 * to ProcessResponse. The idle tick runs CheckTimeouts.
 */
#include "modbus/modbus_ascii.h"

#include "modbus/crc16.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

ModBusAscii::ModBusAscii(const char* portName, uint32_t baud, uint8_t parity, uint8_t byteSize,
                         uint8_t stopBits)
    : SerialStream(portName, baud, parity, byteSize, stopBits, kRtsToggle) {
    PassOverRepliesToOtherRequests();
    // Last: the polling thread must find the whole object built.
    StartPolling();
}

ModBusAscii::~ModBusAscii() {
    Shutdown();
}

std::string ModBusAscii::GetErrorText() {
    return StreamErrorText();
}

void ModBusAscii::SetErrorText(std::string_view text) {
    SetStreamErrorText(text);
}

// A partial frame needs no help here: the next ":" starts over, and the buffer is emptied
// before every request anyway.
void ModBusAscii::ResetReceive() {}

void ModBusAscii::Close() {
    Shutdown();
    ModBus::Close();
    delete this;
}

bool ModBusAscii::IsOpen() {
    return SerialStream::IsOpen();
}

int32_t ModBusAscii::SendFrame(int32_t pduLength, const uint8_t* pdu, uint8_t) {
    // Room for the colon, two digits for each PDU byte plus the LRC byte, and CR LF. At 256 PDU
    // bytes that is 1 + 514 + 2 = 517.
    uint8_t frame[1 + 2 * (kModbusMaxPdu + 1) + 2];
    if (pduLength < 0 || pduLength > kModbusMaxPdu)
        return -kModbusOutputBufferFull;
    int32_t length = 0;
    frame[length++] = ':';
    auto putByte = [&](uint8_t value) {
        // High nibble first: the byte 0x3A is written as '3' then 'A'.
        frame[length++] = static_cast<uint8_t>(kHexDigits[value >> 4]);
        frame[length++] = static_cast<uint8_t>(kHexDigits[value & 0x0F]);
    };
    for (int32_t i = 0; i < pduLength; ++i)
        putByte(pdu[i]);
    putByte(ModbusLrc(pdu, static_cast<size_t>(pduLength)));
    frame[length++] = '\r';
    frame[length++] = '\n';
    // Done just before the frame goes out, so that bytes left from an earlier exchange cannot be
    // read as this request's reply.
    DiscardStaleInput();
    return Send(length, frame);
}

void ModBusAscii::OnIdle() {
    CheckTimeouts();
}

void ModBusAscii::OnDiscardInput() {
    receiver.Reset();
}

bool ModBusAscii::OnReceive(int32_t length, const uint8_t* bytes) {
    return receiver.Receive(length, bytes, *this);
}

bool ModBusAscii::OnReply(int32_t tag, int32_t length, const uint8_t* pdu) {
    ProcessResponse(tag, length, pdu);
    return TakeDiscardRequest();
}
