/*
 * Runs the krtsim executable as a child process for integration tests and reads back what it
 * records. start() forks and execs it with a framing flag plus log and dump paths in a scratch
 * folder. It then watches the child's combined stdout and stderr for the ready line, which gives
 * the TCP port or device path. After that, signals control the child: SIGUSR1 asks for a state
 * dump, which dump() waits for by sequence number; SIGUSR2 releases a held reply; SIGTERM stops
 * it. requests() parses the log into key=value records, and StateDump::parse turns the dump file
 * into registers, status words and flash and RAM images.
 */
#include "krtsim_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "transcript.h"

namespace krtsim {
namespace {

using Clock = std::chrono::steady_clock;
// Upper bound on waiting for the ready line.
constexpr auto kStartWait = std::chrono::seconds(10);
constexpr auto kStopWait = std::chrono::seconds(10);
// Also bounds releaseHeldReply's wait for its confirmation line.
constexpr auto kDumpWait = std::chrono::seconds(10);

// A file that cannot be opened yields an empty string.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The whole text must parse. For example, "12x" or an empty string returns the fallback, and with
// base 16 "8000" gives 0x8000.
long toLong(const std::string& text, int base, long fallback) {
    if (text.empty())
        return fallback;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, base);
    return *end == '\0' ? value : fallback;
}

}  // namespace

// A missing key or a non-numeric value gives the fallback.
long LoggedRequest::field(const std::string& key, long fallback) const {
    auto found = fields.find(key);
    return found == fields.end() ? fallback : toLong(found->second, 10, fallback);
}

// Values are written as decimal words separated by slashes, for example "values=1/2/3" → {1, 2,
// 3}. An empty or non-numeric item becomes 0.
std::vector<uint16_t> LoggedRequest::values() const {
    std::vector<uint16_t> words;
    auto found = fields.find("values");
    if (found == fields.end())
        return words;
    std::stringstream items(found->second);
    std::string item;
    while (std::getline(items, item, '/'))
        words.push_back(static_cast<uint16_t>(toLong(item, 10, 0)));
    return words;
}

bool LoggedRequest::ok() const {
    auto found = fields.find("result");
    return found != fields.end() && found->second == "ok";
}

// Lines of unknown kind are skipped, and a repeated key overwrites the earlier value. Without a
// final end line the function returns nullopt. This lets dump() poll the file while the child may
// still be writing it.
std::optional<StateDump> StateDump::parse(const std::string& text) {
    StateDump dump;
    bool complete = false;
    for (const std::string& line : test_common::TranscriptLines(text)) {
        std::istringstream items(line);
        std::string kind;
        items >> kind;
        if (kind == "krtsim-dump") {
            items >> dump.sequence_;
        } else if (kind == "requests") {
            items >> dump.requestCount_;
        } else if (kind == "holding" || kind == "status") {
            int key = 0;
            std::string value;
            items >> key >> value;
            (kind == "holding" ? dump.holding_ : dump.status_)[key] =
                static_cast<uint16_t>(toLong(value, 16, 0));
        } else if (kind == "space") {
            int channel = 0, words = 0;
            items >> channel >> words;
            dump.spaceWords_[channel] = words;
        } else if (kind == "flash" || kind == "ram") {
            int channel = 0, index = 0;
            std::string value;
            items >> channel >> index;
            // A flash or ram line gives a channel, a starting index, and then hex words stored at
            // consecutive indices. For example, "flash 1 4 ffff 1234" sets word 4 to 0xFFFF and
            // word 5 to 0x1234.
            auto& words = (kind == "flash" ? dump.flash_ : dump.ram_)[channel];
            while (items >> value)
                words[index++] = static_cast<uint16_t>(toLong(value, 16, 0));
        } else if (kind == "end") {
            complete = true;
        }
    }
    if (!complete)
        return std::nullopt;
    return dump;
}

// An address missing from the dump reads as 0.
uint16_t StateDump::holding(int address) const {
    auto found = holding_.find(address);
    return found == holding_.end() ? 0 : found->second;
}

uint16_t StateDump::status(int channel) const {
    auto found = status_.find(channel);
    return found == status_.end() ? 0 : found->second;
}

// Builds an image sized by the channel's space line and filled with 0xFFFF, then overlays the
// listed words. Indices outside the image are dropped, and a channel with no space line gives an
// empty vector.
std::vector<uint16_t> StateDump::image(const std::map<int, std::map<int, uint16_t>>& words,
                                       int channel) const {
    auto size = spaceWords_.find(channel);
    std::vector<uint16_t> result(size == spaceWords_.end() ? 0 : size->second, 0xFFFF);
    auto listed = words.find(channel);
    if (listed != words.end())
        for (const auto& [index, value] : listed->second)
            if (index >= 0 && static_cast<size_t>(index) < result.size())
                result[index] = value;
    return result;
}

std::vector<uint16_t> StateDump::channelFlash(int channel) const {
    return image(flash_, channel);
}
std::vector<uint16_t> StateDump::channelRam(int channel) const {
    return image(ram_, channel);
}

KrtSim::KrtSim(std::vector<std::string> options) : options_(std::move(options)) {}

// Ensures the child does not outlive the KrtSim object.
KrtSim::~KrtSim() {
    stop();
}

// The environment variable overrides the path fixed at build time.
std::string KrtSim::executable() {
    if (const char* path = std::getenv("KRTSIM_EXECUTABLE"))
        return path;
    return KRTSIM_EXECUTABLE;
}

// The scratch folder is made once and kept across restarts, so the log and dump paths stay the
// same.
bool KrtSim::start(Framing framing) {
    if (running())
        return false;
    if (folder_ == nullptr) {
        try {
            folder_ = std::make_unique<test_common::ScratchFolder>("krtsim");
        } catch (const std::exception& failure) {
            output_ =
                std::string("cannot make a folder for krtsim's files: ") + failure.what() + "\n";
            return false;
        }
        logPath_ = (*folder_ / "requests.log").string();
        dumpPath_ = (*folder_ / "state.dump").string();
    }
    std::vector<std::string> args{executable()};
    // Port 0 lets the child pick a free port, which it announces in its ready line.
    if (framing == Framing::Tcp)
        args.insert(args.end(), {"--tcp", "127.0.0.1:0"});
    else
        args.push_back(framing == Framing::Rtu ? "--rtu" : "--ascii");
    args.insert(args.end(), {"--log", logPath_, "--dump", dumpPath_});
    args.insert(args.end(), options_.begin(), options_.end());
    // execv needs a writable, null-terminated array. It points into args, which stays alive until
    // the exec.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int output[2];
    if (pipe(output) != 0)
        return false;
    pid_ = fork();
    if (pid_ == 0) {
        // krtsim ends with the test, and holds none of the test's sockets or terminals.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        // Closes every descriptor from 3 upward, including both pipe ends, which are no longer
        // needed after dup2.
        close_range(3, ~0U, 0);
        execv(argv[0], argv.data());
        // Exit code 127 marks a failed exec. _exit skips the parent's copied stdio buffers and
        // atexit handlers.
        _exit(127);
    }
    // The parent keeps only the read end. Closing this write end here also covers the case where
    // fork failed.
    close(output[1]);
    if (pid_ < 0) {
        close(output[0]);
        return false;
    }
    outputFd_ = output[0];
    // Non-blocking mode lets readOutput drain the pipe until read fails, instead of blocking when
    // no data is left.
    fcntl(outputFd_, F_SETFL, O_NONBLOCK);
    // Output and counters restart with each run, so sequence numbers and release lines are
    // compared only within this process.
    output_.clear();
    lastSequence_ = 0;
    releasesSeen_ = 0;

    auto deadline = Clock::now() + kStartWait;
    while (Clock::now() < deadline) {
        readOutput(std::chrono::milliseconds(20));
        auto line = output_.find("krtsim ready ");
        auto end = line == std::string::npos ? line : output_.find('\n', line);
        if (end != std::string::npos) {
            std::istringstream ready(output_.substr(line, end - line));
            std::string word, kind, where;
            // The ready line reads "krtsim ready <kind> <where>". The first two words are skipped.
            ready >> word >> word >> kind >> where;
            if (kind == "tcp")
                port_ = static_cast<uint16_t>(toLong(where.substr(where.rfind(':') + 1), 10, 0));
            else
                devicePath_ = where;
            return true;
        }
        int status = 0;
        // A child that exits before becoming ready gives false at once, with its last output
        // collected for the failure message.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            readOutput(std::chrono::milliseconds(0));
            return false;
        }
    }
    // On timeout, stop() kills the child, so a failed start leaves no process behind.
    stop();
    return false;
}

// Waits up to the given time for data, then drains everything available. A wait of 0 only drains.
void KrtSim::readOutput(std::chrono::milliseconds wait) {
    if (outputFd_ < 0)
        return;
    pollfd fd{outputFd_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(wait.count())) <= 0)
        return;
    char buffer[4096];
    ssize_t got;
    while ((got = read(outputFd_, buffer, sizeof buffer)) > 0)
        output_.append(buffer, static_cast<size_t>(got));
}

bool KrtSim::stop() {
    if (pid_ <= 0)
        return false;
    kill(pid_, SIGTERM);
    int status = 0;
    bool exited = false;
    auto deadline = Clock::now() + kStopWait;
    // The output pipe keeps being drained while waiting, so a child blocked writing to a full pipe
    // can still exit.
    while (Clock::now() < deadline) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited = true;
            break;
        }
        readOutput(std::chrono::milliseconds(5));
    }
    if (!exited) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    readOutput(std::chrono::milliseconds(0));
    close(outputFd_);
    outputFd_ = -1;
    // Returns true only if the child exited on its own within the wait, with status 0.
    return exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The function counts every "krtsim released" line in the output so far and succeeds only when
// there are more than last time. For example, after two releases the third call waits for a third
// line.
bool KrtSim::releaseHeldReply() {
    if (!running())
        return false;
    kill(pid_, SIGUSR2);
    const std::string line = "krtsim released\n";
    auto deadline = Clock::now() + kDumpWait;
    while (Clock::now() < deadline) {
        size_t count = 0;
        for (size_t at = output_.find(line); at != std::string::npos;
             at = output_.find(line, at + 1))
            ++count;
        if (count > releasesSeen_) {
            releasesSeen_ = count;
            return true;
        }
        readOutput(std::chrono::milliseconds(20));
    }
    return false;
}

// The log is reread on each call. Lines not starting with a number are skipped, and items without
// '=' are ignored.
std::vector<LoggedRequest> KrtSim::requests() const {
    std::vector<LoggedRequest> requests;
    for (const std::string& line : test_common::ReadTranscript(logPath_)) {
        std::istringstream items(line);
        LoggedRequest request;
        std::string item;
        if (!(items >> request.number))
            continue;
        while (items >> item) {
            auto equals = item.find('=');
            if (equals != std::string::npos)
                request.fields[item.substr(0, equals)] = item.substr(equals + 1);
        }
        request.functionCode = static_cast<int>(request.field("fc", 0));
        requests.push_back(request);
    }
    return requests;
}

// Before the first start there is no dump path, so the result is nullopt.
std::optional<StateDump> KrtSim::readDump() const {
    if (dumpPath_.empty())
        return std::nullopt;
    return StateDump::parse(readFile(dumpPath_));
}

// While the child runs, the function waits for a complete dump with a higher sequence number, so a
// dump file left over from an earlier request is not mistaken for the new one. On timeout it
// returns an empty dump. When the child is stopped, it reads the last file as it is.
StateDump KrtSim::dump() {
    if (running()) {
        kill(pid_, SIGUSR1);
        auto deadline = Clock::now() + kDumpWait;
        while (Clock::now() < deadline) {
            auto dump = readDump();
            if (dump && dump->sequence() > lastSequence_) {
                lastSequence_ = dump->sequence();
                return *dump;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return {};
    }
    return readDump().value_or(StateDump{});
}

}  // namespace krtsim
