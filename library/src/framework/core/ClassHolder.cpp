#include "framework/core/ClassHolder.h"

#include "framework/core/Class.h"
#include "framework/core/LogOutput.h"

CClassHolder* CClassHolder::Storage = nullptr;

void CClassHolder::LogClasses(const CClassHolder* head, const char* owner)
{
    int count = 0;
    for (const CClassHolder* node = head; node; node = node->Next)
        CLogOutput::Printf("%s Registered class (%d):%s\n", owner, count++, node->HeldClass->GetName().c_str());
}
