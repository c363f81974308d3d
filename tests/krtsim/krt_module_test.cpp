/*
 * Unit tests drive KrtModule directly, with no transport in between. They use its register, file
 * and function code 0x42 calls, then check the exception codes and the words that come back. The
 * observation accessors (flash, ram, statusWord, holdingSnapshot) inspect the results without
 * consuming the status polls that a Modbus read consumes. Each test builds its own module from a
 * ModuleConfig, so no state carries over between tests. The status tests count reads or measure
 * elapsed time, so the order of reads inside each test matters.
 */
#include "krt_module.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace krtsim {
namespace {

using Words = std::vector<uint16_t>;

// Reads one holding register. A non-zero exception code records a non-fatal failure tagged with
// the address, and the function then returns 0 so the caller's later checks still run.
uint16_t readOne(KrtModule& module, int address) {
    Words out;
    EXPECT_EQ(module.readHolding(address, 1, out), kNoException) << "register " << address;
    return out.empty() ? 0 : out[0];
}

// Returns whatever readFile put into out. An exception code records a non-fatal failure tagged
// with the file number.
Words fileWords(const KrtModule& module, int file, int record, int length) {
    Words out;
    EXPECT_EQ(module.readFile(file, record, length, out), kNoException) << "file " << file;
    return out;
}

// The 15-character name fills ten registers (8176..8185), two characters each with the high byte
// first, and is padded with spaces to 20 characters. Register 8186 reads 0. Serial 0x00012345
// splits into record 532 = 0x0001 and record 533 = 0x2345.
TEST(KrtModule, AnswersItsIdentityNameAndSerialNumber) {
    ModuleConfig config;
    config.identity = 0x999F;
    config.name = "KRT-4 05Jan2021";
    config.serial = 0x00012345;
    KrtModule module(config);
    Words name;
    ASSERT_EQ(module.readHolding(kNameRegister, 11, name), kNoException);
    std::string text;
    // Each register holds two characters: the high byte is the first character and the low byte
    // the second.
    for (int i = 0; i < 10; ++i)
        text += {static_cast<char>(name[i] >> 8), static_cast<char>(name[i] & 0xFF)};
    EXPECT_EQ(text, "KRT-4 05Jan2021     ");
    EXPECT_EQ(name[10], 0);
    EXPECT_EQ(readOne(module, kIdentityRegister), 0x999F);
    EXPECT_EQ(fileWords(module, kInfoFile, kSerialRecord, 2), (Words{0x0001, 0x2345}));
}

// Reads must lie entirely inside mapped registers. For example, 2039+10 ends at 2048, the last
// plain register, but 2040+10 reaches 2049. Count 0 and count 126 (above the Modbus limit of 125
// registers per read) fail with an illegal value instead.
TEST(KrtModule, RefusesRegistersItDoesNotHave) {
    KrtModule module{ModuleConfig{}};
    struct Case {
        int start, count;
        uint8_t exception;
    };
    const Case reads[] = {
        {2039, 10, kNoException},       {2040, 10, kIllegalDataAddress},
        {8172, 2, kIllegalDataAddress}, {8173, 15, kNoException},
        {8187, 2, kIllegalDataAddress}, {37, 0, kIllegalDataValue},
        {0, 126, kIllegalDataValue},
    };
    for (const auto& c : reads) {
        Words out;
        EXPECT_EQ(module.readHolding(c.start, c.count, out), c.exception)
            << c.start << "+" << c.count;
    }
    // Read-only registers refuse writes with an illegal address. An unknown command word is an
    // illegal value, and the information file refuses record writes.
    EXPECT_EQ(module.writeHolding(kWriteProtectRegister, {0}), kIllegalDataAddress);
    EXPECT_EQ(module.writeHolding(kIdentityRegister, {0}), kIllegalDataAddress);
    EXPECT_EQ(module.writeHolding(kNameRegister, {0}), kIllegalDataAddress);
    EXPECT_EQ(module.writeHolding(kCommandRegister, {0x1234}), kIllegalDataValue);
    EXPECT_EQ(module.writeFile(kInfoFile, kSerialRecord, {1}), kIllegalDataAddress);
}

// Block writes use byte address 2 × word. The file record is that word modulo 65536, because file
// 1792 starts at word 65536 of channel 2. For example, word 65539 is record 3 of file 1792.
TEST(KrtModule, FileRecordKIsWordKOfTheChannelSpace) {
    KrtModule module{ModuleConfig{}};
    struct Case {
        int channel, file;
        uint32_t word;
    };
    const Case cases[] = {
        {1, 256, 2},           {2, 512, 7}, {2, 1792, 65536 + 3}, {kChannelF1, 2560, 4095},
        {kChannelF2, 2816, 1},
    };
    for (const auto& c : cases) {
        // The value is derived from the file number so that each case is distinguishable, for
        // example 0x1000 + 256 = 0x1100 for file 256.
        uint16_t value = static_cast<uint16_t>(0x1000 + c.file);
        ASSERT_EQ(module.writeBlock(c.channel, false, 2 * c.word, {value}), kNoException);
        EXPECT_EQ(fileWords(module, c.file, c.word % 65536, 1), Words{value}) << "file " << c.file;
        Words block;
        ASSERT_EQ(module.readBlock(c.channel, 2 * c.word, 1, block), kNoException);
        EXPECT_EQ(block, Words{value});
    }
}

// The first write puts data in records 5..7, so reading records 0..8 after the erase shows that
// the whole of file 512 went back to 0xFFFF.
TEST(KrtModule, OneWordZeroAtRecordZeroErasesTheFileOnly) {
    KrtModule module{ModuleConfig{}};
    ASSERT_EQ(module.writeFile(512, 5, {1, 2, 3}), kNoException);
    ASSERT_EQ(module.writeFile(1792, 0, {9}), kNoException);
    ASSERT_EQ(module.writeFile(512, 0, {0}), kNoException);
    EXPECT_EQ(fileWords(module, 512, 0, 8), Words(8, 0xFFFF));
    EXPECT_EQ(fileWords(module, 1792, 0, 1), Words{9}) << "the upper part is another file";

    // Record 0 with another value, or zero elsewhere, is data.
    ASSERT_EQ(module.writeFile(512, 0, {7}), kNoException);
    // After this write, record 1 holds 0 as data rather than triggering an erase.
    ASSERT_EQ(module.writeFile(512, 1, {0}), kNoException);
    // This is a two-word write, so it is data and not an erase. Records 0 and 1 become 0, and
    // record 2 still holds 0xFFFF from the earlier erase.
    ASSERT_EQ(module.writeFile(512, 0, {0, 0}), kNoException);
    EXPECT_EQ(fileWords(module, 512, 0, 3), (Words{0, 0, 0xFFFF}));
}

// The fill function marks record 1 of the lower file and records 0..6 of the upper file, which
// form the capability record. That makes it visible which part each command erased.
TEST(KrtModule, CommandRegisterErasesChannelTwoAndItsUpperPart) {
    KrtModule module{ModuleConfig{}};
    auto fill = [&] {
        ASSERT_EQ(module.writeFile(512, 1, {1}), kNoException);
        ASSERT_EQ(module.writeFile(1792, 0, {2, 2, 2, 2, 2, 2, 2}), kNoException);
    };
    fill();
    ASSERT_EQ(module.writeHolding(kCommandRegister, {0xB3B3}), kNoException);
    EXPECT_EQ(fileWords(module, 512, 1, 1), Words{1});
    EXPECT_EQ(fileWords(module, 1792, 0, 7), Words(7, 0xFFFF)) << "capability record after erase";

    fill();
    ASSERT_EQ(module.writeHolding(kCommandRegister, {0xB2B2}), kNoException);
    EXPECT_EQ(fileWords(module, 512, 1, 1), Words{0xFFFF});
    EXPECT_EQ(fileWords(module, 1792, 0, 7), Words(7, 0xFFFF));
    EXPECT_EQ(readOne(module, kCommandRegister), 0);
}

// The old module ends channel 2 at word 65535, so byte address 2 × 65536 is refused. The
// upper-part erase command is still accepted.
TEST(KrtModule, OldModuleHasNoUpperPartOfChannelTwo) {
    ModuleConfig config;
    config.oldModule = true;
    KrtModule module(config);
    Words out;
    EXPECT_EQ(module.readFile(1792, 0, 10, out), kIllegalDataAddress);
    EXPECT_EQ(module.writeBlock(2, false, 2 * 65536, {1}), kIllegalDataAddress);
    EXPECT_EQ(module.writeBlock(2, false, 2 * 65535, {1}), kNoException);
    EXPECT_EQ(module.writeHolding(kCommandRegister, {0xB3B3}), kNoException);
}

// Byte address 4 is word index 2 in both images. Erasing one image leaves the other unchanged.
TEST(KrtModule, KeepsFlashAndRamApart) {
    KrtModule module{ModuleConfig{}};
    ASSERT_EQ(module.writeBlock(1, true, 4, {0xAAAA}), kNoException);
    ASSERT_EQ(module.writeBlock(1, false, 4, {0x5555}), kNoException);
    EXPECT_EQ(module.ram(1)[2], 0xAAAA);
    EXPECT_EQ(module.flash(1)[2], 0x5555);
    ASSERT_EQ(module.erase(1, true), kNoException);
    EXPECT_EQ(module.ram(1)[2], 0xFFFF);
    EXPECT_EQ(module.flash(1)[2], 0x5555);
    ASSERT_EQ(module.erase(1, false), kNoException);
    EXPECT_EQ(module.flash(1)[2], 0xFFFF);
}

// Bit 0x0002 protects channel 1 only. Its flash writes, its record-0 erase and its record writes
// all return success, but the flash stays 0xFFFF. Channel 2 and channel 1's RAM take their writes.
TEST(KrtModule, WriteProtectedFlashAcknowledgesAndIgnoresWrites) {
    ModuleConfig config;
    config.writeProtectBits = 0x0002;
    KrtModule module(config);
    EXPECT_EQ(readOne(module, kWriteProtectRegister), 0x0002);
    ASSERT_EQ(module.writeBlock(2, false, 4, {0x2222}), kNoException);
    ASSERT_EQ(module.writeFile(256, 0, {0}), kNoException);
    ASSERT_EQ(module.writeFile(256, 3, {0x1234}), kNoException);
    ASSERT_EQ(module.writeBlock(1, false, 4, {0x1111}), kNoException);
    ASSERT_EQ(module.writeBlock(1, true, 4, {0x3333}), kNoException);
    EXPECT_EQ(module.flash(1)[2], 0xFFFF);
    EXPECT_EQ(module.flash(1)[3], 0xFFFF);
    EXPECT_EQ(module.ram(1)[2], 0x3333) << "RAM is not behind the switch";
    EXPECT_EQ(module.flash(2)[2], 0x2222);
}

// The memory-protect switch itself covers every channel's flash, F1 and F2 too, while register
// 35 shows nothing.
TEST(KrtModule, MemoryProtectSwitchKeepsEveryChannelsFlash) {
    // The switch is set by parsing command-line arguments, so this test builds its configuration
    // through parseArguments instead of setting fields directly.
    std::string error;
    auto config = parseArguments({"--tcp", "127.0.0.1:0", "--mem-prot"}, error);
    ASSERT_TRUE(config) << error;
    KrtModule module(config->module);
    EXPECT_EQ(readOne(module, kWriteProtectRegister), 0);
    for (int channel : kChannels) {
        SCOPED_TRACE(channel);
        // This writes three words at byte 0, putting 0x1234 at word 2. That word must stay 0xFFFF
        // on every channel, including F1 and F2.
        ASSERT_EQ(module.writeBlock(channel, false, 0, {0, 1, 0x1234}), kNoException);
        ASSERT_EQ(module.writeBlock(channel, true, 0, {0x3333}), kNoException);
        EXPECT_EQ(module.flash(channel)[2], 0xFFFF);
        EXPECT_EQ(module.ram(channel)[0], 0x3333) << "RAM is not behind the switch";
    }
    // File 2560 is F1's flash, so a file write there is ignored in the same way as a block write.
    ASSERT_EQ(module.writeFile(2560, 1, {0x1234}), kNoException);
    EXPECT_EQ(fileWords(module, 2560, 1, 1), Words{0xFFFF});
}

// A space of 12 bytes plus the 4 length bytes holds 16 bytes, which is 8 words. So 8 words at byte
// 0 fit, 8 words from byte 2 run one word past the end, and odd byte 3 is an illegal value.
TEST(KrtModule, BlockAccessChecksChannelAlignmentAndBounds) {
    ModuleConfig config;
    config.channels[1].spaceBytes = 12;  // 8 words with the length words
    KrtModule module(config);
    struct Case {
        int channel;
        uint32_t address;
        size_t words;
        uint8_t exception;
    };
    const Case cases[] = {
        {1, 0, 8, kNoException},        {1, 2, 8, kIllegalDataAddress},
        {1, 3, 1, kIllegalDataValue},   {3, 0, 1, kIllegalDataAddress},
        {0, 0, 1, kIllegalDataAddress}, {15, 0, 1, kIllegalDataAddress},
    };
    // Reads and writes check the channel, alignment and bounds in the same way, so each case
    // expects the same code from both.
    for (const auto& c : cases) {
        EXPECT_EQ(module.writeBlock(c.channel, false, c.address, Words(c.words, 1)), c.exception)
            << "channel " << c.channel << " address " << c.address;
        Words out;
        EXPECT_EQ(module.readBlock(c.channel, c.address, static_cast<int>(c.words), out),
                  c.exception);
    }
    // spaceSize reports the configured bytes without the 4 length bytes.
    uint32_t size = 0, bases[3] = {};
    ASSERT_EQ(module.spaceSize(1, size), kNoException);
    EXPECT_EQ(size, 12u);
    ASSERT_EQ(module.blockBases(2, bases), kNoException);
    EXPECT_EQ(bases[0], ModuleConfig::defaultChannels()[2].codeBase);
    EXPECT_EQ(module.spaceSize(4, size), kIllegalDataAddress);
}

// The status word of a stopped channel keeps bit 15 for the configured number of polls.
TEST(KrtModule, StoppingAChannelClearsItsStatusBitAfterPolls) {
    // By default channel 1's status register is S 1 and channel 2's is S 3, so input 1 belongs to
    // no channel and reads 0.
    ModuleConfig config;
    config.statusPolls = 2;
    KrtModule module(config);
    Words input;
    ASSERT_EQ(module.readInput(0, 3, input), kNoException);  // S 1 and 3: inputs 0 and 2
    EXPECT_EQ(input, (Words{0x8000, 0, 0x8000}));

    // Register 32 is the run register. Its low byte 0x00 stops channel 1, and its high byte 0xFF
    // keeps channel 2 running.
    ASSERT_EQ(module.writeHolding(32, {0xFF00}), kNoException);  // stop channel 1
    Words seen;
    for (int poll = 0; poll < 4; ++poll) {
        ASSERT_EQ(module.readInput(0, 1, input), kNoException);
        seen.push_back(input[0]);
    }
    // With statusPolls = 2, the first two reads after the stop still show bit 15, and every read
    // after that shows 0.
    EXPECT_EQ(seen, (Words{0x8000, 0x8000, 0, 0}));
    // statusWord only observes, so it neither consumes channel 2's polls nor changes its state.
    EXPECT_EQ(module.statusWord(2), 0x8000);

    // Status register 40 of channel 2 puts its word at holding register 7.
    ASSERT_EQ(module.writeHolding(42, {40}), kNoException);
    // Writing 0 stops channel 2 as well. Its word now lies at holding register 40 − 33 = 7, where
    // reads count down its two polls.
    ASSERT_EQ(module.writeHolding(32, {0x0000}), kNoException);
    seen.clear();
    for (int poll = 0; poll < 3; ++poll)
        seen.push_back(readOne(module, 7));
    EXPECT_EQ(seen, (Words{0x8000, 0x8000, 0}));

    // Starting a channel sets bit 15 again at once, without any reads.
    ASSERT_EQ(module.writeHolding(32, {0x00FF}), kNoException);  // start channel 1
    EXPECT_EQ(module.statusWord(1), 0x8000);
}

// With a halt time the program halts that long after the stop, however often it is asked.
TEST(KrtModule, StoppedChannelHaltsAfterItsHaltTime) {
    ModuleConfig config;
    config.haltMs = 200;
    KrtModule module(config);
    // The start time is taken before the write, so the module's own stop time is no earlier than
    // this one. The later elapsed-time check can then only be stricter than the module's halt
    // time.
    const auto stopped = std::chrono::steady_clock::now();
    ASSERT_EQ(module.writeHolding(32, {0xFF00}), kNoException);  // stop channel 1
    // Read until the halt shows, however many readings that takes; a busy machine only makes
    // them fewer. The bound is far beyond the halt time and fails with its own message.
    const auto deadline = stopped + std::chrono::seconds(10);
    Words input;
    int readings = 0;
    for (;;) {
        ASSERT_EQ(module.readInput(0, 1, input), kNoException);
        ++readings;
        if (input[0] == 0) {
            break;
        }
        // Until the halt shows, every reading must be exactly 0x8000, not some other value.
        ASSERT_EQ(input[0], 0x8000) << "reading " << readings;
        ASSERT_LT(std::chrono::steady_clock::now(), deadline)
            << "the stopped program never halted within 10 s of the stop (halt time 200 ms)";
        // The short sleep lets readings spread over the halt time, instead of spinning through
        // thousands of reads.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // However often it was asked, it did not halt before its halt time.
    EXPECT_GE(std::chrono::steady_clock::now() - stopped, std::chrono::milliseconds(200))
        << "halted at reading " << readings;
}

// Preset register 33 = 100 makes register 99 the run register. Presetting 99 to 0xFFFF leaves both
// channels running at start.
TEST(KrtModule, RunRegisterFollowsRegister33AndStuckStatusNeverClears) {
    ModuleConfig config;
    config.statusPolls = 0;
    config.statusStuck = {2};
    config.presetRegisters = {{33, 100}, {99, 0xFFFF}};
    KrtModule module(config);
    // Register 32 is now plain memory, so writing 0 there stops nothing.
    ASSERT_EQ(module.writeHolding(32, {0}), kNoException);  // not the run register now
    EXPECT_EQ(module.statusWord(1), 0x8000);
    // This stops both channels. With statusPolls = 0, channel 1 clears on its next read, while
    // channel 2 is stuck and keeps bit 15 through all 25 reads.
    ASSERT_EQ(module.writeHolding(99, {0}), kNoException);
    Words input;
    for (int poll = 0; poll < 25; ++poll)
        ASSERT_EQ(module.readInput(0, 3, input), kNoException);
    EXPECT_EQ(input, (Words{0, 0, 0x8000}));
}

// The module accepts the write in both cases, but only an equipped module stores it. The other
// reads 0.
TEST(KrtModule, AutoStartBytesNeedTheEquipment) {
    for (bool equipped : {true, false}) {
        ModuleConfig config;
        config.autoStartEquipped = equipped;
        KrtModule module(config);
        ASSERT_EQ(module.writeHolding(kAutoStartRegister, {0xFF00}), kNoException);
        EXPECT_EQ(readOne(module, kAutoStartRegister), equipped ? 0xFF00 : 0) << equipped;
    }
}

}  // namespace
}  // namespace krtsim
