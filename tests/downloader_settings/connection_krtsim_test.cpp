// The connection reaches the KRT module simulator with each framing and the configured drop.

#include <chrono>
#include <future>
#include <thread>

#include "downloader/link/connection.h"
#include "downloader/settings/settings.h"
#include "krtsim_harness.h"
#include "modbus/modbus.h"
#include "modbus/modbus_status.h"
#include "platform/ui_headless.h"
#include "settings_fixture.h"
#include "tests/modbus/manual_clock.h"

namespace {

// The unit the simulator answers as and the drop every request is sent to. Each row checks that
// the module logged this same number as the request's unit.
constexpr int kDrop = 17;

}  // namespace

using KrtsimConnectionTest = SettingsTest;

// For each framing, this starts a fresh simulator, opens the one connection from the Link settings
// and reads one holding register at address 0. The simulator's request log must then show exactly
// that one read.
TEST_F(KrtsimConnectionTest, ReachesTheModuleWithEachFraming) {
    const struct {
        krtsim::Framing framing;
        const char* name;
    } framings[] = {
        {krtsim::Framing::Tcp, "tcp"},
        {krtsim::Framing::Rtu, "rtu"},
        {krtsim::Framing::Ascii, "ascii"},
    };
    for (const auto& f : framings) {
        SCOPED_TRACE(f.name);
        // A new headless session per row keeps the transcript shown on a failed open to this row's
        // boxes only.
        platform::ui::headless::StartSession("");
        krtsim::KrtSim sim({"--unit", std::to_string(kDrop)});
        ASSERT_TRUE(sim.start(f.framing)) << sim.output();
        LoadDefaultSettings(nullptr);
        linkSettings.drop = kDrop;
        bool opened = false;
        if (f.framing == krtsim::Framing::Tcp) {
            linkSettings.host = "127.0.0.1";
            linkSettings.tcpPort = sim.port();
            opened = OpenTcpConnection();
        } else {
            // The store gets a registry export listing the simulator's device as COM8, so the port
            // name "COM8:" reaches that device.
            store.Write("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\n\"" +
                        sim.devicePath() + "\"=\"COM8\"\n");
            linkSettings.portName = "COM8:";
            // RTU and ASCII rows differ only in this flag.
            linkSettings.ascii = f.framing == krtsim::Framing::Ascii;
            linkSettings.baudIndex = 19;
            opened = OpenSerialConnection();
        }
        ASSERT_TRUE(opened) << platform::ui::headless::Transcript();
        uint16_t value = 0;
        const int32_t result = CurrentConnection->ReadHoldingRegisters(
            2000, static_cast<uint16_t>(linkSettings.drop), 1, 0, &value);
        // Answered at all, with values or an exception: not a time-out.
        EXPECT_NE(CurrentConnection->GetErrorText(), "Modbus Timed Out") << result;
        // The connection is closed before the simulator stops, and the request log is read only
        // after the stop.
        CloseConnection();
        EXPECT_TRUE(sim.stop());
        const std::vector<krtsim::LoggedRequest> requests = sim.requests();
        // One logged request means the read reached the module once, with no retry and no other
        // traffic.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].functionCode, 3);
        EXPECT_EQ(requests[0].field("unit"), kDrop);
    }
}

// A connection measures its requests' deadlines on the connection clock: a request the module
// never answers expires when that clock says its time has passed, on either kind of link.
TEST_F(KrtsimConnectionTest, RequestsExpireOnTheConnectionClock) {
    // This is far longer than the five real seconds the row waits, so only the manual clock can
    // let this deadline pass.
    constexpr uint32_t kTimeoutMs = 20000;
    for (const krtsim::Framing framing : {krtsim::Framing::Tcp, krtsim::Framing::Rtu}) {
        SCOPED_TRACE(framing == krtsim::Framing::Tcp ? "tcp" : "rtu");
        platform::ui::headless::StartSession("");
        // The fault option is set so the module never answers, leaving expiry as the only way the
        // read can end.
        krtsim::KrtSim sim({"--unit", std::to_string(kDrop), "--fault", "from=1,do=drop"});
        ASSERT_TRUE(sim.start(framing)) << sim.output();
        LoadDefaultSettings(nullptr);
        linkSettings.drop = kDrop;
        ManualClock clock;
        // While this row runs, the connection reads its time from the manual clock instead of the
        // tick count.
        ConnectionClock = &clock;
        // No connection outlives the clock, whatever ends the row.
        struct PutBack {
            ~PutBack() {
                CloseConnection();
                ConnectionClock = &TickCountClock();
            }
        } putBack;
        bool opened = false;
        if (framing == krtsim::Framing::Tcp) {
            linkSettings.host = "127.0.0.1";
            linkSettings.tcpPort = sim.port();
            opened = OpenTcpConnection();
        } else {
            store.Write("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\n\"" +
                        sim.devicePath() + "\"=\"COM8\"\n");
            linkSettings.portName = "COM8:";
            linkSettings.baudIndex = 19;
            opened = OpenSerialConnection();
        }
        ASSERT_TRUE(opened) << platform::ui::headless::Transcript();
        uint16_t value = 0;
        // The read blocks until its deadline, so it runs on its own thread while this one moves
        // the clock.
        std::future<int32_t> result = std::async(std::launch::async, [&] {
            return CurrentConnection->ReadHoldingRegisters(kTimeoutMs, kDrop, 1, 0, &value);
        });
        // This waits until the simulator has logged the request, so the clock is advanced only
        // once the read is on the wire and its deadline is set.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (sim.requests().empty() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));

        EXPECT_EQ(ExpireUnlessAnswered(result, clock, kTimeoutMs),
                  ModbusFailure(kDrop, kModbusTimedOut));
    }
}
