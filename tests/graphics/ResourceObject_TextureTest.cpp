// The texture resource: pixel access and editing, the level chain, writing files, and the upload, invalidation and
// reload through the resource manager on a real GL context.

#include "support/GLTestContext.h"
#include "support/PngPicture.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include "Platform/opengles/ClientRenderer.h"
#include "framework/core/ResourceObject.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/FileReaders/FileReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
CFile FileAt(const std::string& path)
{
    return CFile(CString(path.c_str()));
}

// An owned single-level texture holding the bytes.
std::unique_ptr<CResourceObject_Texture> MakeTexture(unsigned int width, unsigned int height, EPixelFormat format,
                                                     const std::vector<unsigned char>& bytes,
                                                     const char* name = "t")
{
    // The byte count does not have to fit the size and format. Several tests pass too few bytes on
    // purpose to see how short levels are handled.
    auto texture = std::make_unique<CResourceObject_Texture>(name);
    // The buffer comes from new[] and belongs to the texture once it is set. An empty list still
    // gets a buffer of one byte, while the level's size stays 0.
    CImageData level(static_cast<unsigned int>(bytes.size()), new unsigned char[bytes.size() ? bytes.size() : 1]);
    std::memcpy(level.Data, bytes.data(), bytes.size());
    texture->SetImageData(level, width, height, format, true);
    return texture;
}

// Each byte its own index, so a moved pixel shows where it came from.
std::vector<unsigned char> Ramp(size_t size)
{
    // Values wrap after 255, so bytes are unique only in ramps of up to 256 bytes.
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    return bytes;
}

// Returns a copy of the first level, so later edits of the texture do not show in it. There must
// be a level: at(0) throws once the pixels were released or dropped by an upload.
std::vector<unsigned char> Level0(const CResourceObject_Texture& texture)
{
    const CImageData& level = texture.GetImageData().at(0);
    return std::vector<unsigned char>(level.Data, level.Data + level.Size);
}

void ExpectColor(const CColor& c, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

TEST(TextureResource, PixelsReadByFormatAndBlackWhereNoneIsHeld)
{
    // Bytes are divided by 255, so 51 reads as 0.2 and 102 as 0.4. The width is 2, which makes x =
    // 2 the first column outside.
    auto rgba = MakeTexture(2, 1, PF_RGBA8888, {255, 0, 51, 102, 1, 2, 3, 4});
    ExpectColor(rgba->GetPixel(0, 0), 1.0f, 0.0f, 0.2f, 0.4f);
    ExpectColor(rgba->GetPixel(2, 0), 0, 0, 0, 0);
    ExpectColor(rgba->GetPixel(0, 1), 0, 0, 0, 0);

    auto grey16 = MakeTexture(1, 1, PF_Grey16, {0xFF, 0xFF});
    // The 16-bit value 65535 is divided by 65536, not by 65535, so full white stays just below 1.
    // Code that compares with 1 exactly would miss it.
    EXPECT_NEAR(grey16->GetPixel(0, 0).r, 0.9999847f, 1e-7f);
    EXPECT_FLOAT_EQ(grey16->GetPixel(0, 0).a, 1.0f);
    // One grey value fills red, green and blue, and a format without alpha reads as opaque.
    ExpectColor(MakeTexture(1, 1, PF_Grey8, {51})->GetPixel(0, 0), 0.2f, 0.2f, 0.2f, 1.0f);
    ExpectColor(MakeTexture(1, 1, PF_RGB888, {0, 51, 255})->GetPixel(0, 0), 0.0f, 0.2f, 1.0f, 1.0f);

    // A level shorter than its size reads black past its end, even unchecked.
    auto shortLevel = MakeTexture(4, 4, PF_RGBA8888, {9, 9, 9, 9});
    ExpectColor(shortLevel->GetPixelUnchecked(3, 3), 0, 0, 0, 0);
    // Without any level there is nothing to read from, and the unchecked call has to cope with
    // that too.
    shortLevel->ReleaseImageData();
    ExpectColor(shortLevel->GetPixelUnchecked(0, 0), 0, 0, 0, 0);
}

TEST(TextureResource, SetPixelStoresTruncatedLowBytesAndRefusesOtherFormats)
{
    auto rgba = MakeTexture(1, 1, PF_RGBA8888, {0, 0, 0, 0});
    // 1.5 x 255 is 382.5, cut to 382, whose low byte is 126: values above 1 wrap and are not
    // clamped. A negative value gives 0, and 0.5 gives 127 because 127.5 is cut, not rounded.
    rgba->SetPixel(0, 0, CColor(1.5f, -0.5f, 0.5f, 1.0f));
    EXPECT_EQ(Level0(*rgba), (std::vector<unsigned char>{126, 0, 127, 255}));
    // NaN and infinities are not converted to integers at all.
    rgba->SetPixel(0, 0, CColor(NAN, -INFINITY, INFINITY, 0.2f));
    // NaN and minus infinity end as 0 and plus infinity as 255, unlike the finite 1.5 above, which
    // wraps.
    EXPECT_EQ(Level0(*rgba), (std::vector<unsigned char>{0, 0, 255, 51}));

    auto rgb = MakeTexture(1, 1, PF_RGB888, {7, 7, 7});
    rgb->SetPixel(0, 0, CColor(1.0f, 0.2f, 0.0f, 0.0f));
    EXPECT_EQ(Level0(*rgb), (std::vector<unsigned char>{255, 51, 0}));
    // x = 1 is outside a texture one pixel wide, so the call must leave the bytes alone.
    rgb->SetPixel(1, 0, CColor(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Level0(*rgb), (std::vector<unsigned char>{255, 51, 0}));

    auto grey = MakeTexture(1, 1, PF_Grey8, {7});
    // Grey pixels can be read but not set. The attempt is reported once and the byte keeps its
    // value.
    EXPECT_EQ(CountReports(CaptureStdoutOf([&] { grey->SetPixel(0, 0, CColor(1, 1, 1, 1)); })), 1u);
    EXPECT_EQ(Level0(*grey), (std::vector<unsigned char>{7}));
}

TEST(TextureResource, FlipsSwapRowsAndColumns)
{
    // Two pixels of three bytes make rows of six: 0 to 5, 6 to 11 and 12 to 17. The flip exchanges
    // the outer rows and the middle one stays.
    auto texture = MakeTexture(2, 3, PF_RGB888, Ramp(18));
    texture->FlipVertically();
    EXPECT_EQ(Level0(*texture), (std::vector<unsigned char>{12, 13, 14, 15, 16, 17, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 4,
                                                             5}));
    // Works on the rows already flipped above. Whole pixels change places and their channels keep
    // their order, so 12 to 17 becomes 15, 16, 17, 12, 13, 14.
    texture->FlipHorizontally();
    EXPECT_EQ(Level0(*texture), (std::vector<unsigned char>{15, 16, 17, 12, 13, 14, 9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1,
                                                             2}));
}

TEST(TextureResource, CropKeepsTheClampedRectangleWithCornersInEitherOrder)
{
    for (bool reversed : {false, true})
    {
        // 8 x 8 x 3 is 192 bytes, few enough for each ramp value to occur once and to name its
        // source pixel.
        auto texture = MakeTexture(8, 8, PF_RGB888, Ramp(8 * 8 * 3));
        if (reversed)
            texture->Crop(10, 10, 2, 2);
        else
            texture->Crop(2, 2, 10, 10);
        // The corner at 10 is cut back to the texture's edge at 8, leaving 8 - 2 = 6 columns and
        // rows.
        ASSERT_EQ(texture->GetWidth(), 6u);
        ASSERT_EQ(texture->GetHeight(), 6u);
        ASSERT_EQ(texture->GetNumMips(), 1u);
        const std::vector<unsigned char> bytes = Level0(*texture);
        ASSERT_EQ(bytes.size(), 6u * 6u * 3u);
        // Output pixel (0, 0) comes from (2, 2) of the source, whose first byte is (2 x 8 + 2) x 3
        // = 54. Checking the first byte of each pixel is enough to identify it.
        for (unsigned int y = 0; y < 6; ++y)
            for (unsigned int x = 0; x < 6; ++x)
                EXPECT_EQ(bytes[(y * 6 + x) * 3], static_cast<unsigned char>(((y + 2) * 8 + x + 2) * 3));
    }
    // PVRTC is left as it is.
    auto pvrtc = MakeTexture(8, 8, PF_PVRTC4_RGB, Ramp(32));
    pvrtc->Crop(0, 0, 4, 4);
    EXPECT_EQ(pvrtc->GetWidth(), 8u);
    EXPECT_EQ(Level0(*pvrtc), Ramp(32));
}

TEST(TextureResource, FormatsGiveDepthAlphaAndCompression)
{
    struct SRow
    {
        EPixelFormat Format;
        unsigned int Bits;
        bool Alpha;
        bool Compressed;
    };
    // Both grey formats count as compressed although they hold plain values. Anything that asks
    // IsCompressed, such as the writers further down, treats them like PVRTC.
    const SRow rows[] = {{PF_RGBA8888, 32, true, false},    {PF_RGB888, 24, false, false},
                         {PF_Grey8, 8, false, true},        {PF_Grey16, 16, false, true},
                         {PF_PVRTC4_RGB, 4, false, true},   {PF_PVRTC2_RGB, 2, false, true},
                         {PF_PVRTC4_RGBA, 4, true, true},   {PF_PVRTC2_RGBA, 2, true, true}};
    for (const SRow& row : rows)
    {
        // 64 bytes are enough for 4 x 4 pixels in the widest format of 4 bytes, so no row depends
        // on a short level.
        auto texture = MakeTexture(4, 4, row.Format, Ramp(64));
        EXPECT_EQ(texture->GetBitsPerPixel(), row.Bits) << row.Format;
        EXPECT_EQ(texture->IsAlphaFormat(), row.Alpha) << row.Format;
        EXPECT_EQ(texture->IsCompressed(), row.Compressed) << row.Format;
    }
    // The number is cast because it has no name in the enumeration. The message appears while the
    // texture is being made.
    std::string output = CaptureStdoutOf([] { MakeTexture(1, 1, static_cast<EPixelFormat>(9), {0, 0, 0}); });
    EXPECT_NE(output.find("Unknown format"), std::string::npos);
}

TEST(TextureResource, NonSquareCompressedChainIsReportedAndKept)
{
    std::unique_ptr<CResourceObject_Texture> texture;
    // 128 x 64 pixels at 4 bits are 4096 bytes, so the level is complete and the shape alone
    // causes the message.
    const std::string output = CaptureStdoutOf([&] { texture = MakeTexture(128, 64, PF_PVRTC4_RGB, Ramp(4096)); });
    EXPECT_NE(output.find("Compressed textures must be square"), std::string::npos);
    // The report does not reject the data: size and bytes are stored as they were given.
    EXPECT_EQ(texture->GetWidth(), 128u);
    EXPECT_EQ(texture->GetHeight(), 64u);
    EXPECT_EQ(Level0(*texture), Ramp(4096));
}

TEST(TextureResource, CopiesOwnTheirLevels)
{
    auto source = MakeTexture(2, 1, PF_RGB888, Ramp(6));
    CResourceObject_Texture copy(*source);
    // Changes the source after the copy was taken. With shared levels, the copy would show the
    // white pixel as well.
    source->SetPixel(0, 0, CColor(1, 1, 1, 1));
    EXPECT_EQ(Level0(copy), Ramp(6));
    EXPECT_EQ(copy.GetFormat(), PF_RGB888);
    EXPECT_EQ(copy.GetResourceName(), source->GetResourceName());
}

TEST(TextureResource, DecompressPastTheLastLevelDoesNothing)
{
    auto texture = MakeTexture(8, 8, PF_PVRTC4_RGBA, std::vector<unsigned char>(32, 0));
    CImageData out;
    // The texture has level 0 only, so level 1 is the first that does not exist. The output must
    // stay untouched, since a caller decides by its null pointer whether there is something to
    // free.
    texture->Decompress(out, 1);
    EXPECT_EQ(out.Data, nullptr);
    EXPECT_EQ(out.Size, 0u);
    texture->Decompress(out, 0);
    ASSERT_NE(out.Data, nullptr);
    // The result is RGBA at 4 bytes per pixel, so the 32 bytes of blocks become 256.
    EXPECT_EQ(out.Size, 8u * 8u * 4u);
    // Decompress allocates the buffer with new[] and leaves it to the caller.
    delete[] out.Data;

    // A level too short for its size (a huge one from a file) is reported before any buffer is made.
    CImageData none;
    // 2 to the power of 40 pixels at 2 bits would need 2 to the power of 38 bytes, against the 32
    // given. The size has to be compared before allocating, as the decoded picture would be larger
    // still.
    auto huge = MakeTexture(1u << 20, 1u << 20, PF_PVRTC2_RGB, std::vector<unsigned char>(32, 0));
    EXPECT_EQ(CountReports(CaptureStdoutOf([&] { huge->Decompress(none, 0); })), 1u);
    EXPECT_EQ(none.Data, nullptr);
}

// [SECTION] Writing files

std::vector<unsigned char> ReadPng(const std::string& path, unsigned int& width, unsigned int& height)
{
    CPngPicture picture = ReadPngPicture(path, PNG_FORMAT_RGB);
    width = picture.Width;
    height = picture.Height;
    return picture.Pixels;
}

TEST(TextureResource, WriteToFileChoosesTheWriterByExtensionInAnyCase)
{
    CTempWorkingFolder folder;
    auto texture = MakeTexture(2, 2, PF_RGB888, Ramp(12));
    ASSERT_TRUE(texture->WriteToFile(FileAt(folder.Path() + "/x.PNG")));
    unsigned int width = 0;
    unsigned int height = 0;
    EXPECT_EQ(ReadPng(folder.Path() + "/x.PNG", width, height), Ramp(12));
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);

    // No writer takes this extension. The call fails and leaves no content behind under that name.
    EXPECT_FALSE(texture->WriteToFile(FileAt(folder.Path() + "/x.bmp")));
    EXPECT_TRUE(CTempWorkingFolder::ReadFile(folder.Path() + "/x.bmp").empty());

    // TGA: 18-byte header, then blue, green, red rows from the top (descriptor bit 5).
    ASSERT_TRUE(texture->WriteToFile(FileAt(folder.Path() + "/x.Tga")));
    const std::vector<uint8_t> tga = CTempWorkingFolder::ReadFile(folder.Path() + "/x.Tga");
    ASSERT_EQ(tga.size(), 18u + 12u);
    // In a TGA header, byte 2 is the picture type, where 2 means uncompressed true colour. Bytes
    // 12 and 13 hold the width with the low byte first, and byte 16 the bits per pixel.
    EXPECT_EQ(tga[2], 2);
    EXPECT_EQ(tga[12] | (tga[13] << 8), 2);
    EXPECT_EQ(tga[16], 24);
    EXPECT_EQ(tga[17], 0x20);
    // The first row of the ramp is 0 to 5. With red and blue exchanged inside each pixel, it is
    // stored as 2, 1, 0 and 5, 4, 3.
    EXPECT_EQ(std::vector<uint8_t>(tga.begin() + 18, tga.begin() + 24), (std::vector<uint8_t>{2, 1, 0, 5, 4, 3}));
}

TEST(TextureResource, WritersRefuseCompressedTexturesAndMissingPixels)
{
    CTempWorkingFolder folder;
    // Grey8 is enough to trigger the refusal, because IsCompressed is true for it.
    auto grey = MakeTexture(2, 2, PF_Grey8, Ramp(4));
    // Starts as true, so the false checked below must come from the writer.
    bool written = true;
    EXPECT_EQ(CaptureStdoutOf([&] { written = grey->WriteToFile(FileAt(folder.Path() + "/g.png")); }),
              "CFileReader_PNG: can't write compressed texture\n");
    EXPECT_FALSE(written);
    CaptureStdoutOf([&] { written = grey->WriteToFile(FileAt(folder.Path() + "/g.tga")); });
    EXPECT_FALSE(written);

    auto dropped = MakeTexture(2, 2, PF_RGBA8888, Ramp(16));
    // Width, height and format still describe a writable picture; just the pixels are gone. The
    // writers must look for a level and not rely on the size.
    dropped->ReleaseImageData();
    EXPECT_FALSE(dropped->WriteToFile(FileAt(folder.Path() + "/d.png")));
    EXPECT_FALSE(dropped->WriteToFile(FileAt(folder.Path() + "/d.tga")));
}

// [SECTION] Upload, invalidation and reload

// Reads "tex26" files: four bytes give the colour of a 2 x 2 RGBA texture; any other size gives nothing.
class CTestTextureReader : public CFileReader
{
public:
    CTestTextureReader()
    {
        // The extension and the output class are what the manager can match a file against, so
        // both are set before the reader is registered.
        AddSupportedReadFormat("tex26");
        AddOutputClass(Class_CResourceObject_Texture);
    }
    CResourceObject* ReadFile(const CFile& file) const override
    {
        // Counted before the content is checked, so an attempt that yields nothing counts too.
        ++Reads;
        std::vector<unsigned char> bytes;
        if (!ReadWholeFile(file, bytes) || bytes.size() != 4)
            return nullptr;
        std::vector<unsigned char> pixels;
        // The four bytes are repeated for each of the 2 x 2 pixels, giving the 16 bytes that RGBA
        // needs.
        for (int i = 0; i < 4; ++i)
            pixels.insert(pixels.end(), bytes.begin(), bytes.end());
        // release hands the texture over to whoever called ReadFile.
        return MakeTexture(2, 2, PF_RGBA8888, pixels, "loaded").release();
    }
    // Static because the manager holds the reader and the tests have no pointer to it. It also
    // lets the const ReadFile change the count.
    static int Reads;
};
int CTestTextureReader::Reads = 0;

// Fixture for tests that need a GL context, the renderer and a reader for the small test files.
// The base class sets up the context first, then the reader is registered and the renderer
// created, and the read count starts at 0 for each test.
class TextureUploadTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        static bool registered = false;
        if (!registered)
            CResourceObject::ResourceManager.RegisterFileReader(*new CTestTextureReader);
        registered = true;
        CaptureStdoutOf([] { CClientRenderer::CreateClientRenderer(); });
        CTestTextureReader::Reads = 0;
    }

    // A texture that remembers the file it came from, as the resource manager leaves it.
    std::unique_ptr<CResourceObject_Texture> LoadFrom(const std::string& path)
    {
        std::unique_ptr<CResourceObject> loaded;
        CaptureStdoutOf([&] { loaded.reset(CResourceObject::ResourceManager.LoadResource(FileAt(path))); });
        return std::unique_ptr<CResourceObject_Texture>(dynamic_cast<CResourceObject_Texture*>(loaded.release()));
    }

    CTempWorkingFolder Folder;
};

TEST_F(TextureUploadTest, FirstUseUploadsAndDropsThePixels)
{
    auto texture = MakeTexture(2, 2, PF_RGBA8888, Ramp(16), "rock");
    CTexture* device = nullptr;
    const std::string output = CaptureStdoutOf([&] { device = texture->GetClientTexture(); });
    // The position 0 means that this line is the first thing printed, ahead of the GL messages.
    EXPECT_EQ(output.find("InitTexture :rock\n"), 0u);
    EXPECT_NE(output.find("glGenTextures produced"), std::string::npos);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->HasGLTexture());
    EXPECT_TRUE(texture->IsUploaded());
    // The upload frees the levels in memory. From here on, pixel reads give transparent black, so
    // code that needs pixels has to restore them first.
    EXPECT_EQ(texture->GetNumMips(), 0u);
    ExpectColor(texture->GetPixel(0, 0), 0, 0, 0, 0);
    // Once uploaded, later uses make nothing new.
    EXPECT_EQ(CaptureStdoutOf([&] { EXPECT_EQ(texture->GetClientTexture(), device); }), "");
}

// Draws into its own pixels, so it keeps them after the upload.
class CResidentTexture : public CResourceObject_Texture
{
public:
    using CResourceObject_Texture::CResourceObject_Texture;
    bool ForceResidentImageData() const override { return true; }
};

TEST_F(TextureUploadTest, ChangedLevelsAreSentOnceOnNextUse)
{
    CResidentTexture texture("canvas", 4, 4, PF_RGBA8888);
    // The first upload happens before the recorder exists, so it does not appear among the calls
    // counted below.
    CaptureStdoutOf([&] { texture.GetClientTexture(); });
    // The level is still there after the upload because the class asks for resident data. Without
    // it, SetPixel would have nothing to write into.
    ASSERT_EQ(texture.GetNumMips(), 1u);
    texture.SetPixel(1, 1, CColor(1, 0, 0, 1));
    // Notifying twice for the same level marks it once. The upload waits for the next use, so many
    // edits between two uses cost a single transfer.
    texture.NotifyImageDataChanged(0);
    texture.NotifyImageDataChanged(0);
    CGLCallRecorder recorder;
    texture.GetClientTexture();
    const std::vector<CGLCallRecorder::CCall> uploads = recorder.Named("glTexImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    // Arguments follow the order of glTexImage2D: 1 is the mip level and 3 the width.
    EXPECT_EQ(uploads[0].Args[1], 0.0);
    EXPECT_EQ(uploads[0].Args[3], 4.0);
    recorder.Clear();
    texture.GetClientTexture();
    // The mark is cleared by sending, so a further use without changes uploads nothing.
    EXPECT_EQ(recorder.Count("glTexImage2D"), 0u);
}

TEST_F(TextureUploadTest, NewContextReloadsDroppedPixelsAndUploadsAgainOnNextUse)
{
    const std::string path = Folder.WriteFile("grass.tex26", std::vector<uint8_t>{10, 20, 30, 255});
    auto texture = LoadFrom(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(CTestTextureReader::Reads, 1);

    // Uploaded in a context that then goes away.
    std::unique_ptr<CHostWindow> other = CHostWindow::Create(16, 16, "other");
    ASSERT_NE(other, nullptr);
    CaptureStdoutOf([&] { texture->GetClientTexture(); });
    ASSERT_EQ(texture->GetNumMips(), 0u);
    // Remembered to be shown if the deletion check below fails.
    const unsigned int oldName = texture->GetClientTexture()->GetGLName();
    ASSERT_TRUE(other->RecreateContext());

    CGLCallRecorder recorder;
    // The renderer hears of the new context and invalidates every texture.
    const std::string output = CaptureStdoutOf([] { CClientRenderer::NotifyContextCreated(); });
    EXPECT_NE(output.find("Invalidating textures\n"), std::string::npos);
    EXPECT_NE(output.find("Invalidate forcing reload of " + path), std::string::npos);
    EXPECT_EQ(CTestTextureReader::Reads, 2);
    ASSERT_EQ(texture->GetNumMips(), 1u);
    EXPECT_FLOAT_EQ(texture->GetPixel(1, 1).g, 20 / 255.0f);
    // The pixels are back but nothing was sent yet. The new device texture is made on the next
    // use.
    EXPECT_FALSE(texture->IsUploaded());

    CTexture* device = nullptr;
    EXPECT_NE(CaptureStdoutOf([&] { device = texture->GetClientTexture(); }).find("InitTexture :"), std::string::npos);
    EXPECT_TRUE(device->HasGLTexture());
    // Names belong to the context that made them. Deleting an old one in the new context could hit
    // an unrelated texture that was given the same number.
    EXPECT_EQ(recorder.Count("glDeleteTextures"), 0u) << "name " << oldName << " of the lost context";
    // The second window goes first, then the fixture's own context is made current again for
    // whatever runs next.
    other.reset();
    ASSERT_TRUE(GetWindow()->MakeCurrent());
}

// A bake reads pixels on the CPU after the texture's upload dropped them: they come from the file again, and the
// device texture made from them stays.
TEST_F(TextureUploadTest, RestoringDroppedPixelsReadsTheFileAgainAndKeepsTheDeviceTexture)
{
    const std::string path = Folder.WriteFile("ground.tex26", std::vector<uint8_t>{10, 20, 30, 255});
    auto texture = LoadFrom(path);
    ASSERT_NE(texture, nullptr);
    CaptureStdoutOf([&] { texture->GetClientTexture(); });
    ASSERT_EQ(texture->GetNumMips(), 0u);
    // Kept to compare afterwards: restoring pixels must not lead to a new device texture.
    const unsigned int name = texture->GetClientTexture()->GetGLName();

    // Created after the upload, so any upload or deletion it sees would come from the restore or
    // the uses that follow it.
    CGLCallRecorder recorder;
    bool restored = false;
    CaptureStdoutOf([&] { restored = texture->RestoreImageData(); });
    EXPECT_TRUE(restored);
    EXPECT_EQ(CTestTextureReader::Reads, 2);
    ASSERT_EQ(texture->GetNumMips(), 1u);
    ExpectColor(texture->GetPixel(1, 1), 10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f);
    // Held pixels are not read again; the device texture is neither remade nor sent again.
    EXPECT_TRUE(texture->RestoreImageData());
    EXPECT_EQ(CTestTextureReader::Reads, 2);
    // No output means no InitTexture line, so the restored levels were not mistaken for changed
    // ones.
    EXPECT_EQ(CaptureStdoutOf([&] { texture->GetClientTexture(); }), "");
    EXPECT_EQ(texture->GetClientTexture()->GetGLName(), name);
    EXPECT_EQ(recorder.Count("glDeleteTextures"), 0u);
    EXPECT_EQ(recorder.Count("glTexImage2D"), 0u);

    // A file that now holds nothing, and a texture made in memory, have nothing to give.
    auto gone = LoadFrom(path);
    CaptureStdoutOf([&] { gone->GetClientTexture(); });
    Folder.WriteFile("ground.tex26", std::vector<uint8_t>{1, 2});
    CaptureStdoutOf([&] { EXPECT_FALSE(gone->RestoreImageData()); });
    EXPECT_EQ(gone->GetNumMips(), 0u);
    // This texture was not loaded from a file, so there is no source to read again after its
    // pixels are dropped.
    auto made = MakeTexture(2, 2, PF_RGBA8888, Ramp(16), "made");
    CaptureStdoutOf([&] { made->GetClientTexture(); });
    EXPECT_FALSE(made->RestoreImageData());
    EXPECT_EQ(made->GetNumMips(), 0u);
}

TEST_F(TextureUploadTest, ReloadThatYieldsNothingForgetsTheLostContextsTexture)
{
    const std::string path = Folder.WriteFile("gone.tex26", std::vector<uint8_t>{1, 2, 3, 4});
    auto texture = LoadFrom(path);
    ASSERT_NE(texture, nullptr);
    std::unique_ptr<CHostWindow> other = CHostWindow::Create(16, 16, "other");
    ASSERT_NE(other, nullptr);
    CaptureStdoutOf([&] { texture->GetClientTexture(); });
    ASSERT_TRUE(other->RecreateContext());
    // Shortened after the context was replaced, so the reload that follows gets nothing from the
    // reader.
    Folder.WriteFile("gone.tex26", std::vector<uint8_t>{1, 2});

    CGLCallRecorder recorder;
    CaptureStdoutOf([&] { texture->Invalidate(); });
    EXPECT_EQ(texture->GetNumMips(), 0u);
    // Unlike after a successful reload, the texture still counts as uploaded. A later use
    // therefore does not try to build a device texture from levels that do not exist.
    EXPECT_TRUE(texture->IsUploaded());
    // Name 0 is no texture in GL. The old name is forgotten without a delete call, as it belonged
    // to the context that is gone.
    EXPECT_EQ(texture->GetClientTexture()->GetGLName(), 0u);
    EXPECT_EQ(recorder.Count("glDeleteTextures"), 0u);
    // Drawn, it binds nothing of the lost context.
    CaptureStdoutOf([&] { texture->GetClientTexture()->Activate(0); });
    const std::vector<CGLCallRecorder::CCall> binds = recorder.Named("glBindTexture");
    ASSERT_FALSE(binds.empty());
    // Argument 1 of glBindTexture is the name, and binding 0 leaves the unit without a texture of
    // ours.
    EXPECT_EQ(binds.back().Args[1], 0.0);
    other.reset();
    ASSERT_TRUE(GetWindow()->MakeCurrent());
}

TEST_F(TextureUploadTest, ReloadOfAnEmptyTextureDoesNotRecurse)
{
    // The file reads as a texture without levels: assigning it would invalidate, and reload, again.
    class CEmptyReader : public CFileReader
    {
    public:
        CEmptyReader()
        {
            // An extension of its own keeps this reader apart from the other one registered with
            // the same manager.
            AddSupportedReadFormat("empty26");
            AddOutputClass(Class_CResourceObject_Texture);
        }
        CResourceObject* ReadFile(const CFile&) const override
        {
            ++Reads;
            return new CResourceObject_Texture("empty");
        }
        // Mutable because ReadFile is const. Here the test keeps a pointer to the reader, so the
        // count can be a plain member.
        mutable int Reads = 0;
    };
    // Static so that repeating the test in one process reuses the registered reader and does not
    // add a second.
    static CEmptyReader* reader = nullptr;
    if (!reader)
        CResourceObject::ResourceManager.RegisterFileReader(*(reader = new CEmptyReader));
    reader->Reads = 0;
    auto texture = MakeTexture(2, 2, PF_RGB888, Ramp(12), "e");
    // The reader ignores the content, so a single letter will do. What matters is that the file
    // exists under the extension that leads to this reader.
    texture->SetFileSource(FileAt(Folder.WriteFile("e.empty26", "x")));
    // The upload has to come first: it drops the levels, and that is what makes Invalidate go to
    // the file.
    CaptureStdoutOf([&] { texture->GetClientTexture(); });
    ASSERT_TRUE(texture->IsUploaded());
    CaptureStdoutOf([&] { texture->Invalidate(); });
    // One read shows that the empty result was not assigned. Otherwise the assignment would start
    // the next invalidation and the count would grow.
    EXPECT_EQ(reader->Reads, 1);
    // Left as it was: still counted as uploaded, its device texture (of this live context) kept.
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_TRUE(texture->GetClientTexture()->HasGLTexture());
}
} // namespace

namespace
{
// Without GL's PVRTC the levels are decoded and sent as RGBA down to 1 x 1, and the texture samples their colours.
TEST_F(TextureUploadTest, PVRTCWithoutDriverSupportUploadsDecodedColours)
{
    // A condition of the test, not a result: with the extension present the blocks could be sent
    // as they are and the decoding would not run.
    ASSERT_EQ(std::strstr(reinterpret_cast<const char*>(GHostGL.GetString(GL_EXTENSIONS)),
                          "GL_IMG_texture_compression_pvrtc"),
              nullptr);
    // Four blocks: opaque colour A pure red (5-5-4 bits), every pixel modulation 0 (colour A).
    std::vector<unsigned char> blocks(32, 0);
    // In the 4-bit format a block of 8 bytes covers 4 x 4 pixels, so 8 x 8 pixels take four
    // blocks. Bytes 4 and 5 form a value with the low byte first, here 0xFC00.
    for (size_t b = 0; b < 4; ++b)
    {
        blocks[b * 8 + 4] = 0x00;
        blocks[b * 8 + 5] = 0xFC; // bit 15 opaque, red 31 in bits 14..10
    }
    auto texture = MakeTexture(8, 8, PF_PVRTC4_RGB, blocks, "pvr");
    CGLCallRecorder recorder;
    CTexture* device = nullptr;
    CaptureStdoutOf([&] { device = texture->GetClientTexture(); });
    // Nothing may reach GL in compressed form when the driver cannot take it.
    EXPECT_EQ(recorder.Count("glCompressedTexImage2D"), 0u);
    const auto uploads = recorder.Named("glTexImage2D");
    // One upload per level, halving from 8 x 8 until 1 x 1, although the texture was given a
    // single level.
    ASSERT_EQ(uploads.size(), 4u); // 8, 4, 2, 1
    // Argument 2 is the internal format. It is RGBA even though the source format has no alpha.
    EXPECT_EQ(uploads[0].Args[2], GL_RGBA);
    EXPECT_EQ(uploads[3].Args[3], 1.0);

    // OpenGL ES has no call to read a texture back, so the texture is attached to a framebuffer
    // and read from there.
    GLuint framebuffer = 0;
    GHostGL.GenFramebuffers(1, &framebuffer);
    GHostGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GHostGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, device->GetGLName(), 0);
    ASSERT_EQ(GHostGL.CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    unsigned char pixel[4] = {};
    // Any position would do, as all blocks are the same. Red 31 of 5 bits must come out as the
    // full 255, not as 31 x 8 = 248.
    GHostGL.ReadPixels(3, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // The default framebuffer is bound again before the temporary one is deleted, so later drawing
    // is not directed at it.
    GHostGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
    GHostGL.DeleteFramebuffers(1, &framebuffer);
    EXPECT_EQ(std::vector<unsigned char>(pixel, pixel + 4), (std::vector<unsigned char>{255, 0, 0, 255}));

    // A size its bytes cannot hold makes no pixels and sends nothing.
    recorder.Clear();
    // 2 to the power of 40 pixels at 4 bits would need 2 to the power of 39 bytes, and 32 are
    // given. InitTexture is called directly here, so the check has to hold without the texture
    // resource in front of it.
    CTexture huge;
    const std::string output =
        CaptureStdoutOf([&] { huge.InitTexture(1u << 20, 1u << 20, PF_PVRTC4_RGB, {CImageData(32, blocks.data())}, 0); });
    EXPECT_EQ(CountReports(output), 1u);
    // One report and no upload: the refusal comes before any level, the smaller ones included, is
    // sent.
    EXPECT_EQ(recorder.Count("glTexImage2D"), 0u);
}
} // namespace
