/*
 * Mirrors a block of client memory into one or two GL buffer objects and chooses which one a draw
 * uses. Upload writes the buffer at NextHandleToRender, so it has to run before GetRenderHandle,
 * which returns that buffer, steps the index for dynamic buffers and brings the other one up to
 * date when data is pending. The stored context generation decides whether the names can still be
 * used.
 */
#include "Platform/opengles/GLBufferObjects.h"

#include "Platform/host/HostGL.h"
#include "Platform/opengles/RenderReport.h"

bool CGLBufferObjects::HasBuffers() const
{
    // Both kinds fill slot 0 first, so testing that name alone is enough.
    return Handles[0] != 0 && CHostGLContext::IsCurrent(Generation);
}

void CGLBufferObjects::Fill(unsigned int target, int index, size_t bytes, const void* memory, unsigned int usage)
{
    GHostGL.BindBuffer(target, Handles[index]);
    GHostGL.BufferData(target, static_cast<GLsizeiptr>(bytes), memory, usage);
    HandleBytes[index] = bytes;
}

bool CGLBufferObjects::Upload(unsigned int target, EVBOBufferType type, size_t bytes, const void* memory,
                              bool resized, bool modified)
{
    if (CHostGLContext::GetCurrentGeneration() == 0)
        return false;
    CHostGLContext::DeleteQueuedNames();
    bool pending = false;
    if (!HasBuffers())
    {
        // Names of a lost context are forgotten here, not deleted.
        Handles[0] = Handles[1] = 0;
        Generation = CHostGLContext::GetCurrentGeneration();
        NextHandleToRender = 0;
        if (type == VBOTYPE_Dynamic)
        {
            GHostGL.GenBuffers(2, Handles);
            Fill(target, 0, bytes, memory, GL_DYNAMIC_DRAW);
            // Both buffers start with the same data, so a fresh pair leaves nothing pending.
            Fill(target, 1, bytes, memory, GL_DYNAMIC_DRAW);
        }
        else
        {
            GHostGL.GenBuffers(1, Handles);
            Fill(target, 0, bytes, memory, GL_STATIC_DRAW);
        }
    }
    else if (resized || modified)
    {
        RENDER_CHECK(type == VBOTYPE_Dynamic, "Type == VBOTYPE_Dynamic");
        // Only the buffer drawn next is written. With the index at 0, buffer 0 is updated here;
        // GetRenderHandle then returns it, moves to 1 and updates buffer 1.
        const int index = static_cast<int>(NextHandleToRender);
        if (resized || HandleBytes[index] != bytes)
            Fill(target, index, bytes, memory, GL_DYNAMIC_DRAW);
        else
        {
            GHostGL.BindBuffer(target, Handles[index]);
            GHostGL.BufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), memory);
        }
        pending = true;
    }
    // While a buffer stays bound, GL takes client pointers as offsets into it, which would break
    // draws from client memory.
    GHostGL.BindBuffer(target, 0);
    return pending;
}

unsigned int CGLBufferObjects::GetRenderHandle(unsigned int target, EVBOBufferType type, size_t bytes,
                                               const void* memory, bool pending)
{
    if (!HasBuffers())
        return 0;
    const unsigned int result = Handles[NextHandleToRender];
    // 1 - index swaps 0 and 1; other kinds stay on their single buffer.
    NextHandleToRender = type == VBOTYPE_Dynamic ? 1 - NextHandleToRender : 0;
    if (pending)
    {
        const int index = static_cast<int>(NextHandleToRender);
        RENDER_CHECK(type == VBOTYPE_Dynamic && Handles[index] != 0,
                     "( Type == VBOTYPE_Dynamic ) && ( Handles[NextHandleToRender] != 0 )");
        if (Handles[index] != 0)
        {
            // The other buffer may still have the size before a resize: then it is refilled whole.
            if (HandleBytes[index] != bytes)
                Fill(target, index, bytes, memory, GL_DYNAMIC_DRAW);
            else
            {
                GHostGL.BindBuffer(target, Handles[index]);
                GHostGL.BufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), memory);
            }
        }
        GHostGL.BindBuffer(target, 0);
    }
    return result;
}

void CGLBufferObjects::Release()
{
    for (int i = 0; i < 2; ++i)
    {
        // Each name goes with the generation that made it. Zeroed names make HasBuffers false, so
        // the next Upload starts over.
        CHostGLContext::ReleaseName(CHostGLContext::Name_Buffer, Generation, Handles[i]);
        Handles[i] = 0;
        HandleBytes[i] = 0;
    }
}
