// Index buffers: exact-size memory, the reversed flag bits and the upload cycle.

#include "Platform/opengles/IndexBuffer.h"
#include "support/GLTestContext.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Tests index buffers first as plain client memory without a context, then as GL buffers. Fill
// runs the cycle they share: lock, set the size, write the indices, unlock. Activate then uploads
// what changed, and GetRenderHandle gives the GL name to draw with, which for a dynamic buffer
// alternates between two.
void Fill(CIndexBuffer& buffer, const std::vector<uint16_t>& indices)
{
    buffer.Lock();
    buffer.Reallocate(static_cast<unsigned int>(indices.size()));
    for (size_t i = 0; i < indices.size(); ++i)
        *buffer.GetIndexPtr(static_cast<unsigned int>(i)) = indices[i];
    buffer.Unlock();
}

TEST(IndexBufferClientTest, UnlockedWriteIsReportedAndStillGivesTheAddress)
{
    CIndexBuffer buffer(VBOTYPE_Static);
    Fill(buffer, {0, 1, 2});
    uint16_t* address = nullptr;
    // The report goes to standard output, so the call is captured. The address is valid all the
    // same and reads the 1 that Fill wrote.
    const std::string output = CaptureStdoutOf([&] { address = buffer.GetIndexPtr(1); });
    EXPECT_NE(output.find("Assert!"), std::string::npos);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(*address, 1);
    EXPECT_FALSE(buffer.SetType(VBOTYPE_Dynamic));

    // Both iterators stand at index 0 although the buffer is locked and holds three indices, so a
    // loop from Begin to End would visit nothing.
    const std::string iteratorOutput = CaptureStdoutOf([&] {
        buffer.Lock();
        EXPECT_EQ(buffer.Begin().GetIndex(), 0);
        EXPECT_EQ(buffer.End().GetIndex(), 0);
    });
    EXPECT_NE(iteratorOutput.find("Assert!"), std::string::npos);
}

TEST(IndexBufferClientTest, CopyAndAssignmentCarryTheIndices)
{
    CIndexBuffer source(VBOTYPE_Dynamic);
    Fill(source, {5, 6, 7, 8});
    CIndexBuffer copy(source);
    CIndexBuffer assigned(VBOTYPE_Static);
    // The target is locked before it is assigned to, and the assignment replaces its static type
    // with the dynamic one of the source.
    assigned.Lock();
    assigned = copy;
    EXPECT_EQ(assigned.GetType(), VBOTYPE_Dynamic);
    ASSERT_EQ(assigned.GetSize(), 4u);
    EXPECT_EQ(*assigned.GetIndexPtr(3), 8);
    EXPECT_EQ(copy.GetGLBuffers().GetHandle(0), 0u);
    // Emptied, it keeps its memory for the next fill.
    const uint16_t* memory = assigned.GetIndexPtr(0);
    assigned.Reallocate(0);
    EXPECT_EQ(assigned.GetSize(), 0u);
    assigned.Reallocate(4);
    EXPECT_EQ(assigned.GetIndexPtr(0), memory);
}

class IndexBufferGLTest : public GLTest
{
};

TEST_F(IndexBufferGLTest, DynamicBufferFeedsItsTwoBuffersInTurn)
{
    CIndexBuffer buffer(VBOTYPE_Dynamic);
    Fill(buffer, {0, 1, 2});
    buffer.Activate();
    const GLuint first = buffer.GetGLBuffers().GetHandle(0);
    const GLuint second = buffer.GetGLBuffers().GetHandle(1);
    // Two calls hand out both buffers once, so the turn is back at the first when the next fill is
    // uploaded.
    buffer.GetRenderHandle();
    buffer.GetRenderHandle();
    Fill(buffer, {2, 1, 0});
    CGLCallRecorder recorder;
    buffer.Activate();
    // Activate writes only the buffer whose turn it is. Handing that one out uploads the same
    // indices to the other, so the second call has nothing left to send.
    EXPECT_EQ(recorder.Count("glBufferSubData"), 1u);
    EXPECT_EQ(buffer.GetRenderHandle(), first);
    EXPECT_EQ(recorder.Count("glBufferSubData"), 2u);
    EXPECT_EQ(buffer.GetRenderHandle(), second);
    EXPECT_EQ(recorder.Count("glBufferSubData"), 2u);
    for (const CGLCallRecorder::CCall& call : recorder.Named("glBufferSubData"))
        EXPECT_EQ(call.Args[0], GL_ELEMENT_ARRAY_BUFFER);
}

TEST_F(IndexBufferGLTest, StaticBufferUploadsOnceAndNewContextMakesNewNames)
{
    std::unique_ptr<CHostWindow> window = CHostWindow::Create(8, 8, "context");
    ASSERT_NE(window, nullptr);
    CIndexBuffer buffer(VBOTYPE_Static);
    Fill(buffer, {0, 1, 2, 0, 2, 3});
    // The recorder spans both contexts: the two glGenBuffers calls expected below are one for each
    // context.
    CGLCallRecorder recorder;
    buffer.Activate();
    buffer.Activate();
    EXPECT_EQ(recorder.Count("glBufferData"), 1u);
    ASSERT_TRUE(window->RecreateContext());
    // The names died with the old context. Invalidating makes the next Activate generate and fill
    // a new buffer without deleting the old name.
    CIndexBuffer::InvalidateAll();
    buffer.Activate();
    EXPECT_EQ(recorder.Count("glDeleteBuffers"), 0u);
    EXPECT_EQ(recorder.Count("glGenBuffers"), 2u);
    GLint size = 0;
    GHostGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.GetRenderHandle());
    GHostGL.GetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    GHostGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Six 16-bit indices take 12 bytes.
    EXPECT_EQ(size, 12);
}
} // namespace
