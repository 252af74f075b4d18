#pragma once
// The registry of run-time class records by name. Filled during static initialisation and by the start-up steps
// that the program runs before any other thread, emptied at exit; read without a lock in between, when it no longer
// changes.

#include "framework/core/BaseString.h"

#include <map>
#include <vector>

class CClass;
class CObjectBase;

class CClassManager
{
public:
    CClassManager() = default;
    virtual ~CClassManager() = default;

    CClassManager(const CClassManager&) = delete;
    CClassManager& operator=(const CClassManager&) = delete;

    // Re-registers every record of the static class list; names already registered stay as they are.
    virtual void RegisterClasses();

    // The first record registered under a name keeps it.
    void RegisterObjectClass(CClass* record);
    // Removes the record's name; the manager deletes itself when the last name is gone.
    void UnregisterObjectClass(CClass* record);
    // Exact lookup (case matters); a name that is not registered is reported on the platform log.
    CClass* GetClassFromName(const CString& name) const;
    // A new object of the named class, or null (unknown name, logged; abstract class).
    CObjectBase* CreateClassFromName(const CString& name) const;
    // Appends, in name order, every record (no base), every record that IsA the base (include-base flag), or every
    // record that descends from it; returns the size of the list afterwards.
    unsigned int GetClasses(const CClass* base, std::vector<const CClass*>& out, bool includeBase) const;
    // The record of that name when it IsA the base (any record without a base), else null; no report.
    const CClass* FindClass(const CString& name, const CClass* base) const;

private:
    std::map<CString, CClass*> ClassesByName;
};
