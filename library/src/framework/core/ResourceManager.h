#pragma once
// The one place through which resources are found, converted and shared. The registry holds resources weakly: a
// resource lives as long as something holds a smart pointer to it. Converters are owned.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CClass;
class CFile;
class CObjectConverterBase;
class CResourceObject;

class CResourceManager
{
public:
    CResourceManager();
    // Frees every converter; resources are not touched.
    virtual ~CResourceManager();

    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    // The resource registered under the file's resource name when it fits the class; else a registered resource of
    // that name converted and registered; else the file loaded, registered and converted when needed. Null when none
    // of this gives a resource of the class. The caller does not own the result.
    CResourceObject* GetResource(const CFile& file, const CClass& requiredClass, bool reload);
    CResourceObject* GetRegisteredResource(const CString& resourceName, const CClass& requiredClass) const;
    CResourceObject* GetConvertableRegisteredResource(const CString& resourceName, const CClass& targetClass) const;
    // A newly read resource, not registered; null when the file is missing or nothing reads it.
    CResourceObject* LoadResource(const CFile& file);

    // A resource whose name (or, failing that, the same object) is registered already under a fitting class is not
    // registered again.
    void RegisterResource(CResourceObject& resource);
    void UnregisterResource(CResourceObject& resource);

    // The manager takes ownership; a converter that is in the list already is not added again.
    void RegisterResourceConverter(CObjectConverterBase& converter);
    CObjectConverterBase* GetResourceConverter(const CClass& sourceClass, const CClass& targetClass) const;
    CObjectConverterBase* GetResourceConverter(const CResourceObject& resource, const CClass& targetClass) const;
    // The converted resource, not registered, carrying the source's file; null when no converter fits or it fails.
    CResourceObject* ConvertResource(const CResourceObject& resource, const CClass& targetClass) const;

private:
    std::vector<CWeakPointer<CResourceObject> > RegisteredResources;
    std::vector<CObjectConverterBase*> RegisteredResourceConverters;
    bool ReloadOnGetEnabled = true;
    mutable CThreadCriticalSection ResourceCriticalSection;
};
