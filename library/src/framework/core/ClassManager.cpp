/*
 * Maps class names to records the map does not own, and answers lookup, creation and ancestry
 * queries from it. Records enter through CClass::Register and leave through the CClass destructor.
 * Creation goes from the name to its record and on to that record's factory.
 */
#include "framework/core/ClassManager.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/Class.h"
#include "framework/core/LogOutput.h"

void CClassManager::RegisterClasses()
{
    // Inserts directly, because CClass::Register returns at once for a record already marked
    // registered.
    for (CClass* record = GStaticClassList; record; record = record->GetNext())
        RegisterObjectClass(record);
}

void CClassManager::RegisterObjectClass(CClass* record)
{
    // emplace leaves an existing entry untouched, so a duplicate stays out of the map.
    ClassesByName.emplace(record->GetName(), record);
}

void CClassManager::UnregisterObjectClass(CClass* record)
{
    // Only the record that holds the name may remove it: a duplicate going away must not take the name from the
    // record that is still registered under it.
    auto found = ClassesByName.find(record->GetName());
    if (found != ClassesByName.end() && found->second == record)
        ClassesByName.erase(found);
    if (ClassesByName.empty())
    {
        // Cleared before the delete so that the next GetClassManager call builds a new manager
        // instead of returning a dangling pointer.
        if (CClass::ClassManager == this)
            CClass::ClassManager = nullptr;
        // Requires a manager allocated with new, as GetClassManager does; no member may be used
        // afterwards.
        delete this;
    }
}

CClass* CClassManager::GetClassFromName(const CString& name) const
{
    auto found = ClassesByName.find(name);
    if (found != ClassesByName.end())
        return found->second;
    CPlatformServices::OutputDebugLogf("WARNING: GetClassFromName(): '%s' not found.\n", name.c_str());
    return nullptr;
}

CObjectBase* CClassManager::CreateClassFromName(const CString& name) const
{
    auto found = ClassesByName.find(name);
    if (found == ClassesByName.end())
    {
        CLogOutput::Printf("ERROR: CreateClassFromName(): '%s' not found.\n", name.c_str());
        return nullptr;
    }
    CClass::FactoryFunction factory = found->second->GetFactory();
    if (!factory)
    {
        RQWarning(false, "StaticCreateClassFunc", "library/src/framework/core/Class", 65, "Assert!");
        RQDebugBreak();
        return nullptr;
    }
    return factory();
}

const CClass* CClassManager::FindClass(const CString& name, const CClass* base) const
{
    const auto found = ClassesByName.find(name);
    if (found == ClassesByName.end() || (base && !found->second->IsA(*base)))
        return nullptr;
    return found->second;
}

unsigned int CClassManager::GetClasses(const CClass* base, std::vector<const CClass*>& out, bool includeBase) const
{
    for (const auto& entry : ClassesByName)
    {
        const CClass* record = entry.second;
        // IsA counts the record itself, so the exclusive form starts at the parent. For a chain A,
        // B, C with base A, the flag gives A, B, C; without it B, C.
        const bool matches = !base || (includeBase ? record->IsA(*base)
                                                   : record->GetParent() && record->GetParent()->IsA(*base));
        if (matches)
            out.push_back(record);
    }
    return static_cast<unsigned int>(out.size());
}
