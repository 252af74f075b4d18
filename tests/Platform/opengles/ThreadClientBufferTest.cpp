// Buffers built and dropped on a loader thread: the global lists stay whole, and GL names reach GL only on the main
// thread, in their own context.

#include "Platform/opengles/IndexBuffer.h"
#include "Platform/opengles/VertexBuffer.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
class ThreadClientBufferTest : public GLTest
{
};

TEST_F(ThreadClientBufferTest, LoaderThreadBuffersReachGLOnlyOnTheMainThread)
{
    auto* uploaded = new CVertexBuffer(CVertexFormat(2), VBOTYPE_Dynamic);
    uploaded->Lock();
    uploaded->Reallocate(3);
    uploaded->Unlock();
    uploaded->Activate();
    const GLuint names[2] = {uploaded->GetGLBuffers().GetHandle(0), uploaded->GetGLBuffers().GetHandle(1)};
    ASSERT_NE(names[1], 0u);

    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int i = 0; i < 200; ++i)
        {
            CVertexBuffer vertices(CVertexFormat(1334), VBOTYPE_Static);
            vertices.Lock();
            vertices.Reallocate(4);
            vertices.Unlock();
            CIndexBuffer indices(VBOTYPE_Static);
            indices.Lock();
            indices.Reallocate(6);
            indices.Unlock();
            CIndexBuffer copy(indices);
        }
        delete uploaded; // no context on this thread: its names wait for the main thread
        done = true;
    });
    while (!done)
    {
        CIndexBuffer::InvalidateAll();
        CHostGLContext::DeleteQueuedNames();
    }
    loader.join();
    CHostGLContext::DeleteQueuedNames();
    EXPECT_EQ(CHostGLContext::GetQueuedNameCount(), 0u);
    EXPECT_FALSE(GHostGL.IsBuffer(names[0]));
    EXPECT_FALSE(GHostGL.IsBuffer(names[1]));
}
} // namespace
