// Merging vertex and index buffers: rebased indices, the 16-bit limit, and sources of another format.

#include "Platform/opengles/IndexBuffer.h"
#include "Platform/opengles/VertexBuffer.h"
#include "Platform/opengles/VertexBufferUtil.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Fills buffers with counting floats and short index lists, merges them through CVertexBufferUtil
// and reads the raw memory back, so a value tells which source float landed where. Filling locks a
// buffer and leaves it locked; a target that is not filled first is locked by the test itself
// before the merge. Format 2 takes 3 floats a vertex and format 1334 takes 10, which gives the
// offsets in the checks.
void FillVertices(CVertexBuffer& buffer, unsigned int count, float first)
{
    buffer.Lock();
    buffer.Reallocate(count);
    float* memory = reinterpret_cast<float*>(buffer.GetRawVertexPtr());
    // GetVertexSize is in bytes, hence the division by 4: one vertex of format 2 is 12 bytes and
    // gives 3 floats.
    const unsigned int floats = count * static_cast<unsigned int>(buffer.GetFormat().GetVertexSize()) / 4;
    for (unsigned int i = 0; i < floats; ++i)
        memory[i] = first + static_cast<float>(i);
}

void FillIndices(CIndexBuffer& buffer, const std::vector<uint16_t>& indices)
{
    buffer.Lock();
    buffer.Reallocate(static_cast<unsigned int>(indices.size()));
    for (size_t i = 0; i < indices.size(); ++i)
        *buffer.GetIndexPtr(static_cast<unsigned int>(i)) = indices[i];
}

std::vector<uint16_t> Indices(const CIndexBuffer& buffer)
{
    return std::vector<uint16_t>(buffer.GetIndexPtr(0), buffer.GetIndexPtr(0) + buffer.GetSize());
}

TEST(VertexBufferUtilTest, IndexedMergesRebaseTheAppendedIndices)
{
    const std::vector<uint16_t> quad = {0, 1, 2, 0, 2, 3};
    const std::vector<uint16_t> merged = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    CVertexBuffer first(CVertexFormat(2)), second(CVertexFormat(2));
    CIndexBuffer firstIndices, secondIndices;
    FillVertices(first, 4, 0.0f);
    FillVertices(second, 4, 100.0f);
    FillIndices(firstIndices, quad);
    FillIndices(secondIndices, quad);

    CVertexBuffer joined(CVertexFormat(2));
    CIndexBuffer joinedIndices;
    joined.Lock();
    joinedIndices.Lock();
    // The sources must come out unchanged, as the in-place merge below uses them again: had first
    // grown to 8 vertices here, its appended indices would start at 8, not 4.
    CVertexBufferUtil::MergeVertexAndIndexBuffers(joined, joinedIndices, first, firstIndices, second, secondIndices);
    EXPECT_EQ(Indices(joinedIndices), merged);
    ASSERT_EQ(joined.GetSize(), 8u);
    // Four vertices of 3 floats come before the second source, so its first float is number 12.
    EXPECT_EQ(reinterpret_cast<const float*>(joined.GetRawVertexPtr())[12], 100.0f);

    CVertexBufferUtil::MergeVertexAndIndexBuffersInPlace(first, firstIndices, second, secondIndices);
    EXPECT_EQ(Indices(firstIndices), merged);
    EXPECT_EQ(reinterpret_cast<const float*>(first.GetRawVertexPtr())[23], 111.0f);

    // An empty source changes nothing.
    CVertexBuffer empty(CVertexFormat(2));
    CIndexBuffer noIndices;
    CVertexBufferUtil::MergeVertexAndIndexBuffersInPlace(first, firstIndices, empty, noIndices);
    EXPECT_EQ(first.GetSize(), 8u);
    EXPECT_EQ(Indices(firstIndices), merged);
}

TEST(VertexBufferUtilTest, IndicesPastSixteenBitsAreReportedAndWrapped)
{
    CVertexBuffer target(CVertexFormat(2)), source(CVertexFormat(2));
    CIndexBuffer targetIndices, sourceIndices;
    FillVertices(target, 65000, 0.0f);
    FillVertices(source, 1, 0.0f);
    targetIndices.Lock();
    // 65000 + 600 = 65600, which is 65536 + 64, so the index stored is 64. The target has no
    // indices of its own, which puts it at position 0.
    FillIndices(sourceIndices, {600});
    const std::string output = CaptureStdoutOf(
        [&] { CVertexBufferUtil::MergeVertexAndIndexBuffersInPlace(target, targetIndices, source, sourceIndices); });
    EXPECT_NE(output.find("Rendering currently limited to 16 bit index buffers"), std::string::npos);
    EXPECT_EQ(*targetIndices.GetIndexPtr(0), 64);
}

// A larger source vertex would run past the target's memory: only what fits is copied, the rest zeroed.
TEST(VertexBufferUtilTest, SourceOfAnotherFormatFillsOnlyTheTargetsVertices)
{
    CVertexBuffer target(CVertexFormat(2)), wide(CVertexFormat(1334)), narrow(CVertexFormat(2));
    FillVertices(target, 1, 0.0f);
    FillVertices(wide, 3, 50.0f);
    const std::string output = CaptureStdoutOf([&] { CVertexBufferUtil::MergeVertexBuffersInPlace(target, wide); });
    EXPECT_NE(output.find("Assert!"), std::string::npos);
    ASSERT_EQ(target.GetSize(), 4u);
    // The 3 source vertices hold 30 floats, the 3 vertices added to the target only 9: floats 3 to
    // 11 receive 50 to 58.
    const float* merged = reinterpret_cast<const float*>(target.GetRawVertexPtr());
    EXPECT_EQ(merged[3], 50.0f);
    EXPECT_EQ(merged[11], 58.0f);

    CVertexBuffer joined(CVertexFormat(1334));
    joined.Lock();
    FillVertices(narrow, 2, 7.0f);
    // Each source has 6 floats for a room of 2 x 10: 7 to 12 land in floats 0 to 5 and again in 20
    // to 25, with zeros behind them. The second source starts at its vertex's offset in the
    // target's format, not right after the first one's data.
    CaptureStdoutOf([&] { CVertexBufferUtil::MergeVertexBuffers(joined, narrow, narrow); });
    ASSERT_EQ(joined.GetSize(), 4u);
    const float* bytes = reinterpret_cast<const float*>(joined.GetRawVertexPtr());
    EXPECT_EQ(bytes[5], 12.0f);
    EXPECT_EQ(bytes[6], 0.0f);
    EXPECT_EQ(bytes[20], 7.0f);
    EXPECT_EQ(bytes[26], 0.0f);
    EXPECT_EQ(bytes[39], 0.0f);
}
} // namespace
