/*
 * Test peers for the FDR queries. RefusingPort binds a loopback socket without listening, so
 * connections to its port are refused. FdrFtpServer writes the given files under RAM0/fdr in its
 * scratch folder with a fixed modification time. It then starts the FTP server script as a child
 * process, waits for its "ready" line and takes the port from the status file the script writes.
 * StartOnOwnAddress repeats Start on random 127.x.y.z addresses, and Commands reads back the
 * script's command log.
 */
#include "tests/fdr/fdr_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/fdr/prm_builder.h"
#include "transcript.h"

namespace fdr_test {

namespace {
constexpr time_t kListedTime = 1651572000;  // 2022-05-03 10:00 UTC
}  // namespace

// Port 0 in the zeroed address lets bind pick a free port, and getsockname then reads which one.
// No listen follows, so connects are refused. If socket, bind or getsockname fails, port_ stays 0.
RefusingPort::RefusingPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof where;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&where), &length) == 0)
        port_ = ntohs(where.sin_port);
}

// fd_ is still -1 when socket failed; closing a good descriptor gives the port back.
RefusingPort::~RefusingPort() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool FdrFtpServer::Start(const FileSet& files, const std::string& address, uint16_t port) {
    const std::string folder = (root_ / "RAM0/fdr").string();
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : files) {
        const std::string path = folder + "/" + name;
        prm_builder::writeFile(path, bytes);
        // Listed as " May 03  2022" whatever day the test runs.
        const timeval times[2] = {{kListedTime, 0}, {kListedTime, 0}};
        ::utimes(path.c_str(), times);
    }
    const std::string status = (root_ / "status.txt").string();
    // The port is passed as given, 0 included; the script gets the served root, the command log
    // path and the status file path.
    if (!process_.Start({PYTHON_FOR_PYFTPDLIB, FDR_FTP_SERVER_SCRIPT, address, std::to_string(port),
                         root_.path().string(), (root_ / "commands.log").string(), status})) {
        failure_ = "the FTP server could not be started";
        return false;
    }
    // The status file is read whether or not "ready" came. On success it holds the bound port; on
    // failure it holds the script's reason, which becomes failure_.
    const bool ready = process_.WaitForLine("ready", 20000);
    std::string said = ReadText(status);
    // Trailing newlines come off so the reason reads as one line.
    while (!said.empty() && said.back() == '\n')
        said.pop_back();
    if (!ready) {
        // An empty status file (ReadText gives "" when the file is missing) falls back to a fixed
        // message.
        failure_ = said.empty() ? "the FTP server did not get ready" : said;
        return false;
    }
    port_ = static_cast<uint16_t>(std::stoi(said));
    address_ = address;
    return true;
}

bool FdrFtpServer::StartOnOwnAddress(const FileSet& files, uint16_t port) {
    std::random_device seed;
    std::mt19937 draw(seed());
    std::uniform_int_distribution<int> byte(0, 255), host(1, 254);
    // At most 20 draws; the middle octets range over 0..255 and the last over 1..254.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // 127.0.0.1 stays out: the machine's own services listen there.
        const std::string address = "127." + std::to_string(byte(draw)) + "." +
                                    std::to_string(byte(draw)) + "." + std::to_string(host(draw));
        if (address == "127.0.0.1")
            continue;
        if (Start(files, address, port))
            return true;
        // The failed attempt's child is stopped before the next Start reuses process_.
        process_.Stop();
        // Only an address someone else holds is worth another draw.
        if (failure_.find("in use") == std::string::npos)
            return false;
    }
    return false;
}

std::vector<std::string> FdrFtpServer::Commands() const {
    return test_common::ReadTranscript(root_ / "commands.log");
}

// Binary mode keeps the bytes unchanged; a file that cannot be opened yields an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace fdr_test
