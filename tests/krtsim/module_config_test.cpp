/*
 * Tests parseArguments through a small helper that drops the error text. One run sets every module
 * option at once and checks that each lands in its field. A table of argument lists checks that
 * every one of them is refused. A config file written to a scratch folder checks that the file
 * takes one option per line without dashes, and that it combines with options given on the command
 * line.
 */
#include "module_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "scratch_folder.h"

namespace krtsim {
namespace {

// parseArguments takes the error by reference, so a local string stands in when the caller does
// not want the message.
std::optional<RunConfig> parse(std::vector<std::string> args, std::string* error = nullptr) {
    std::string ignored;
    return parseArguments(args, error ? *error : ignored);
}

TEST(ModuleConfig, ReadsEveryModuleOption) {
    // Values come in several forms here: a negative serial, a hexadecimal identity, a channel
    // named F2, and a comma list of code, data and hook bases whose middle value is hexadecimal.
    auto config = parse({"--rtu",
                         "--identity",
                         "0x9980",
                         "--name",
                         "KRT-7",
                         "--serial",
                         "-5",
                         "--protect",
                         "2",
                         "--no-autostart",
                         "--old-module",
                         "--status-polls",
                         "0",
                         "--status-stuck",
                         "1",
                         "--halt-ms",
                         "250",
                         "--space",
                         "F2=100",
                         "--bases",
                         "1=1,0x20,3",
                         "--reg",
                         "33=5000",
                         "--unit",
                         "9",
                         "--fault",
                         "req=3,do=split"});
    ASSERT_TRUE(config);
    const ModuleConfig& module = config->module;
    EXPECT_EQ(config->mode, ServerMode::Rtu);
    EXPECT_EQ(module.identity, 0x9980);
    EXPECT_EQ(module.name, "KRT-7");
    EXPECT_EQ(module.serial, -5);
    // --protect 2 names channel 2, whose bit in register 35 is 0x0008, not the channel number
    // itself.
    EXPECT_EQ(module.writeProtectBits, 0x0008);
    EXPECT_FALSE(module.autoStartEquipped);
    EXPECT_TRUE(module.oldModule);
    EXPECT_EQ(module.statusPolls, 0);
    EXPECT_EQ(module.haltMs, 250);
    EXPECT_EQ(module.statusStuck, std::set<int>{1});
    // "F2" resolves to kChannelF2, which is 11, so the space lands in that channel's entry.
    EXPECT_EQ(module.channels.at(kChannelF2).spaceBytes, 100u);
    EXPECT_EQ(module.channels.at(1).dataBase, 0x20u);
    EXPECT_EQ(module.channels.at(1).hookBase, 3u);
    EXPECT_EQ(module.presetRegisters.at(33), 5000);
    EXPECT_EQ(config->unit, 9);
    ASSERT_EQ(config->faults.size(), 1u);
    EXPECT_EQ(config->faults[0].kind, FaultKind::Split);
}

TEST(ModuleConfig, RefusesWhatItCannotSimulate) {
    // Each list is expected to be refused: no server mode at all, a TCP address without a port, a
    // port above 65535, a long name, protect on a channel without a bit, a zero halt time, an
    // unknown channel 3, a base list short of three values, a register without a value, an
    // identity wider than 16 bits, an unknown option and an option missing its value.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--tcp", "127.0.0.1"},
        {"--tcp", "127.0.0.1:70000"},
        {"--rtu", "--name", "a name longer than twenty"},
        {"--rtu", "--protect", "F1"},
        {"--rtu", "--halt-ms", "0"},
        {"--rtu", "--space", "3=10"},
        {"--rtu", "--bases", "1=1,2"},
        {"--rtu", "--reg", "33"},
        {"--rtu", "--identity", "0x10000"},
        {"--rtu", "--frobnicate"},
        {"--rtu", "--serial"},
    };
    // The last argument tags a failure, so the failing case can be found; the empty list prints
    // nothing.
    for (const auto& args : bad)
        EXPECT_FALSE(parse(args)) << (args.empty() ? "" : args.back());
}

TEST(ModuleConfig, ConfigFileTakesOneOptionALine) {
    const test_common::ScratchFolder folder("krtsim-config");
    const std::string path = (folder / "module.conf").string();
    {
        std::ofstream file(path);
        // The file mixes a comment, leading spaces, a CRLF ending and a blank line, and each of
        // these must be skipped or trimmed.
        file << "# demo module\n"
                "tcp 127.0.0.1:1502\n"
                "  name KRT-2000 01Feb2019\r\n"
                "\n"
                "no-autostart\n";
    }
    auto config = parse({"--config", path, "--serial", "77"});
    ASSERT_TRUE(config);
    EXPECT_EQ(config->mode, ServerMode::Tcp);
    // The port comes from the host:port form of the tcp line.
    EXPECT_EQ(config->tcpPort, 1502);
    // The name value keeps its inner space, while the leading spaces and the trailing carriage
    // return are dropped.
    EXPECT_EQ(config->module.name, "KRT-2000 01Feb2019");
    EXPECT_FALSE(config->module.autoStartEquipped);
    EXPECT_EQ(config->module.serial, 77);
}

}  // namespace
}  // namespace krtsim
