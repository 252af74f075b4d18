#include "framework/core/ClassHolder.h"

#include "framework/core/Class.h"
#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"

CClassHolder* CClassHolder::Storage = nullptr;

const CClass* CClassHolder::GetHeldClass() const
{
    if (HeldClass)
        return HeldClass;
    return HeldName ? CClass::GetClassManager()->FindClass(CString(HeldName), nullptr) : nullptr;
}

void CClassHolder::LogClasses(const CClassHolder* head, const char* owner)
{
    int count = 0;
    for (const CClassHolder* node = head; node; node = node->Next)
        if (const CClass* held = node->GetHeldClass())
            CLogOutput::Printf("%s Registered class (%d):%s\n", owner, count++, held->GetName().c_str());
}

// Weak, so that a program linking a game's own walk runs that one, and a program of the engine alone links without.
__attribute__((weak)) void AppRegisterClasses() {}
