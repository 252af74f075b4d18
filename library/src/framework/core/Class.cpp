#include "framework/core/Class.h"

#include "framework/core/ClassManager.h"

// Plain zero-initialised pointers, so records may register from any file's static initialiser in any order.
CClassManager* CClass::ClassManager = nullptr;
CClass* GStaticClassList = nullptr;

CClass::CClass(const CString& name, FactoryFunction factory, const CClass* parent, const SClassType& type)
    : Factory(factory), Name(name), Parent(parent), Next(nullptr), Type(type)
{
    Register();
}

CClass::CClass(const CString& name, FactoryFunction factory, const CClass* parent, ERegisteredByStep,
               const SClassType& type)
    : Factory(factory), Name(name), Parent(parent), Next(nullptr), Type(type)
{
}

void CClass::Register()
{
    if (Registered)
        return;
    Registered = true;
    GetClassManager()->RegisterObjectClass(this);
    Next = GStaticClassList;
    GStaticClassList = this;
}

CClass::~CClass()
{
    // A record its step never registered is in neither the registry nor the list.
    if (!Registered)
        return;
    // After the last name has gone this builds an empty manager, which deletes itself again.
    GetClassManager()->UnregisterObjectClass(this);
    // Static records go newest first, so this is the head; a record that dies earlier (a local one) must not stay
    // linked.
    for (CClass** link = &GStaticClassList; *link; link = &(*link)->Next)
    {
        if (*link == this)
        {
            *link = Next;
            break;
        }
    }
}

CClassManager* CClass::GetClassManager()
{
    if (!ClassManager)
        ClassManager = new CClassManager;
    return ClassManager;
}

bool CClass::IsA(const CClass& other) const
{
    for (const CClass* record = this; record; record = record->Parent)
        if (record == &other)
            return true;
    return false;
}

void CClass::GetBaseClasses(std::vector<const CClass*>& out) const
{
    for (const CClass* record = Parent; record; record = record->Parent)
        out.push_back(record);
}

CIndexedString CClass::GetUniqueObjectName()
{
    return CIndexedString(Name, static_cast<unsigned int>(InstanceCounter.fetch_add(1)));
}

void CClass::RaiseInstanceCounter(int atLeast)
{
    int current = InstanceCounter.load();
    while (current < atLeast && !InstanceCounter.compare_exchange_weak(current, atLeast))
    {
    }
}
