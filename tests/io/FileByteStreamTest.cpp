/*
 * Checks how file contents get into byte streams, from a loose file on disk and from entries of a
 * package. The fixture writes both and registers the package, after which the tests open them
 * alike by bare name. One test fills a stream from an open file, and the other lets a stream load
 * its file while it is constructed. Both include a package entry with damaged data, which the two
 * ways of loading answer differently.
 */
#include "framework/io/File.h"
#include "framework/io/FileByteStream.h"
#include "framework/io/GameComponent_FileIOManager.h"
#include "support/TempWorkingFolder.h"
#include "support/CheckReports.h"

#include "WadWriter.h"

#include <gtest/gtest.h>

namespace
{
// Builds the string from pointer and size, so zero bytes are kept and the zero-filled results
// below can be compared.
std::string Content(const CByteStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.Data), stream.ByteStreamSize);
}

class FileByteStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder.WriteFile("disk.txt", "on disk");
        CWadWriter writer;
        writer.Add("packed.txt", "packed and compressed", EWadEntryMode::CompressedScrambled);
        writer.Add("stored.txt", "packed as it is", EWadEntryMode::Stored);
        writer.Add("broken.txt", "never readable", EWadEntryMode::Compressed);
        CWadWriter::SLayout layout;
        std::vector<uint8_t> bytes = writer.Build(&layout);
        // Index 2 is the third entry added, broken.txt, so this must follow the order of the Add
        // calls. Inverting its first data byte before the package is written makes unpacking fail
        // while the entry can still be found and opened.
        bytes[layout.DataOffsets[2]] ^= 0xFF;
        Folder.WriteFile("streams.wad", bytes);
        ASSERT_TRUE(CGameComponent_FileIOManager::RegisterPackageFile(CFile("streams.wad"), false));
    }

    // As a member it exists before SetUp runs and lasts until the test is over.
    CTempWorkingFolder Folder;
};
}  // namespace

TEST_F(FileByteStreamTest, ReadByteStream_HandsOverTheWholeContent)
{
    const std::pair<const char*, const char*> cases[] = {
        {"disk.txt", "on disk"}, {"packed.txt", "packed and compressed"}, {"stored.txt", "packed as it is"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        const CFile file(c.first);
        ASSERT_TRUE(file.Open(nullptr, CFile::OpenMode_ReadBinary));
        CByteStream stream(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
        EXPECT_TRUE(file.GetReadByteStream(stream));
        EXPECT_EQ(Content(stream), c.second);
        // From the position on.
        file.Seek(3);
        CByteStream rest(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
        EXPECT_TRUE(file.GetReadByteStream(rest));
        EXPECT_EQ(Content(rest), std::string(c.second).substr(3));
        file.Close();
    }

    const CFile broken("broken.txt");
    // Opening succeeds despite the damage, which only comes to light when the content is unpacked.
    // The stream then stays empty.
    ASSERT_TRUE(broken.Open(nullptr, CFile::OpenMode_ReadBinary));
    CByteStream stream(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(broken.GetReadByteStream(stream));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("Zlib uncompress error: Z_DATA_ERROR (corrupt data)\n"
                                                                  "Zlib uncompress error: could not unpack ") +
                                                          CFile("broken.txt").GetFullPathName().c_str() + "\n");
    EXPECT_EQ(stream.ByteStreamSize, 0u);
    broken.Close();

    // A file that is not held in memory needs a stream it can write into.
    const CFile disk("disk.txt");
    ASSERT_TRUE(disk.Open(nullptr, CFile::OpenMode_ReadBinary));
    CByteStream readOnly(CByteStream::BS_Mode_ReadOnly, nullptr, 0);
    EXPECT_FALSE(disk.GetReadByteStream(readOnly));
    disk.Close();
}

TEST_F(FileByteStreamTest, FileByteStream_LoadsTheFileWhenBuilt)
{
    // The temporary stream lives until the end of the full expression, long enough for Content to
    // copy its bytes.
    EXPECT_EQ(Content(CFileByteStream(CFile("disk.txt"), CByteStream::BS_Mode_ReadOnly)), "on disk");
    EXPECT_EQ(Content(CFileByteStream(CFile("packed.txt"), CByteStream::BS_Mode_ReadOnly)), "packed and compressed");
    // A missing file gives an empty stream.
    EXPECT_EQ(CFileByteStream(CFile("missing.txt"), CByteStream::BS_Mode_ReadOnly).ByteStreamSize, 0u);

    // A broken entry keeps its reported size, filled with zeros.
    testing::internal::CaptureStdout();
    const CFileByteStream broken(CFile("broken.txt"), CByteStream::BS_Mode_ReadOnly);
    // The text is dropped here, but the call is needed to end this capture before the next one can
    // start.
    testing::internal::GetCapturedStdout();
    // "never readable" has 14 characters.
    EXPECT_EQ(Content(broken), std::string(14, '\0'));

    testing::internal::CaptureStdout();
    // Append mode triggers a check and the file's bytes do not arrive: the stream has the 7 bytes
    // of "on disk" as zeros, with the position at their end.
    const CFileByteStream append(CFile("disk.txt"), CByteStream::BS_Mode_Append);
    EXPECT_EQ(WithoutCheckDetails(testing::internal::GetCapturedStdout()), "Assert!\n");
    EXPECT_EQ(Content(append), std::string(7, '\0'));
    EXPECT_EQ(append.Position, 7u);
}
