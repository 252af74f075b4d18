#pragma once
// The one place through which resources are found, loaded, converted and shared. The registry holds resources weakly:
// a resource lives as long as something holds a smart pointer to it. Readers and converters are owned; both lists are
// filled at start-up and then only read, without the lock.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"

#include "framework/core/IndexedString.h"

#include <map>
#include <vector>

class CClass;
class CFile;
class CFileReader;
class CObjectConverterBase;
class CResourceObject;

class CResourceManager
{
public:
    CResourceManager();
    // Frees every reader and converter; resources are not touched.
    virtual ~CResourceManager();

    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    // The resource registered under the file's resource name when it fits the class; else a registered resource of
    // that name converted and registered; else the file loaded, registered and converted when needed. Null when none
    // of this gives a resource of the class. The caller does not own the result.
    CResourceObject* GetResource(const CFile& file, const CClass& requiredClass, bool reload);
    CResourceObject* GetRegisteredResource(const CString& resourceName, const CClass& requiredClass) const;
    // The lock under which the registry is read and written.
    CThreadCriticalSection& GetRegistryLock() const { return ResourceCriticalSection; }
    CResourceObject* GetConvertableRegisteredResource(const CString& resourceName, const CClass& targetClass) const;
    // Appends every registered resource of the name whose class fits, in registry order.
    void GetRegisteredResources(std::vector<CResourceObject*>& out, const CString& resourceName,
                                const CClass& requiredClass) const;
    // Appends every registered resource whose class fits; returns the size of out afterwards.
    int GetResourcesOfType(std::vector<CResourceObject*>& out, const CClass& requiredClass) const;
    // A newly read resource, not registered; null when the file is missing or nothing reads it. A file its reader
    // gave nothing for is not read again while it keeps its size (until DeleteResources or
    // ReloadAllChangedResources): a damaged file asked for again and again is read, and reported, once.
    CResourceObject* LoadResource(const CFile& file);
    // True when a cooked counterpart of a working- or game-relative file exists; cooked is then that file.
    bool GetCookedFileFromMapping(CFile& cooked, const CFile& file) const;
    static CString GetResourceNameForFile(const CFile& file);

    // A resource whose name (or, failing that, the same object) is registered already under a fitting class is not
    // registered again.
    void RegisterResource(CResourceObject& resource);
    void UnregisterResource(CResourceObject& resource);
    // Deletes every live registered resource outright, whoever holds it, and empties the registry; files that gave
    // nothing are read again when next asked for.
    void DeleteResources();
    // Reads again every resource whose file is newer than when it was read, with object components switched off
    // meanwhile.
    void ReloadAllChangedResources();

    // The manager takes ownership; a reader that is in the list already is not added again.
    void RegisterFileReader(CFileReader& reader);
    // The first reader (or writer) of the file's extension, any letter case; null when there is none.
    CFileReader* GetCompatibleFileReader(const CFile& file) const;
    CFileReader* GetCompatibleFileWriter(const CFile& file) const;
    // Whether a reader of the file's extension yields the class, directly or through a converter.
    bool CanProduceResourceFromFile(const CClass& requiredClass, const CFile& file) const;
    // The writer's result; false when no reader writes the extension.
    bool ExportResource(CResourceObject* resource, const CFile& file) const;
    // Appends each reader's read extensions, reader by reader.
    void GetRegisteredFileExtensions(std::vector<CString>& out) const;

    // The manager takes ownership; a converter that is in the list already is not added again.
    void RegisterResourceConverter(CObjectConverterBase& converter);
    CObjectConverterBase* GetResourceConverter(const CClass& sourceClass, const CClass& targetClass) const;
    CObjectConverterBase* GetResourceConverter(const CResourceObject& resource, const CClass& targetClass) const;
    // The converted resource, not registered, carrying the source's file; null when no converter fits or it fails.
    CResourceObject* ConvertResource(const CResourceObject& resource, const CClass& targetClass) const;

private:
    std::vector<CWeakPointer<CResourceObject> > RegisteredResources;
    std::vector<CFileReader*> RegisteredFileReaders;
    std::vector<CObjectConverterBase*> RegisteredResourceConverters;
    // From an upper-case extension with its dot to the extension of the cooked counterpart; nothing fills it here.
    std::map<CIndexedString, CIndexedString> CookedFileMapping;
    // From the full path of a file its reader gave nothing for to the file's size then. Under the lock.
    std::map<CString, unsigned int> FailedReads;
    bool ReloadOnGetEnabled = true;
    mutable CThreadCriticalSection ResourceCriticalSection;
};
