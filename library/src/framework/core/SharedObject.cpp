#include "framework/core/SharedObject.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/KeptVectors.h"

#include <mutex>

namespace
{
const wchar_t* const SourceFile = L"library/src/framework/core/SharedObject";

// Pointers to an object come and go in bunches (the bodies touching it, the copies made while a list of them moves,
// a first collision's hold on the object hit), so a listener list starts with room for several: an object held by a
// few at a time then never reallocates when their number reaches a new most. 64 bytes a list, and only for objects
// such pointers ever hold.
const size_t ListRoom = 8;

// The rooms of the lists of objects gone, kept for the first pointers of objects made later; only rooms that never
// grew past the first.
using CKeptRooms = CKeptVectors<CListeningPointerBase*, 256>;

void TakeRoom(std::vector<CListeningPointerBase*>& entries)
{
    if (!CKeptRooms::Shared().Take(entries))
        entries.reserve(ListRoom);
}

// Empties the list and lets go of its room.
void KeepRoom(std::vector<CListeningPointerBase*>& entries)
{
    if (entries.capacity() != ListRoom || !CKeptRooms::Shared().Keep(entries))
        std::vector<CListeningPointerBase*>().swap(entries);
}
} // namespace

// A pointer is listed at most once; a new one fills the lowest hole left by a removal before the list grows.
void CSharedObject::CListenerList::Add(CListeningPointerBase& pointer)
{
    const size_t size = Entries.size();
    if (pointer.ListSlot < size && Entries[pointer.ListSlot] == &pointer)
        return;
    if (Count == size)
    {
        pointer.ListSlot = static_cast<unsigned int>(size);
        Entries.push_back(&pointer);
        FirstHole = pointer.ListSlot + 1;
    }
    else
    {
        unsigned int hole = FirstHole;
        while (Entries[hole])
            ++hole;
        Entries[hole] = &pointer;
        pointer.ListSlot = hole;
        FirstHole = hole + 1;
    }
    ++Count;
}

bool CSharedObject::CListenerList::Remove(CListeningPointerBase& pointer, unsigned int slot)
{
    if (slot >= Entries.size() || Entries[slot] != &pointer)
    {
        // Not where it was put: only a pointer registered by hand can be elsewhere.
        slot = 0;
        while (slot < Entries.size() && Entries[slot] != &pointer)
            ++slot;
        if (slot == Entries.size())
            return false;
    }
    Entries[slot] = nullptr;
    --Count;
    if (slot < FirstHole)
        FirstHole = slot;
    return true;
}

void CSharedObject::CListenerList::ResetAll()
{
    for (CListeningPointerBase* entry : Entries)
        if (entry)
            entry->Reset();
    KeepRoom(Entries);
    Count = 0;
    FirstHole = 0;
}

CSharedObject::~CSharedObject()
{
    std::lock_guard<CFlagLock> hold(ObjectLock);
    ResetListeners();
}

void CSharedObject::AddSmartListener(CListeningPointerBase& pointer) const
{
    std::lock_guard<CFlagLock> hold(ObjectLock);
    if (SmartListeners.Entries.capacity() == 0)
        TakeRoom(SmartListeners.Entries);
    SmartListeners.Add(pointer);
}

void CSharedObject::AddWeakListener(CListeningPointerBase& pointer) const
{
    std::lock_guard<CFlagLock> hold(ObjectLock);
    if (WeakListeners.Entries.capacity() == 0)
        TakeRoom(WeakListeners.Entries);
    WeakListeners.Add(pointer);
}

void CSharedObject::RemoveSmartListener(CListeningPointerBase& pointer, unsigned int slot) const
{
    // Taken before the object lock: the registry's readers hold it while they register pointers with the object.
    CThreadCriticalSection* guard = GetReleaseGuard();
    if (guard)
        guard->Enter(SourceFile, 95);
    ObjectLock.lock();
    SmartListeners.Remove(pointer, slot);
    if (SmartListeners.Count > 0)
    {
        ObjectLock.unlock();
        if (guard)
            guard->Exit();
        return;
    }
    ResetListeners();
    ObjectLock.unlock();
    delete this;
    if (guard)
        guard->Exit();
}

void CSharedObject::RemoveWeakListener(CListeningPointerBase& pointer, unsigned int slot) const
{
    std::lock_guard<CFlagLock> hold(ObjectLock);
    WeakListeners.Remove(pointer, slot);
}

void CSharedObject::ReleaseOwners() const
{
    std::lock_guard<CFlagLock> hold(ObjectLock);
    SmartListeners.ResetAll();
}

bool CSharedObject::HasOwners() const
{
    std::lock_guard<CFlagLock> hold(ObjectLock);
    return SmartListeners.Count > 0;
}

bool CSharedObject::HasSoleOwner() const
{
    std::lock_guard<CFlagLock> hold(ObjectLock);
    return SmartListeners.Count == 1 && WeakListeners.Count == 0;
}

void CSharedObject::ResetListeners() const
{
    SmartListeners.ResetAll();
    WeakListeners.ResetAll();
}

void ReportNullSharedObjectAccess()
{
    RQWarning(false, "Object", "library/src/framework/core/SharedObject", 60, "Assert!");
    RQDebugBreak();
}
