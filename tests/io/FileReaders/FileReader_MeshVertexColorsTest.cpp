// The mesh vertex colour reader and writer.

#include "framework/io/FileReaders/FileReader_MeshVertexColors.h"

#include "framework/graphics/ResourceObject_MeshColorData.h"
#include "framework/graphics/ResourceObject_SegmentedMeshColorData.h"
#include "framework/io/File.h"
#include "io/FileReaders/BinaryFileBytes.h"
#include "io/FileReaders/ReaderTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Feeds hand-built vertex colour files to the reader and checks which sub-meshes, chunks and
// vertex bytes come out, then writes colours and reads them back. A file starts with a tag, a
// version, a record count and a colour format; a record then names a sub-mesh slot and a chunk
// count, and a chunk is a vertex count followed by its colours. ReadColors stores the bytes under
// a fixed path in the temporary folder and returns the typed result or null, with the printed text
// in log if asked. Chunk reaches one chunk's vertex buffer in that result.
CSmartPointer<CResourceObject_SegmentedMeshColorData> ReadColors(CTempWorkingFolder& folder,
                                                                 const std::vector<uint8_t>& bytes,
                                                                 std::string* log = nullptr)
{
    return WriteAndRead<CResourceObject_SegmentedMeshColorData>(folder, CFileReader_MeshVertexColors(),
                                                                "resources/meshes/test.vcol", bytes, log);
}

// The reference points into the colours, so they must outlive it. Ask for filled slots: GetSubMesh
// gives null for one that no record named.
const CVertexBuffer& Chunk(const CResourceObject_SegmentedMeshColorData& colors, unsigned int slot, unsigned int chunk)
{
    return colors.GetSubMesh(slot)->GetChunk(chunk)->VertexBuffer;
}
} // namespace

TEST(MeshVertexColorsReader, OnlyExactlyVCOLReads)
{
    CTempWorkingFolder folder;
    // Apart from the tag each file is complete, with no records and format 2, so the tag alone
    // decides. After the three letters of "VCO" the first byte of the version stands in the tag's
    // fourth place.
    for (const char* magic : {"VCOL", "vcol", "VCOM", "VCO", ""})
    {
        auto colors = ReadColors(folder, CFileBytes().Text(magic).U32(7).U32(0).U32(2).Data);
        EXPECT_EQ(colors.Get() != nullptr, std::string(magic) == "VCOL") << magic;
    }
    CFileReader_MeshVertexColors reader;
    EXPECT_EQ(reader.ReadFile(CFile("resources/meshes/missing.vcol")), nullptr);
}

TEST(MeshVertexColorsReader, ChunksLandInTheirSlotsWithTheFormatsColourLayout)
{
    CTempWorkingFolder folder;
    auto bytes = ReadColors(folder, CFileBytes()
                                        .Text("VCOL")
                                        .U32(7) // the version is not looked at
                                        .U32(1)
                                        .U32(2)
                                        .U32(3) // slot 3 of a file with one record
                                        .U32(2)
                                        .U32(2)
                                        .Raw({255, 0, 0, 255, 1, 2, 3, 4})
                                        .U32(0)
                                        .Data);
    ASSERT_TRUE(bytes.Get());
    EXPECT_STREQ(bytes->GetResourceName().c_str(), "meshes/test.vcol");
    // The slot number sets the length of the list: slot 3 makes 4 entries, and slot 0, which no
    // record names, is null.
    ASSERT_EQ(bytes->GetNumSubMeshes(), 4u);
    EXPECT_EQ(bytes->GetSubMesh(0), nullptr);
    ASSERT_EQ(bytes->GetSubMesh(3)->GetNumMeshChunks(), 2u);
    const CVertexBuffer& first = Chunk(*bytes, 3, 0);
    EXPECT_EQ(first.GetFormat().GetFormatFlags(), 512u);
    // Format 2 takes 4 bytes a vertex, so a count of 2 covers the 8 raw bytes, which are kept
    // unchanged.
    ASSERT_EQ(first.GetSize(), 2u);
    EXPECT_EQ(std::vector<uint8_t>(first.GetRawVertexPtr(), first.GetRawVertexPtr() + 8),
              (std::vector<uint8_t>{255, 0, 0, 255, 1, 2, 3, 4}));
    EXPECT_EQ(Chunk(*bytes, 3, 1).GetSize(), 0u);

    // Format 1 stores four floats a vertex, 16 bytes, and gives the buffer other format flags than
    // format 2.
    auto floats = ReadColors(folder, CFileBytes().Text("VCOL").U32(1).U32(1).U32(1).U32(0).U32(1).U32(1)
                                         .F32(1).F32(0.5f).F32(0.25f).F32(1).Data);
    ASSERT_TRUE(floats.Get());
    const CVertexBuffer& chunk = Chunk(*floats, 0, 0);
    EXPECT_EQ(chunk.GetFormat().GetFormatFlags(), 1280u);
    ASSERT_EQ(chunk.GetSize(), 1u);
    float colour[4];
    // Copied out, because the buffer hands over its vertices as bytes, and reading floats through
    // that pointer would depend on its alignment.
    std::memcpy(colour, chunk.GetRawVertexPtr(), sizeof(colour));
    EXPECT_EQ(colour[1], 0.5f);
    EXPECT_EQ(colour[2], 0.25f);
}

TEST(MeshVertexColorsReader, TruncatedFilesAndOtherFormatsStayInsideTheData)
{
    CTempWorkingFolder folder;
    // Counts past the end of the data are cut to what is there.
    auto cut = ReadColors(folder, CFileBytes().Text("VCOL").U32(1).U32(1000000).U32(2).U32(0).U32(4000000000u)
                                      .U32(4000000000u).Raw({9, 9, 9, 9, 8, 8}).Data);
    ASSERT_TRUE(cut.Get());
    // The claimed 1000000 records add no further slots, since the data ends inside the first.
    ASSERT_EQ(cut->GetNumSubMeshes(), 1u);
    // As many chunks as counts could follow; the second finds no count left.
    ASSERT_EQ(cut->GetSubMesh(0)->GetNumMeshChunks(), 2u);
    // Behind the chunk count 10 bytes are left, room for 10 / 4 = 2 counts, hence 2 chunks. The
    // first takes its count and, of the 6 bytes after it, one whole vertex of 4; the last 2 bytes
    // cannot hold another count.
    EXPECT_EQ(Chunk(*cut, 0, 0).GetSize(), 1u);
    EXPECT_EQ(Chunk(*cut, 0, 1).GetSize(), 0u);

    // A header cut before the format reads format 0, which is refused.
    EXPECT_EQ(ReadColors(folder, CFileBytes().Text("VCOL").U32(1).U32(5).Data).Get(), nullptr);
    std::string log;
    // Growing the list to slot 4000000000 would take 4000000001 entries. The record is dropped
    // with a warning instead, and the file still gives a resource.
    auto slot = ReadColors(folder, CFileBytes().Text("VCOL").U32(1).U32(1).U32(2).U32(4000000000u).U32(0).Data, &log);
    ASSERT_TRUE(slot.Get());
    EXPECT_EQ(slot->GetNumSubMeshes(), 0u);
    EXPECT_NE(log.find("WARNING: resources/meshes/test.vcol names sub-mesh 4000000000"), std::string::npos) << log;

    // No records follow, so the refusal comes from the format itself. One report in both rounds
    // also shows that each read replaces the text in log.
    for (uint32_t format : {0u, 3u})
    {
        auto other = ReadColors(folder, CFileBytes().Text("VCOL").U32(1).U32(0).U32(format).Data, &log);
        EXPECT_EQ(other.Get(), nullptr);
        EXPECT_EQ(CountReports(log), 1u);
    }
}

TEST(MeshVertexColorsWriter, TakesTheFormatFromTheFirstChunkAndReadsBack)
{
    CTempWorkingFolder folder;
    CResourceObject_SegmentedMeshColorData colors(CString("meshes/out.vcol"));
    // Without a sub-mesh there is no first chunk to give the format, so the write fails; the same
    // holds below for a sub-mesh without chunks.
    EXPECT_FALSE(colors.WriteToFile(CFile("resources/meshes/out.vcol")));
    // Handed over to colors, which has to keep it alive: the plain pointer is used below to change
    // the chunk between cases.
    auto* data = new CResourceObject_MeshColorData(CString());
    colors.AddSubMesh(0, data, 0);
    EXPECT_FALSE(colors.WriteToFile(CFile("resources/meshes/out.vcol")));

    struct Case
    {
        unsigned int ColorType;
        uint32_t Format;
        size_t Bytes;
    };
    // The sizes are 16 bytes of file header, 8 for slot and chunk count, 4 for the vertex count,
    // then two vertices: 2 x 4 = 8 for colour type 2 and 2 x 16 = 32 for type 5. Type 3 has no
    // file format: 0 is written and no vertex bytes follow.
    for (const Case& c : {Case{2, 2, 16 + 8 + 4 + 8}, Case{5, 1, 16 + 8 + 4 + 32}, Case{3, 0, 16 + 8 + 4}})
    {
        // Going through 0 drops the chunk of the previous round, so that the new format starts on
        // a new buffer.
        data->SetNumChunks(0);
        data->SetNumChunks(1);
        CVertexBuffer& buffer = data->GetChunk(0)->VertexBuffer;
        // The format comes before Reallocate, because it decides how many bytes two vertices take.
        buffer.Lock();
        ASSERT_TRUE(buffer.SetFormat(CVertexFormat(c.ColorType << VFF_ColorTypeShift)));
        buffer.Reallocate(2);
        std::memset(buffer.GetRawVertexPtr(), 0x3F, buffer.GetSize() * buffer.GetFormat().GetVertexSize());
        buffer.Unlock();
        ASSERT_TRUE(colors.WriteToFile(CFile("resources/meshes/out.vcol")));
        const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(folder.Path() + "/resources/meshes/out.vcol");
        ASSERT_EQ(bytes.size(), c.Bytes) << c.ColorType;
        // Tag, version and record count fill bytes 0 to 11, so byte 12 is the low byte of the
        // format.
        EXPECT_EQ(bytes[12], c.Format) << c.ColorType;
        // The reader refuses format 0, so there is nothing to read back.
        if (c.Format == 0)
            continue;
        CFileReader_MeshVertexColors reader;
        CSmartPointer<CResourceObject> read(reader.ReadFile(CFile("resources/meshes/out.vcol")));
        auto* back = dynamic_cast<CResourceObject_SegmentedMeshColorData*>(read.Get());
        ASSERT_NE(back, nullptr);
        const CVertexBuffer& chunk = Chunk(*back, 0, 0);
        ASSERT_EQ(chunk.GetSize(), 2u);
        // The last byte of the second vertex, at 4 * 2 - 1 = 7 or 16 * 2 - 1 = 31, shows that the
        // data came back to its end.
        EXPECT_EQ(chunk.GetRawVertexPtr()[chunk.GetFormat().GetVertexSize() * 2 - 1], 0x3F);
    }
    // A plain file stands where the target's folder would have to be, so the target cannot be
    // created.
    folder.WriteFile("blocked", "a file, not a folder");
    EXPECT_FALSE(colors.WriteToFile(CFile("blocked/out.vcol")));
}
