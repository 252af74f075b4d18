#include "framework/core/SharedObject.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"

namespace
{
const wchar_t* const SourceFile = L"library/src/framework/core/SharedObject";

// A pointer is listed at most once; a new one fills the lowest hole left by a removal before the list grows.
void AddListener(std::vector<CListeningPointerBase*>& list, CListeningPointerBase& pointer)
{
    CListeningPointerBase** hole = nullptr;
    for (CListeningPointerBase*& entry : list)
    {
        if (entry == &pointer)
            return;
        if (!entry && !hole)
            hole = &entry;
    }
    if (hole)
        *hole = &pointer;
    else
        list.push_back(&pointer);
}

void ResetAll(std::vector<CListeningPointerBase*>& list)
{
    for (CListeningPointerBase* entry : list)
        if (entry)
            entry->Reset();
    std::vector<CListeningPointerBase*>().swap(list);
}
} // namespace

CSharedObject::~CSharedObject()
{
    CThreadCriticalSection::CScopedLock hold(ObjectLock, SourceFile, 21);
    ResetListeners();
}

void CSharedObject::AddSmartListener(CListeningPointerBase& pointer) const
{
    CThreadCriticalSection::CScopedLock hold(ObjectLock, SourceFile, 44);
    AddListener(SmartListeners, pointer);
}

void CSharedObject::AddWeakListener(CListeningPointerBase& pointer) const
{
    CThreadCriticalSection::CScopedLock hold(ObjectLock, SourceFile, 68);
    AddListener(WeakListeners, pointer);
}

void CSharedObject::RemoveSmartListener(CListeningPointerBase& pointer) const
{
    ObjectLock.Enter(SourceFile, 96);
    int otherOwners = 0;
    for (CListeningPointerBase*& entry : SmartListeners)
    {
        if (entry == &pointer)
            entry = nullptr;
        else if (entry)
            ++otherOwners;
    }
    if (otherOwners > 0)
    {
        ObjectLock.Exit();
        return;
    }
    ResetListeners();
    ObjectLock.Exit();
    delete this;
}

void CSharedObject::RemoveWeakListener(CListeningPointerBase& pointer) const
{
    CThreadCriticalSection::CScopedLock hold(ObjectLock, SourceFile, 127);
    for (CListeningPointerBase*& entry : WeakListeners)
    {
        if (entry == &pointer)
        {
            entry = nullptr;
            return;
        }
    }
}

void CSharedObject::ResetListeners() const
{
    ResetAll(SmartListeners);
    ResetAll(WeakListeners);
}

void ReportNullSharedObjectAccess()
{
    RQWarning(false, "Object", "library/src/framework/core/SharedObject", 60, "Assert!");
    RQDebugBreak();
}
