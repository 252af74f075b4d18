#pragma once
// Base of every resource: a reflected object known by its resource name, which comes from the file it was read from.

#include "framework/core/ObjectBase.h"
#include "framework/core/ResourceManager.h"
#include "framework/io/File.h"

#include <atomic>

class CResourceObject : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject(const CString& resourceName);
    // A fresh object name; the resource name, file source and file time are copied.
    CResourceObject(const CResourceObject& other);

    // The part of the file's full path after the first "/resources/" (found in any letter case), else the whole path.
    static CString GetResourceNameForFile(const CFile& file);

    const CString& GetResourceName() const { return ResourceName; }
    const CFile& GetFileSource() const { return FileSource; }
    unsigned long long GetFileModifiedTime() const { return FileModifiedTime; }
    void SetFileSource(const CFile& file);

    void GetDebugText(std::vector<CString>& lines) const override;

    // Called by the resource manager while it holds its lock.
    virtual void OnRegister() {}
    virtual void OnUnregister() {}
    // Whether the file source has changed since it was set.
    virtual bool NeedsReload() const;
    // Reading a resource again is up to the classes that can.
    virtual void ForceReload();
    // Writes the resource in its own format; false for classes that have none.
    virtual bool WriteToFile(const CFile& file) const;

    // The one resource manager of the program.
    static CResourceManager ResourceManager;

protected:
    // The registry reads its weak pointers to resources under its lock, the loading thread's lookups among them.
    CThreadCriticalSection* GetReleaseGuard() const override;

private:
    friend void SetResourceName(CResourceObject* resource, const CString& name);
    friend class CResourceManager;

    // The manager whose registry lists this resource, set and cleared under its lock.
    std::atomic<CResourceManager*> Registry{nullptr};

    CString ResourceName;
    CFile FileSource;
    unsigned long long FileModifiedTime = 0;
};

// Does nothing for a null resource.
void SetResourceName(CResourceObject* resource, const CString& name);

DECLARE_OBJECT_CLASS_RECORD(CResourceObject)
