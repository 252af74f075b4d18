/*
 * Checks the CRC table and checksum against known values, how wide text is fed in, and that
 * Realloc keeps contents; Crc::Init() has to fill the table before a checksum is computed.
 */
#include "framework/core/Crc.h"
#include "framework/core/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Crc, MatchesTheStandardTableAndCheckValue)
{
    Crc::Init();
    EXPECT_EQ(Crc::Table[0], 0u);
    EXPECT_EQ(Crc::Table[1], 0x77073096u);
    EXPECT_EQ(Crc::Table[128], 0xEDB88320u);
    EXPECT_EQ(Crc::Compute("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc::Compute("123456789", 0), 0u);
}

TEST(Crc, InitTwiceLeavesTheTableUnchanged)
{
    Crc::Init();
    uint32_t copy[256];
    std::memcpy(copy, Crc::Table, sizeof copy);
    Crc::Init();
    EXPECT_EQ(std::memcmp(copy, Crc::Table, sizeof copy), 0);
}

TEST(Crc, WideTextCoversItsFirstCharacterCountOfBytes)
{
    Crc::Init();
    EXPECT_EQ(Crc(L"").GetValue(), 0u);
    EXPECT_EQ(Crc_wstrlen(L"abcd"), 4);
    wchar_t const* text = L"abcd";
    // The count is 4 bytes, not 4 wide characters, so with a four-byte wchar_t only the first
    // character is covered.
    EXPECT_EQ(Crc(text).GetValue(), Crc::Compute(text, 4));
}

TEST(MemoryManager, ReallocGrowsAndKeepsContents)
{
    EXPECT_EQ(GMemoryUsed, 0);
    char* block = static_cast<char*>(CMemoryManager::Realloc(nullptr, 4));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abc", 4);
    // Growing may move the block, so the old pointer must not be used again.
    block = static_cast<char*>(CMemoryManager::Realloc(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "abc");
    std::free(block);
}
