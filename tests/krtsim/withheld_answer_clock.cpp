#include "withheld_answer_clock.h"

#include <chrono>
#include <fstream>

namespace krtsim {

namespace {

// Longer than any time-out the link settings allow, ten-fold for an erase included.
constexpr uint64_t kPastEveryTimeoutMs = uint64_t{1} << 36;
// A request that neither the log shows withheld nor an answer completes (the module stopped,
// a frame it could not read) still expires after this real time, as it would on the tick count.
constexpr auto kUnexplainedWait = std::chrono::seconds(5);

bool Withheld(const std::string& line) {
    return line.find(" fault=drop") != std::string::npos ||
           line.find(" fault=noreply") != std::string::npos ||
           line.find(" result=ignored") != std::string::npos;
}

}  // namespace

WithheldAnswerClock::WithheldAnswerClock(std::string logPath)
    : logPath_(std::move(logPath)), driver_([this] { Drive(); }) {}

WithheldAnswerClock::~WithheldAnswerClock() {
    stopping_ = true;
    driver_.join();
}

int WithheldAnswerClock::NewWithheldRequests() {
    std::ifstream log(logPath_, std::ios::binary);
    if (!log)
        return 0;
    log.seekg(readTo_);
    int withheld = 0;
    std::string line;
    // Only whole lines: krtsim may be writing the next one.
    while (std::getline(log, line) && !log.eof()) {
        readTo_ = log.tellg();
        withheld += Withheld(line) ? 1 : 0;
    }
    return withheld;
}

void WithheldAnswerClock::Drive() {
    auto lastChange = std::chrono::steady_clock::now();
    int64_t readingsAtChange = clock_.Readings();
    while (!stopping_) {
        const std::streamoff before = readTo_;
        for (int withheld = NewWithheldRequests(); withheld > 0 && !stopping_; --withheld) {
            // The request went out before krtsim logged it; once two idle ticks have looked at
            // it (the first may have begun before), its time may pass.
            while (!stopping_ && !clock_.WaitForReadings(2, std::chrono::milliseconds(50))) {
            }
            clock_.Advance(kPastEveryTimeoutMs);
        }
        const auto now = std::chrono::steady_clock::now();
        if (readTo_ != before || clock_.Readings() == readingsAtChange) {
            lastChange = now;
            readingsAtChange = clock_.Readings();
        } else if (now - lastChange >= kUnexplainedWait) {
            clock_.Advance(kPastEveryTimeoutMs);
            lastChange = now;
            readingsAtChange = clock_.Readings();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace krtsim
