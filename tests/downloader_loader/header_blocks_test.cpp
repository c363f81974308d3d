/*
 * Checks the reader of an object file's header blocks on files built in memory and copied to
 * temporary files. The reader is driven in order: ReadMagic first, then Next for each block's type
 * and length, then ReadText or Skip for its data, with the application block coming last.
 */
#include "downloader/object/header_blocks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "downloader/object/user_code_format.h"
#include "vxo_builder.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Writes the bytes to a temporary file and rewinds it, so the reader starts at byte zero; the file
// closes when the pointer goes.
std::unique_ptr<std::FILE, FileCloser> FileOf(const std::vector<uint8_t>& bytes) {
    std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    std::rewind(file.get());
    return file;
}

TEST(HeaderBlocksTest, TextIsBoundedCutAtZeroAndTheRestSkipped) {
    std::vector<uint8_t> longText(600, 'a');
    vxo::Builder object;
    object.Block(kCommentBlock, longText)
        .Block(kModuleMaskBlock, {'K', 'R', 'T', 0, 'x', 'y'})
        .Code({0x1234});
    auto file = FileOf(object.Bytes());
    HeaderBlockReader reader(file.get());
    bool complete = false;
    ASSERT_TRUE(reader.ReadMagic(complete));
    uint16_t type = 0;
    uint32_t length = 0;
    std::string text;
    ASSERT_TRUE(reader.Next(type, length));
    EXPECT_EQ(type, kCommentBlock);
    EXPECT_EQ(length, 600u);
    ASSERT_TRUE(reader.ReadText(text));
    // A 600-byte text gives only its first 511 characters.
    EXPECT_EQ(text, std::string(511, 'a'));
    ASSERT_TRUE(reader.Next(type, length));
    EXPECT_EQ(type, kModuleMaskBlock);
    ASSERT_TRUE(reader.ReadText(text));
    // Text stops at the zero byte, and the bytes after it are passed over so that Next finds the
    // following block.
    EXPECT_EQ(text, "KRT");
    ASSERT_TRUE(reader.Next(type, length));
    EXPECT_EQ(type, kApplicationBlock);
    EXPECT_EQ(length, 4u);
    // The application block's four data bytes end the file.
    EXPECT_EQ(reader.Position(), reader.FileSize() - 4);
}

TEST(HeaderBlocksTest, BlockPastTheEndIsNoticed) {
    vxo::Builder object;
    object.BlockWithLength(kRevisionBlock, {'a', 'b'}, 1000).EndAfterBlocks();
    auto file = FileOf(object.Bytes());
    HeaderBlockReader reader(file.get());
    bool complete = false;
    ASSERT_TRUE(reader.ReadMagic(complete));
    uint16_t type = 0;
    uint32_t length = 0;
    ASSERT_TRUE(reader.Next(type, length));
    // A declared length of 1000 with only two bytes behind it does not fit, so neither reading nor
    // skipping succeeds.
    EXPECT_FALSE(reader.DataFits());
    std::string text;
    EXPECT_FALSE(reader.ReadText(text));
    EXPECT_FALSE(reader.Skip());
}

TEST(HeaderBlocksTest, MagicAndShortFiles) {
    bool complete = true;
    auto raw = FileOf({0x4E, 0x71, 0x4E, 0xF9, 0x00, 0x00, 0x80, 0x39, 0x00});
    EXPECT_FALSE(HeaderBlockReader(raw.get()).ReadMagic(complete));
    EXPECT_TRUE(complete);
    auto shortFile = FileOf({0x4E, 0x71, 0x4E});
    EXPECT_FALSE(HeaderBlockReader(shortFile.get()).ReadMagic(complete));
    EXPECT_FALSE(complete);
}

}  // namespace
