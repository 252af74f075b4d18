// Vertex formats and vertex buffers: layouts, the lock and upload cycle, and GL buffers across contexts.

#include "Platform/opengles/VertexBuffer.h"
#include "support/GLTestContext.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// Tests vertex formats and the buffers built on them. A format word gives the byte offset of each
// vertex part, and a buffer keeps its vertices in client memory between Lock and Unlock. Activate
// uploads a modified static or dynamic buffer, and GetRenderHandle gives the GL name to draw with;
// a stream buffer has none. The GL tests count recorded calls and use BufferSize to ask the driver
// how many bytes a name holds.
GLint BufferSize(GLuint name)
{
    GLint size = -1;
    GHostGL.BindBuffer(GL_ARRAY_BUFFER, name);
    GHostGL.GetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    GHostGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    return size;
}

// A buffer of count position-only vertices, x = index, unlocked (so marked modified).
void Fill(CVertexBuffer& buffer, unsigned int count)
{
    // The lock comes first because access through an iterator to an unlocked buffer is reported,
    // and Begin and End are taken only after the size is set.
    buffer.Lock();
    buffer.Reallocate(count);
    for (CVertexBuffer::Iterator it = buffer.Begin(); it != buffer.End(); ++it)
        it.Position() = C3DVector(static_cast<float>(it.GetIndex()), 0.0f, 0.0f);
    buffer.Unlock();
}

// One format word with its expected vertex size and part offsets, all in bytes. -1 stands for a
// part the format does not have.
struct FormatCase
{
    unsigned int Word;
    int Size, Normal, Color, TexCoord0, TexCoord3, Weight0, Weight1, Index0;
};

TEST(VertexFormatTest, OffsetsFollowTheFormatWord)
{
    const unsigned int twoFloatInfluences = 2u | (2u << VFF_InfluenceCountShift) | (VFT_Float << VFF_WeightTypeShift);
    const unsigned int byteNormals = 2u | VFF_Normal | VFF_Tangent | (VFT_Byte << VFF_VectorTypeShift);
    // Parts follow each other without gaps. Word 1334 has 12 bytes of position, 12 of normal and
    // 16 of colour, 40 in all. Byte normals and tangents add 3 bytes each, 12 + 3 + 3 = 18, with
    // no padding. Two float weights end at 20, and the bone indices take 4 bytes even for two
    // influences, giving 24. The user flag makes the whole layout unknown.
    const FormatCase cases[] = {
        {2, 12, -1, -1, -1, -1, -1, -1, -1},
        {1334, 40, 12, 24, -1, -1, -1, -1, -1},
        {167170, 36, -1, 12, 28, -1, -1, -1, -1},
        {172034, 44, -1, -1, 12, 36, -1, -1, -1},
        {twoFloatInfluences, 24, -1, -1, -1, -1, 12, 16, 20},
        {byteNormals, 18, 12, -1, -1, -1, -1, -1, -1},
        {VFF_User | 1334, -1, -1, -1, -1, -1, -1, -1, -1},
    };
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.Word);
        const CVertexFormat format(c.Word);
        EXPECT_EQ(format.GetVertexSize(), c.Size);
        EXPECT_EQ(format.GetNormalOffset(), c.Normal);
        EXPECT_EQ(format.GetColorOffset(), c.Color);
        EXPECT_EQ(format.GetTexCoordOffset(0), c.TexCoord0);
        EXPECT_EQ(format.GetTexCoordOffset(3), c.TexCoord3);
        EXPECT_EQ(format.GetBoneWeightOffset(0), c.Weight0);
        EXPECT_EQ(format.GetBoneWeightOffset(1), c.Weight1);
        EXPECT_EQ(format.GetBoneIndexOffset(0), c.Index0);
    }
    // Bone indices are one byte each, so the second follows directly at 20 + 1.
    EXPECT_EQ(CVertexFormat(twoFloatInfluences).GetBoneIndexOffset(1), 21);
}

TEST(VertexFormatTest, TooManySetsOrInfluencesAreReportedAndClamped)
{
    // Asks for 12 texture coordinate sets and 7 influences, where 8 and 4 are the most a format
    // holds.
    const unsigned int word = 2u | (12u << VFF_TexCoordCountShift) | (VFT_Float << VFF_TexCoordTypeShift) |
                              (7u << VFF_InfluenceCountShift) | (VFT_UByte << VFF_WeightTypeShift);
    std::unique_ptr<CVertexFormat> format;
    const std::string output = CaptureStdoutOf([&] { format = std::make_unique<CVertexFormat>(word); });
    EXPECT_EQ(CountReports(output), 2u);
    EXPECT_EQ(format->GetNumTexCoordSets(), 8u);
    EXPECT_EQ(format->GetNumBoneInfluences(), 4u);
    // Position 12, eight sets of two floats 64, four byte weights 4 and four indices 4 make 84.
    // The size follows the clamped counts, not those in the word.
    EXPECT_EQ(format->GetVertexSize(), 12 + 8 * 8 + 4 + 4);
}

TEST(VertexBufferClientTest, KeepsItsFormatAndCapacityWhileHoldingVertices)
{
    CVertexBuffer buffer(CVertexFormat(2), VBOTYPE_Static);
    Fill(buffer, 3);
    // Format and type are fixed while vertices are held, since the stored bytes are laid out for
    // the old format. A refused change leaves the format at 2.
    EXPECT_FALSE(buffer.SetFormat(CVertexFormat(1334)));
    EXPECT_FALSE(buffer.SetType(VBOTYPE_Dynamic));
    EXPECT_EQ(buffer.GetFormat().GetFormatFlags(), 2u);

    buffer.Lock();
    buffer.Reallocate(10);
    buffer.Reallocate(5);
    EXPECT_EQ(buffer.GetSize(), 5u);
    // Capacity is in bytes: 10 vertices of 12 bytes, kept when the size drops to 5.
    EXPECT_EQ(buffer.GetCapacity(), 120u);
    // Three floats a vertex put the x of vertex 2 at float 6. Its value 2 from Fill has survived
    // both the growth and the shrink.
    EXPECT_EQ(reinterpret_cast<const float*>(buffer.GetRawVertexPtr())[3 * 2], 2.0f);

    CVertexBuffer stream(CVertexFormat(2), VBOTYPE_Stream);
    stream.Lock();
    stream.Unlock();
    // Unlock has no effect on the lock of a stream buffer.
    EXPECT_TRUE(stream.IsLocked());
}

TEST(VertexBufferClientTest, AccessesOutsideTheFormatOrBufferAreReported)
{
    CVertexBuffer buffer(CVertexFormat(167170), VBOTYPE_Static);
    Fill(buffer, 2);
    // The four reports come from the unlocked access, the missing normal, the second coordinate
    // set and the position past the last vertex. The reads give 0 and do not stray into other
    // memory, and the colour write is in order and adds no report.
    const std::string output = CaptureStdoutOf([&] {
        CVertexBuffer::Iterator it = buffer.Begin(); // not locked
        EXPECT_EQ(it.Position().X, 0.0f);
        buffer.Lock();
        EXPECT_EQ(it.Normal<float>()[0], 0.0f);   // no normal
        EXPECT_EQ(it.TexCoord<float>(1)[0], 0.0f); // one set only
        EXPECT_EQ(buffer.End().Position().X, 0.0f);
        it.Color<float>()[2] = 0.5f;
    });
    EXPECT_EQ(CountReports(output), 4u);
    // The colour starts at byte 12 in this format, so the value written through the iterator is
    // the third float from there.
    EXPECT_EQ(reinterpret_cast<const float*>(buffer.GetRawVertexPtr() + 12)[2], 0.5f);
}

TEST(VertexBufferClientTest, CopiesOwnTheirMemoryAndAssignmentTakesFormatAndKind)
{
    auto source = std::make_unique<CVertexBuffer>(CVertexFormat(2), VBOTYPE_Dynamic);
    Fill(*source, 4);
    CVertexBuffer copy(*source);
    // The source is destroyed before the copy is read, so shared memory would show here. Float 9
    // is the x of vertex 3.
    source.reset();
    ASSERT_EQ(copy.GetSize(), 4u);
    EXPECT_EQ(reinterpret_cast<const float*>(copy.GetRawVertexPtr())[9], 3.0f);
    EXPECT_EQ(copy.GetGLBuffers().GetHandle(0), 0u);

    CVertexBuffer assigned(CVertexFormat(1334), VBOTYPE_Static);
    // The target holds no vertices yet, and the assignment changes its format as well as its type.
    // The 48 bytes compared are 4 vertices of 12.
    assigned.Lock();
    assigned = copy;
    EXPECT_EQ(assigned.GetFormat().GetFormatFlags(), 2u);
    EXPECT_EQ(assigned.GetType(), VBOTYPE_Dynamic);
    EXPECT_EQ(std::memcmp(assigned.GetRawVertexPtr(), copy.GetRawVertexPtr(), 48), 0);
}

class VertexBufferGLTest : public GLTest
{
};

TEST_F(VertexBufferGLTest, StaticBufferUploadsOnce)
{
    CVertexBuffer buffer(CVertexFormat(1334), VBOTYPE_Static);
    buffer.Lock();
    buffer.Reallocate(7);
    buffer.Unlock();
    CGLCallRecorder recorder;
    buffer.Activate();
    buffer.Activate();
    EXPECT_EQ(recorder.Count("glGenBuffers"), 1u);
    EXPECT_EQ(recorder.Count("glBufferData"), 1u);
    EXPECT_EQ(recorder.Count("glBufferSubData"), 0u);
    const GLuint name = buffer.GetRenderHandle();
    ASSERT_NE(name, 0u);
    // Seven vertices of 40 bytes, 280 in all.
    EXPECT_EQ(BufferSize(name), 7 * 40);
    // A static buffer has a single GL buffer, so asking again gives the same name.
    EXPECT_EQ(buffer.GetRenderHandle(), name);
}

TEST_F(VertexBufferGLTest, DynamicBufferFeedsItsTwoBuffersInTurn)
{
    CVertexBuffer buffer(CVertexFormat(2), VBOTYPE_Dynamic);
    Fill(buffer, 4);
    buffer.Activate();
    const GLuint first = buffer.GetGLBuffers().GetHandle(0);
    const GLuint second = buffer.GetGLBuffers().GetHandle(1);
    ASSERT_NE(second, 0u);
    // These two calls also complete a turn, so the next upload starts with the first buffer again.
    EXPECT_EQ(buffer.GetRenderHandle(), first);
    EXPECT_EQ(buffer.GetRenderHandle(), second);

    Fill(buffer, 4); // modified once, same size
    CGLCallRecorder recorder;
    buffer.Activate();
    ASSERT_EQ(recorder.Count("glBufferSubData"), 1u);
    // Argument 1 of glBindBuffer is the name, so this shows which of the two buffers Activate
    // wrote.
    EXPECT_EQ(recorder.Named("glBindBuffer")[0].Args[1], first);
    EXPECT_EQ(buffer.GetRenderHandle(), first);
    // Handing out the first buffer has already uploaded the same vertices to the second, ready for
    // the next call. Without that, the second would still hold the previous fill.
    ASSERT_EQ(recorder.Count("glBufferSubData"), 2u);
    EXPECT_EQ(recorder.Named("glBindBuffer")[2].Args[1], second);
    EXPECT_EQ(buffer.GetRenderHandle(), second);
    EXPECT_EQ(recorder.Count("glBufferSubData"), 2u);
}

// Growing a dynamic buffer: the other GL buffer is refilled whole, not sub-written past its old end.
TEST_F(VertexBufferGLTest, GrownDynamicBufferRefillsBothBuffersWhole)
{
    CVertexBuffer buffer(CVertexFormat(2), VBOTYPE_Dynamic);
    Fill(buffer, 2);
    buffer.Activate();
    Fill(buffer, 6);
    buffer.Activate();
    // Activate has grown only the buffer whose turn it was, and this call brings the other up to
    // date. Both go from 24 bytes to 72.
    buffer.GetRenderHandle();
    EXPECT_EQ(BufferSize(buffer.GetGLBuffers().GetHandle(0)), 72);
    EXPECT_EQ(BufferSize(buffer.GetGLBuffers().GetHandle(1)), 72);
    // Writing 72 bytes into a buffer of 24 with glBufferSubData would leave a GL error here.
    EXPECT_EQ(GHostGL.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(VertexBufferGLTest, NewContextUploadsIntoNewNamesAndDeletesNoOldOne)
{
    std::unique_ptr<CHostWindow> window = CHostWindow::Create(8, 8, "context");
    ASSERT_NE(window, nullptr);
    auto buffer = std::make_unique<CVertexBuffer>(CVertexFormat(2), VBOTYPE_Static);
    Fill(*buffer, 3);
    buffer->Activate();
    ASSERT_NE(buffer->GetGLBuffers().GetHandle(0), 0u);

    ASSERT_TRUE(window->RecreateContext());
    {
        CGLCallRecorder recorder;
        // From here until the next Activate the handle is 0, so the old name cannot be drawn with
        // in the new context.
        CVertexBuffer::InvalidateAll();
        EXPECT_EQ(buffer->GetRenderHandle(), 0u);
        buffer->Activate();
        // The old name is dropped without a delete, because the same number could belong to
        // another buffer in the new context.
        EXPECT_EQ(recorder.Count("glDeleteBuffers"), 0u);
        EXPECT_EQ(recorder.Count("glGenBuffers"), 1u);
        EXPECT_EQ(recorder.Count("glBufferData"), 1u);
    }
    const GLuint name = buffer->GetRenderHandle();
    EXPECT_EQ(BufferSize(name), 36);
    // Destroyed while its context is current: its name goes with it.
    CGLCallRecorder recorder;
    // The name is deleted straight away, with no call to DeleteQueuedNames, because the current
    // context is its own.
    buffer.reset();
    ASSERT_EQ(recorder.Count("glDeleteBuffers"), 1u);
    EXPECT_FALSE(GHostGL.IsBuffer(name));
}

TEST_F(VertexBufferGLTest, StreamBufferHasNoGLBuffer)
{
    CVertexBuffer buffer(CVertexFormat(2), VBOTYPE_Stream);
    Fill(buffer, 3);
    CGLCallRecorder recorder;
    buffer.Activate();
    EXPECT_EQ(buffer.GetRenderHandle(), 0u);
    // Neither call touches GL: the vertices stay in client memory and are reached through the raw
    // pointer.
    EXPECT_TRUE(recorder.GetCalls().empty());
    EXPECT_NE(buffer.GetRawVertexPtr(), nullptr);
}
} // namespace
