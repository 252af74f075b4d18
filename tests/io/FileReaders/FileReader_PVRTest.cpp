// PVR textures: level sizes of the PVRTC and plain types, the alpha flag, the refusals, and the guards against
// headers that ask for more than the file holds.

#include "framework/io/FileReaders/FileReader_PVR.h"

#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/File.h"
#include "io/FileReaders/ReaderFileTest.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds a 52-byte header followed by dataBytes of patterned data. The data size is independent of
// the header's claims, so a test can make the two disagree.
std::vector<uint8_t> PvrFile(unsigned int width, unsigned int height, unsigned int mips, unsigned int flags,
                             unsigned int bitsPerPixel, size_t dataBytes, unsigned int magic = 0x21525650)
{
    std::vector<uint8_t> file(52, 0);
    // Stores a 32-bit value low byte first, at a byte offset from the start of the header.
    auto put = [&file](size_t at, unsigned int v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(0, 52);
    // Height comes before width in the header, the reverse of the parameter order.
    put(4, height);
    put(8, width);
    // Counts the levels after the first: 0 means level 0 alone, and 8 gives nine levels in the
    // size test.
    put(12, mips);
    put(16, flags);
    put(24, bitsPerPixel);
    put(44, magic);
    put(48, 1);
    for (size_t i = 0; i < dataBytes; ++i)
        file.push_back(static_cast<uint8_t>(i * 13 + 1));
    return file;
}

class PvrReaderTest : public ReaderFileTest<CFileReader_PVR, CResourceObject_Texture>
{
protected:
    PvrReaderTest() : ReaderFileTest("t.pvr") {}
    static std::vector<unsigned int> Sizes(const CResourceObject_Texture& texture)
    {
        std::vector<unsigned int> sizes;
        for (const CImageData& level : texture.GetImageData())
            sizes.push_back(level.Size);
        return sizes;
    }

};
} // namespace

TEST_F(PvrReaderTest, LevelSizesFollowTheTypeWithThePvrtcMinimum)
{
    std::string log;
    // At 4 bits per pixel 256 x 256 takes 256 * 256 / 2 = 32768 bytes, and each halving quarters
    // that down to 32 at 8 x 8. The 4 x 4, 2 x 2 and 1 x 1 levels would need less but still take
    // 32 each. All nine add up to 43776.
    auto four = Read(PvrFile(256, 256, 8, 13, 4, 43776), &log);
    ASSERT_TRUE(four);
    EXPECT_EQ(four->GetFormat(), PF_PVRTC4_RGB);
    EXPECT_EQ(Sizes(*four), (std::vector<unsigned int>{32768, 8192, 2048, 512, 128, 32, 32, 32, 32}));
    EXPECT_EQ(CountReports(log), 0u) << log;
    // Levels keep the stored bytes in file order.
    EXPECT_EQ(four->GetImageData()[1].Data[0], static_cast<uint8_t>(32768 * 13 + 1));

    // 128 * 128 pixels at 2 bits are 4096 bytes.
    auto two = Read(PvrFile(128, 128, 0, 24, 2, 4096));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->GetFormat(), PF_PVRTC2_RGB);
    EXPECT_EQ(Sizes(*two), (std::vector<unsigned int>{4096}));

    auto rgb = Read(PvrFile(64, 32, 0, 21, 24, 6144), &log);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->GetFormat(), PF_RGB888);
    EXPECT_EQ(Sizes(*rgb), (std::vector<unsigned int>{6144}));
}

TEST_F(PvrReaderTest, TheAlphaFlagOnlyTurnsPvrtcIntoItsAlphaForms)
{
    struct Case
    {
        unsigned int Type;
        unsigned int Bits;
        EPixelFormat Plain;
        EPixelFormat WithAlpha;
    };
    for (const Case& c : {Case{12, 2, PF_PVRTC2_RGB, PF_PVRTC2_RGBA}, Case{25, 4, PF_PVRTC4_RGB, PF_PVRTC4_RGBA},
                          Case{18, 32, PF_RGBA8888, PF_RGBA8888}, Case{21, 24, PF_RGB888, PF_RGB888}})
    {
        for (bool alpha : {false, true})
        {
            // Bit 0x8000 is the alpha flag; 0x10000 is set in every case and must not disturb the
            // type. The 1024 bytes are what 16 x 16 needs at 32 bits, so the other types have
            // bytes left over, which are accepted.
            auto texture = Read(PvrFile(16, 16, 0, c.Type | (alpha ? 0x8000 : 0) | 0x10000, c.Bits, 1024));
            ASSERT_TRUE(texture) << c.Type;
            EXPECT_EQ(texture->GetFormat(), alpha ? c.WithAlpha : c.Plain) << c.Type;
        }
    }
}

TEST_F(PvrReaderTest, WrongMagicUnknownTypesAndBadHeadersGiveNothing)
{
    // With no data the file is exactly the 52-byte header, so dropping one byte leaves 51.
    std::vector<uint8_t> shortHeader = PvrFile(8, 8, 0, 13, 4, 0);
    shortHeader.pop_back();
    const std::vector<std::vector<uint8_t>> refused = {
        PvrFile(8, 8, 0, 13, 4, 32, 0x21525651),
        PvrFile(8, 8, 0, 16, 16, 128),
        shortHeader,
        PvrFile(8, 8, 0, 18, 24, 256),                 // a depth that is not the type's
        PvrFile(8, 8, 0, 21, 0xFFFFFFFF, 256),
        PvrFile(0x100000, 8, 0, 13, 4, 32),             // beyond any texture
    };
    for (size_t i = 0; i < refused.size(); ++i)
    {
        std::string log;
        EXPECT_FALSE(Read(refused[i], &log)) << i;
        // These refusals log nothing. The last entry also has far too little data, 32 bytes for
        // 4194304, so the silence shows that its side length is checked before the shortage that
        // would be reported.
        EXPECT_EQ(log, "") << i;
    }
}

TEST_F(PvrReaderTest, LevelsAreMadeOnlyFromWholeBytesAndHugeMipCountsStop)
{
    std::string log;
    // Level 0 takes 128 of the 130 bytes, which leaves 2 for an 8 x 8 level that needs 32. The
    // whole level is kept and the partial one dropped with a warning.
    auto texture = Read(PvrFile(16, 16, 1, 13, 4, 130), &log);
    ASSERT_TRUE(texture);
    EXPECT_EQ(Sizes(*texture), (std::vector<unsigned int>{128}));
    EXPECT_EQ(CountReports(log), 1u) << log;
    EXPECT_NE(log.find("WARNING: PVR file '" + FullPath() + "' holds 2 of the 32 bytes of level 1; the levels end "
                       "before it\n"),
              std::string::npos)
        << log;

    // A header alone asks for nothing: 8192 x 8192 RGBA with its mips would be 341 MB.
    EXPECT_FALSE(Read(PvrFile(8192, 8192, 13, 18, 32, 0), &log));
    // 8192 * 8192 * 4 is 268435456. A shortage in level 0 refuses the texture, while one in a
    // later level just ends the chain.
    EXPECT_NE(log.find("holds 0 of the 268435456 bytes of level 0; it is not read\n"), std::string::npos) << log;

    // Halving ends once both sides are 0: 4 x 4, 2 x 2, 1 x 1, then no more.
    auto plain = Read(PvrFile(4, 4, 0xFFFFFFFF, 18, 32, 84), &log);
    ASSERT_TRUE(plain);
    EXPECT_EQ(Sizes(*plain), (std::vector<unsigned int>{64, 16, 4}));
    // The 84 bytes are 64 + 16 + 4, used up exactly by the three levels. No report means that the
    // sides reaching 0 ended the chain, not a lack of data.
    EXPECT_EQ(CountReports(log), 0u) << log;
}
