/*
 * Ties a loaded object to the name it is looked up by, the file it came from and the manager that
 * lists it. SetFileSource stamps the file's time, NeedsReload compares that stamp with the file as
 * it is now, and ForceReload is where a derived class reads its content again; the base version
 * only logs a warning. While a manager lists the resource, Registry leads to that manager's lock.
 */
#include "framework/core/ResourceObject.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"

// Built before the class record of this file and destroyed after it.
CResourceManager CResourceObject::ResourceManager;

IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject, &Class_CObjectBase, return new CResourceObject(CString::EmptyString);)

CResourceObject::CResourceObject(const CString& resourceName)
    : CObjectBase(Class_CObjectBase.GetUniqueObjectName()), ResourceName(resourceName)
{
}

// Registry is not copied and starts null, so a copy of a registered resource is itself
// unregistered.
CResourceObject::CResourceObject(const CResourceObject& other)
    : CObjectBase(other), ResourceName(other.ResourceName), FileSource(other.FileSource),
      FileModifiedTime(other.FileModifiedTime)
{
    SetName(Class_CObjectBase.GetUniqueObjectName());
}

CString CResourceObject::GetResourceNameForFile(const CFile& file)
{
    // The search runs on the lower-case copy but the cut is made in the original, so letter case
    // survives: "/data/Resources/UI/a.xml" matches at index 5 and gives "UI/a.xml".
    const CString& path = file.GetFullPathName();
    const CString lower = path.to_lower();
    static const char Folder[] = "/resources/";
    const unsigned int folderLength = sizeof(Folder) - 1;
    for (unsigned int i = 0; i + folderLength <= lower.length(); ++i)
        if (lower.substr(i, folderLength) == Folder)
            return path.substr(i + folderLength);
    return path;
}

CThreadCriticalSection* CResourceObject::GetReleaseGuard() const
{
    CResourceManager* registry = Registry.load();
    return registry ? &registry->GetRegistryLock() : nullptr;
}

void CResourceObject::SetFileSource(const CFile& file)
{
    FileSource = CFile(file);
    FileModifiedTime = FileSource.GetFileModifiedTime();
}

void CResourceObject::GetDebugText(std::vector<CString>& lines) const
{
    lines.push_back(CString("Name: ") + ResourceName);
    lines.push_back(CString("Class: ") + GetClass().GetName());
}

bool CResourceObject::NeedsReload() const
{
    const CString& path = FileSource.GetFullPathName();
    const CString& none = CFile::NonExistant.GetFullPathName();
    if (path.length() == none.length() && path.compare(none, true) == 0)
        return false;
    // Any difference counts, so a file replaced by an older one also asks for a reload.
    return FileModifiedTime != FileSource.GetFileModifiedTime();
}

void CResourceObject::ForceReload()
{
    CPlatformServices::OutputDebugLogf("Warning :reloading of %s objects has not been implemented.",
                                       GetClass().GetName().c_str());
}

bool CResourceObject::WriteToFile(const CFile& /*file*/) const
{
    return false;
}

void SetResourceName(CResourceObject* resource, const CString& name)
{
    if (resource)
        resource->ResourceName = name;
}
