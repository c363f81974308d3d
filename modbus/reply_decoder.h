#pragma once

#include <cstdint>

#include "modbus/modbus.h"

// Judges one reply against the request it answers and stores the decoded values in
// the request's result buffer (never more than it holds, never into a null buffer).
// Sets request.count and returns the request's final status: 0, an exception code,
// 20 for a reply that is short, mismatched or fails its echo check, or 35 for a
// function code this master cannot decode.
int32_t DecodeReply(ModbusTransaction& request, int32_t length, const uint8_t* frame);

// Whether a reply can be the answer to the request: the unit it was sent to (any unit for a
// broadcast), its function code or that function's exception, and for the functions whose
// reply shape follows from the request, that shape (a read's byte count, a write's echo, the
// extension's sub-command and block size). A serial line carries no transaction id, so a reply
// that fails this answers another request (one that expired before its reply came) and is
// passed over; DecodeReply then judges the reply that passes.
bool ReplyAnswers(const ModbusTransaction& request, int32_t length, const uint8_t* frame);
