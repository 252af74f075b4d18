#include "framework/core/ObjectBase.h"

namespace
{
const wchar_t* const SourceFile = L"library/src/framework/core/ObjectBase";
}

CThreadCriticalSection GlobalObjectListCriticalSection __attribute__((init_priority(65000)));
CObjectBase* CObjectBase::GlobalObjectList = nullptr;

IMPLEMENT_OBJECT_CLASS(CObjectBase, nullptr)

CObjectBase::CObjectBase(const CIndexedString& name) : Name(name)
{
    LinkIntoGlobalList();
}

CObjectBase::CObjectBase(const CObjectBase& other)
    : CSharedObject(other), NetworkHandle(other.NetworkHandle), Name(other.Name), Flags(other.Flags)
{
    LinkIntoGlobalList();
}

CObjectBase& CObjectBase::operator=(const CObjectBase& other)
{
    NetworkHandle = other.NetworkHandle;
    Name = other.Name;
    Flags = other.Flags;
    return *this;
}

CObjectBase::~CObjectBase()
{
    CThreadCriticalSection::CScopedLock hold(GlobalObjectListCriticalSection, SourceFile, 48);
    if (GlobalObjectList == this)
        GlobalObjectList = NextObject;
    if (PreviousObject)
        PreviousObject->NextObject = NextObject;
    if (NextObject)
        NextObject->PreviousObject = PreviousObject;
}

void CObjectBase::LinkIntoGlobalList()
{
    CThreadCriticalSection::CScopedLock hold(GlobalObjectListCriticalSection, SourceFile, 30);
    NextObject = GlobalObjectList;
    PreviousObject = nullptr;
    if (GlobalObjectList)
        GlobalObjectList->PreviousObject = this;
    GlobalObjectList = this;
}
