#pragma once
// What vertex and index buffers share: the kinds, the GL buffer objects that mirror a buffer's client memory, the
// global list of live buffers that a new context walks, and the lock and upload cycle.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "Platform/host/HostGL.h"
#include "framework/game/GameFramework.h"

#include <cstddef>

enum EVBOBufferType
{
    VBOTYPE_Static = 0,  // one GL buffer, GL_STATIC_DRAW
    VBOTYPE_Dynamic = 1, // two GL buffers, GL_DYNAMIC_DRAW, drawn in turn
    VBOTYPE_Stream = 2,  // no GL buffer; drawn from client memory
};

// The GL buffers of one buffer, with the generation of the context that made them. Buffers of a lost context are
// forgotten, never deleted or bound in the new one. GL is called only where a context is current.
class CGLBufferObjects
{
public:
    CGLBufferObjects() = default;
    // A copy starts with no GL buffers of its own.
    CGLBufferObjects(const CGLBufferObjects&) {}
    CGLBufferObjects& operator=(const CGLBufferObjects&) = delete;
    ~CGLBufferObjects() { Release(); }

    // Brings the buffer at the draw index up to date: new buffers filled from the memory when there are none (or only
    // ones of a lost context), else the whole memory when resized or modified. Whether the other dynamic buffer now
    // needs the data. target is GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER.
    bool Upload(unsigned int target, EVBOBufferType type, size_t bytes, const void* memory, bool resized,
                bool modified);
    // The name to draw from now; with pending data the next buffer receives it. 0 without a current buffer.
    unsigned int GetRenderHandle(unsigned int target, EVBOBufferType type, size_t bytes, const void* memory,
                                 bool pending);
    // Lets go of the GL buffers (deleted in their own context only).
    void Release();

    // True while the names belong to the current context.
    bool HasBuffers() const;
    unsigned int GetHandle(int index) const { return Handles[index]; }
    unsigned int GetNextHandleToRender() const { return NextHandleToRender; }

private:
    void Fill(unsigned int target, int index, size_t bytes, const void* memory, unsigned int usage);

    unsigned int Handles[2] = {0, 0};
    // What each buffer holds, so a buffer of another size is refilled whole instead of written past its end.
    size_t HandleBytes[2] = {0, 0};
    unsigned int Generation = 0;
    unsigned int NextHandleToRender = 0;
};

// The doubly linked list of every live T (T has Next and Prev pointers), guarded by one lock per T.
template <typename T>
class TGlobalBufferList
{
public:
    static CThreadCriticalSection& Lock()
    {
        // Never destroyed: buffers may die during static destruction.
        static CThreadCriticalSection* lock = new CThreadCriticalSection();
        return *lock;
    }

    static void Link(T* item)
    {
        CThreadCriticalSection::CScopedLock hold(Lock(), L"" __FILE__, __LINE__);
        item->Prev = nullptr;
        item->Next = Head;
        if (Head != nullptr)
            Head->Prev = item;
        Head = item;
    }

    static void Unlink(T* item)
    {
        CThreadCriticalSection::CScopedLock hold(Lock(), L"" __FILE__, __LINE__);
        if (item->Prev != nullptr)
            item->Prev->Next = item->Next;
        else
            Head = item->Next;
        if (item->Next != nullptr)
            item->Next->Prev = item->Prev;
        item->Next = item->Prev = nullptr;
    }

    // Calls the function on every live item under the lock.
    template <typename F>
    static void ForEach(F function)
    {
        CThreadCriticalSection::CScopedLock hold(Lock(), L"" __FILE__, __LINE__);
        for (T* item = Head; item != nullptr; item = item->Next)
            function(*item);
    }

    static T* Head;
};

template <typename T>
T* TGlobalBufferList<T>::Head = nullptr;

// The lock, upload and context cycle of a client buffer. Derived gives GetByteSize() and GetClientMemory(); the two
// kinds keep their modified and pending flags in different bits.
template <typename Derived, unsigned int Target, unsigned char ModifiedFlag, unsigned char PendingFlag>
class TClientBuffer
{
public:
    EVBOBufferType GetType() const { return Type; }
    unsigned int GetSize() const { return Size; }
    // Refused (false) while the buffer holds data.
    bool SetType(EVBOBufferType type)
    {
        if (Size != 0)
            return false;
        Type = type;
        return true;
    }

    bool CanLock() const { return true; }
    bool Lock()
    {
        Flags |= Flag_Locked;
        LockFrame = GRenderedFrameCount.load(std::memory_order_relaxed);
        return true;
    }
    // Static and dynamic kinds: unlocks and marks the data modified. A stream buffer stays locked.
    void Unlock()
    {
        if (Type != VBOTYPE_Stream && IsLocked())
            Flags = static_cast<unsigned char>((Flags & ~Flag_Locked) | ModifiedFlag);
    }
    bool IsLocked() const { return (Flags & Flag_Locked) != 0; }
    int GetLockFrame() const { return LockFrame; }

    // Brings the GL buffers up to date with the client memory (main thread, context current).
    void Activate()
    {
        if (Type != VBOTYPE_Stream)
        {
            if (CHostGLContext::GetCurrentGeneration() == 0)
                return; // nothing reached GL: the data stays marked for the next try
            if (!GLBuffers.HasBuffers())
                Flags &= static_cast<unsigned char>(~PendingFlag);
            const Derived& self = static_cast<const Derived&>(*this);
            if (GLBuffers.Upload(Target, Type, self.GetByteSize(), self.GetClientMemory(),
                                 (Flags & Flag_Resized) != 0, (Flags & ModifiedFlag) != 0))
                Flags |= PendingFlag;
        }
        Flags &= static_cast<unsigned char>(~(Flag_Resized | ModifiedFlag));
    }
    // The GL buffer to draw from now; a dynamic buffer alternates between its two.
    unsigned int GetRenderHandle()
    {
        const Derived& self = static_cast<const Derived&>(*this);
        const unsigned int handle = GLBuffers.GetRenderHandle(Target, Type, self.GetByteSize(),
                                                              self.GetClientMemory(), (Flags & PendingFlag) != 0);
        if (GLBuffers.HasBuffers())
            Flags &= static_cast<unsigned char>(~PendingFlag);
        return handle;
    }
    // Lets go of the GL buffers; memory and flags stay.
    void Invalidate() { GLBuffers.Release(); }
    // After a new context: every buffer forgets its GL buffers and makes new ones on its next Activate.
    static void InvalidateAll()
    {
        TGlobalBufferList<Derived>::ForEach([](Derived& buffer) { buffer.Invalidate(); });
    }

    const CGLBufferObjects& GetGLBuffers() const { return GLBuffers; }
    static CThreadCriticalSection& GlobalListCriticalSection() { return TGlobalBufferList<Derived>::Lock(); }

protected:
    enum
    {
        Flag_Locked = 1 << 0,
        Flag_Resized = 1 << 1,
    };

    explicit TClientBuffer(EVBOBufferType type) : Type(type) { TGlobalBufferList<Derived>::Link(Self()); }
    // A copy keeps the kind, the lock frame and the locked, resized and modified flags; no GL buffers.
    TClientBuffer(const TClientBuffer& source)
        : Type(source.Type), LockFrame(source.LockFrame),
          Flags(static_cast<unsigned char>(source.Flags & (Flag_Locked | Flag_Resized | ModifiedFlag)))
    {
        TGlobalBufferList<Derived>::Link(Self());
    }
    TClientBuffer& operator=(const TClientBuffer&) = delete;
    ~TClientBuffer()
    {
        TGlobalBufferList<Derived>::Unlink(Self());
        GLBuffers.Release();
    }

    EVBOBufferType Type;
    unsigned int Size = 0;
    CGLBufferObjects GLBuffers;
    int LockFrame = -1;
    unsigned char Flags = 0;

private:
    friend class TGlobalBufferList<Derived>;
    Derived* Self() { return static_cast<Derived*>(this); }

    Derived* Next = nullptr;
    Derived* Prev = nullptr;
};

