/*
 * Keeps a connection's request records on four doubly linked lists (free, queued, sent and done)
 * and moves each record between them under one recursive lock. QueueRequest takes a free record,
 * copies the PDU and appends it to the queue. SendNext turns the record's time-out into a deadline
 * and sends it while fewer than maxInFlight_ are on the wire. ProcessResponse and CheckTimeouts,
 * on the I/O thread, move sent records to done and wake their waiters after the lock is released.
 * ReleaseTransaction hands the result out and puts the record back on the free list.
 */
#include <array>
#include <cstring>

#include "modbus/modbus.h"
#include "modbus/reply_decoder.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Handles any position in the list: unlinking the head moves head on to its successor. The links
// are cleared so the record can be pushed onto another list.
void Unlink(ModbusTransaction*& head, ModbusTransaction* record) {
    if (record->prev != nullptr) {
        record->prev->next = record->next;
    } else {
        head = record->next;
    }
    if (record->next != nullptr) {
        record->next->prev = record->prev;
    }
    record->next = nullptr;
    record->prev = nullptr;
}

// Used for the free, sent and done lists, whose order nothing relies on.
void PushHead(ModbusTransaction*& head, ModbusTransaction* record) {
    record->prev = nullptr;
    record->next = head;
    if (head != nullptr) {
        head->prev = record;
    }
    head = record;
}

// The send queue is first in, first out; it never holds more than the pool, so the
// walk to its tail is short.
void AppendTail(ModbusTransaction*& head, ModbusTransaction* record) {
    if (head == nullptr) {
        PushHead(head, record);
        return;
    }
    ModbusTransaction* tail = head;
    while (tail->next != nullptr) {
        tail = tail->next;
    }
    tail->next = record;
    record->prev = tail;
    record->next = nullptr;
}

// Used only when the stream refuses a frame: the event is set at once, while the caller still
// holds the lock.
void Complete(ModbusTransaction*& done, ModbusTransaction* record) {
    PushHead(done, record);
    if (record->event != nullptr) {
        record->event->Set();
    }
}

// Completions found on the I/O thread are signalled only after the core lock is released, so
// the woken caller does not at once block on that lock to collect its result.
class DeferredWakeups {
  public:
    void Complete(ModbusTransaction*& done, ModbusTransaction* record) {
        PushHead(done, record);
        // Up to 16 events are kept for SetAll; any beyond that are set at once, still under the
        // lock. This happens only when one call completes more than 16 records, which needs
        // AddTransactions to have grown the pool.
        if (record->event != nullptr && count_ < events_.size()) {
            events_[count_++] = record->event;
        } else if (record->event != nullptr) {
            record->event->Set();
        }
    }
    // Runs after the guard's scope has ended; count_ goes back to 0, so a second call sets nothing
    // twice.
    void SetAll() {
        for (size_t i = 0; i < count_; ++i) {
            events_[i]->Set();
        }
        count_ = 0;
    }

  private:
    std::array<CompletionEvent*, 16> events_{};
    size_t count_ = 0;
};

bool IsOnList(const ModbusTransaction* head, const ModbusTransaction* record) {
    for (; head != nullptr; head = head->next) {
        if (head == record) {
            return true;
        }
    }
    return false;
}

}  // namespace

ModBus::ModBus() {
    // The synchronous requests' event lives as long as the connection, which ends only after
    // its I/O thread, the one that sets it.
    completionEvent_.WakeAfterUnlocking();
    // Sixteen records, with references 48 to 63.
    AddTransactions(kPoolSize);
}

ModBus::~ModBus() {
    ReleaseCore();
}

std::string ModBus::GetErrorText() {
    return std::string();
}

void ModBus::SetErrorText(std::string_view) {}

void ModBus::ResetReceive() {}

void ModBus::Close() {
    ReleaseCore();
}

bool ModBus::IsOpen() {
    return false;
}

// Without a framing, every request counts as sent, with tag 0.
int32_t ModBus::SendFrame(int32_t, const uint8_t*, uint8_t) {
    return 0;
}

void ModBus::AddTransactions(int32_t n) {
    Guard guard(lock_);
    for (int32_t i = 0; i < n; ++i) {
        auto record = std::make_unique<ModbusTransaction>();
        // A record's reference is fixed by its slot in pool_: the third record added gets 48 + 2 =
        // 50, and RecordFor maps it back by subtraction.
        record->reference = kFirstReference + static_cast<int32_t>(pool_.size());
        PushHead(freeList_, record.get());
        pool_.push_back(std::move(record));
    }
}

void ModBus::FreeTransactions(ModbusTransaction*& head) {
    Guard guard(lock_);
    while (head != nullptr) {
        ModbusTransaction* record = head;
        // Read before the reset destroys the record.
        head = record->next;
        pool_[static_cast<size_t>(record->reference - kFirstReference)].reset();
    }
}

void ModBus::SetMaxOutstanding(int32_t n) {
    Guard guard(lock_);
    maxInFlight_ = n;
}

void ModBus::UseClock(ModbusClock& clock) {
    Guard guard(lock_);
    clock_ = &clock;
}

void ModBus::ReleaseCore() {
    Guard guard(lock_);
    // The closed_ flag makes a second call, such as Close followed by the destructor, do nothing.
    if (closed_) {
        return;
    }
    FreeTransactions(freeList_);
    FreeTransactions(sent_);
    FreeTransactions(done_);
    FreeTransactions(queued_);
    // Drops the now empty slots, so RecordFor finds no record for any reference afterwards.
    pool_.clear();
    inFlight_ = 0;
    closed_ = true;
}

ModbusTransaction* ModBus::RecordFor(int32_t reference) {
    // Done in 64 bits so that subtracting 48 from a reference near the int32 minimum cannot
    // overflow. Reference 47 gives slot -1 and returns null.
    const int64_t slot = static_cast<int64_t>(reference) - kFirstReference;
    if (slot < 0 || slot >= static_cast<int64_t>(pool_.size())) {
        return nullptr;
    }
    return pool_[static_cast<size_t>(slot)].get();
}

int32_t ModBus::QueueRequest(uint32_t timeoutMs, uint16_t unit, int32_t pduLength,
                             const uint8_t* pdu, void* resultBuffer, size_t resultBytes,
                             CompletionEvent* event, uint8_t noResponse) {
    Guard guard(lock_);
    // Checked in this order, so a full pool reports 16 even for a malformed PDU.
    if (freeList_ == nullptr) {
        return kModbusQueueFull;
    }
    if (pduLength > kModbusMaxPdu) {
        return kModbusCommandOverSize;
    }
    if (pdu == nullptr || pduLength < 2) {
        return kModbusCommandOverRange;
    }
    ModbusTransaction* record = freeList_;
    Unlink(freeList_, record);
    record->unit = unit;
    record->event = event;
    record->status = kModbusQueued;
    record->pduLength = pduLength;
    record->resultBuffer = resultBuffer;
    // Without a buffer there is no room, whatever resultBytes says, so the decoder stores nothing.
    record->resultBytes = resultBuffer != nullptr ? resultBytes : 0;
    record->deadline = timeoutMs;
    record->noResponse = noResponse;
    record->count = 0;
    record->passedOverReply = false;
    std::memcpy(record->pdu, pdu, static_cast<size_t>(pduLength));
    AppendTail(queued_, record);
    // May send this very record at once, so by the time its reference is returned it may already
    // be sent, or refused and done.
    SendNext();
    return record->reference;
}

void ModBus::SendNext() {
    Guard guard(lock_);
    // With the default limit of 1, a second request waits here until the first is answered or
    // expires.
    if (inFlight_ >= maxInFlight_ || queued_ == nullptr) {
        return;
    }
    ModbusTransaction* record = queued_;
    Unlink(queued_, record);
    // The time-out becomes absolute only now: a 1000 ms time-out sent at tick 5000 expires at
    // 6000, however long the request waited in the queue.
    record->deadline += clock_->NowMs();
    // SendFrame runs under the lock and before inFlight_ counts this record.
    record->tag = SendFrame(record->pduLength, record->pdu, record->noResponse);
    if (record->tag >= 0) {
        PushHead(sent_, record);
        ++inFlight_;
    } else {
        // The stream refused the frame: complete at once so the caller wakes.
        record->status = -record->tag;
        Complete(done_, record);
    }
}

void ModBus::ProcessResponse(int32_t tag, int32_t length, const uint8_t* frame) {
    DeferredWakeups wakeups;
    {
        Guard guard(lock_);
        // The whole list is walked. Every record that carries the tag is completed by this reply,
        // or, with pass-over on, every record that the reply answers.
        ModbusTransaction* record = sent_;
        while (record != nullptr) {
            // Taken first, because Unlink clears the record's links.
            ModbusTransaction* following = record->next;
            if (record->tag == tag && passOverForeignReplies_ &&
                !ReplyAnswers(*record, length, frame)) {
                // The request stays in flight. If its own answer never comes, CheckTimeouts ends
                // it as an invalid response rather than a time-out.
                record->passedOverReply = true;
            } else if (record->tag == tag) {
                --inFlight_;
                record->status = DecodeReply(*record, length, frame);
                Unlink(sent_, record);
                wakeups.Complete(done_, record);
            }
            record = following;
        }
        // Still under the lock: the caller about to be woken collects its result without
        // meeting this thread on the lock.
        SendNext();
    }
    wakeups.SetAll();
}

void ModBus::CheckTimeouts() {
    DeferredWakeups wakeups;
    {
        Guard guard(lock_);
        // Read once, so every record in this pass is judged against the same instant.
        const uint64_t now = clock_->NowMs();
        ModbusTransaction* record = sent_;
        while (record != nullptr) {
            ModbusTransaction* following = record->next;
            // Inclusive: a deadline of 6000 expires when the clock reads 6000.
            if (now >= record->deadline) {
                Unlink(sent_, record);
                record->status = record->passedOverReply ? kModbusInvalidResponse : kModbusTimedOut;
                --inFlight_;
                wakeups.Complete(done_, record);
                // A partial reply must not spoil the next one.
                ResetReceive();
            }
            record = following;
        }
    }
    wakeups.SetAll();
    // Unlike in ProcessResponse, SendNext here runs after the wakeups and outside this guard; it
    // takes the lock itself.
    SendNext();
}

int32_t ModBus::ReleaseTransaction(int32_t reference, uint32_t& out) {
    Guard guard(lock_);
    ModbusTransaction* record = RecordFor(reference);
    if (record == nullptr) {
        // The reference names no slot, or comes after ReleaseCore: out carries no unit bits.
        out = kModbusGeneralFault;
        return -1;
    }
    const uint32_t unitBits = static_cast<uint32_t>(record->unit) << 16;
    if (!IsOnList(done_, record)) {
        // Still on its way (asynchronous callers may ask early), or already collected.
        const bool pending = IsOnList(queued_, record) || IsOnList(sent_, record);
        out = unitBits | (pending ? kModbusPending : kModbusGeneralFault);
        return -1;
    }
    // The status is cut to 16 bits so it cannot spill into the unit half: unit 5 with status 2
    // gives 0x00050002.
    out = unitBits | static_cast<uint16_t>(record->status);
    Unlink(done_, record);
    PushHead(freeList_, record);
    // Only statuses from 1 up to kModbusBufferFull set the connection's error text; other statuses
    // leave the last text as it was.
    if (record->status >= 1 && record->status <= kModbusBufferFull) {
        SetErrorText(ModbusStatusText(record->status));
    }
    // The value count is returned only for statuses below kModbusIncompleteTransaction; otherwise
    // -1, with the reason in out.
    return record->status < kModbusIncompleteTransaction ? record->count : -1;
}
