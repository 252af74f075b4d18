/*
 * Finds, loads, converts and keeps track of resources by name and class. GetResource() is the main
 * path: it tries the registered resources, then a conversion of one, and only then a file reader
 * picked by extension, and it registers what it obtains. The registry holds weak pointers, so a
 * slot can turn null when its resource goes away, and the loops over it test for that. Readers and
 * converters are owned and are searched in the order they were registered. One lock guards the
 * slots and the list of failed reads, and it is released while a file is being read.
 */
#include "framework/core/ResourceManager.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/ObjectConverterBase.h"
#include "framework/core/ResourceObject.h"
#include "framework/io/FileReaders/FileReader.h"

#include <algorithm>

namespace
{
const wchar_t* const SourceFile = L"library/src/framework/core/ResourceManager";

bool SameResourceName(const CString& a, const CString& b)
{
    return a.length() == b.length() && a.compare(b, true) == 0;
}

bool Contains(const std::vector<CString>& names, const CString& name)
{
    return std::any_of(names.begin(), names.end(), [&name](const CString& other) { return SameResourceName(other, name); });
}

// The files this thread is loading, outermost first. A resource is registered only once it has been read, so a file
// that names itself (directly or through others) would otherwise be loaded again and again until the stack runs out.
// Each such file is reported once per outermost load.
struct CFilesBeingLoaded
{
    std::vector<CString> Loading;
    std::vector<CString> Reported;
};
// One list per thread: a file that another thread is loading at the same moment is not mistaken
// for one that names itself.
thread_local CFilesBeingLoaded FilesBeingLoaded;

// Marks a file as being loaded for the lifetime of the object. Scopes nest strictly, so pop_back()
// removes the name that this scope pushed, on whichever path the load is left.
class CLoadingScope
{
public:
    explicit CLoadingScope(const CString& name) { FilesBeingLoaded.Loading.push_back(name); }
    ~CLoadingScope()
    {
        FilesBeingLoaded.Loading.pop_back();
        if (FilesBeingLoaded.Loading.empty())
            FilesBeingLoaded.Reported.clear();
    }
    CLoadingScope(const CLoadingScope&) = delete;
    CLoadingScope& operator=(const CLoadingScope&) = delete;
};
} // namespace

CResourceManager::CResourceManager() = default;

// Resources are not deleted here, only detached: their Registry pointer is cleared so that none
// keeps pointing at a manager that is gone. Readers and converters are deleted, so whatever is
// registered must come from new and be left to the manager.
CResourceManager::~CResourceManager()
{
    {
        CThreadCriticalSection::CScopedLock hold(ResourceCriticalSection, SourceFile, __LINE__);
        for (CWeakPointer<CResourceObject>& slot : RegisteredResources)
            if (slot)
                slot->Registry.store(nullptr);
    }
    RegisteredResources.clear();
    for (CFileReader* reader : RegisteredFileReaders)
        delete reader;
    RegisteredFileReaders.clear();
    for (CObjectConverterBase* converter : RegisteredResourceConverters)
        delete converter;
    RegisteredResourceConverters.clear();
}

CResourceObject* CResourceManager::GetResource(const CFile& file, const CClass& requiredClass, bool reload)
{
    const CString resourceName = CResourceObject::GetResourceNameForFile(file);
    if (CResourceObject* found = GetRegisteredResource(resourceName, requiredClass))
    {
        if (ReloadOnGetEnabled && reload && found->NeedsReload())
            found->ForceReload();
        return found;
    }
    // Reached only when no registered resource fits the class. A conversion saves reading the file
    // again. If the conversion fails, the resource it started from still carries the name, so the
    // check below returns null instead of loading.
    if (CResourceObject* convertible = GetConvertableRegisteredResource(resourceName, requiredClass))
    {
        if (CResourceObject* converted = ConvertResource(*convertible, requiredClass))
        {
            RegisterResource(*converted);
            return converted;
        }
    }
    // A resource of that name whose class neither fits nor converts blocks loading.
    if (GetRegisteredResource(resourceName, Class_CResourceObject))
        return nullptr;

    // Must come before the scope below adds the name, or each load would find itself in the list.
    // If A asks for B and B asks for A, the inner request for A gets null here and B has to finish
    // without it.
    if (Contains(FilesBeingLoaded.Loading, resourceName))
    {
        if (!Contains(FilesBeingLoaded.Reported, resourceName))
        {
            FilesBeingLoaded.Reported.push_back(resourceName);
            CLogOutput::OutputString(CString("WARNING: '") + file.GetRelativePathName(false) +
                                     "' is asked for while it is being loaded: it names itself and is not loaded "
                                     "again\n");
        }
        return nullptr;
    }
    CLoadingScope loading(resourceName);
    CResourceObject* loaded = LoadResource(file);
    if (!loaded)
        return nullptr;
    // The name comes from the file asked for, not from the cooked file that may have been read in
    // its place, so the next request for the same file finds this resource.
    SetResourceName(loaded, resourceName);
    // Registered in its own class even when that is not the required one. Later requests can then
    // use it or convert it without a new read, and if the conversion below fails, it stays
    // registered.
    RegisterResource(*loaded);
    if (loaded->GetClass().IsA(requiredClass))
    {
        RQWarning(GetRegisteredResource(resourceName, requiredClass) != nullptr,
                  "GetRegisteredResource(resource_name,required_class)", "library/src/framework/core/ResourceManager",
                  230, "Assert!");
        return loaded;
    }
    CResourceObject* converted = ConvertResource(*loaded, requiredClass);
    if (!converted)
        return nullptr;
    RegisterResource(*converted);
    RQWarning(GetRegisteredResource(resourceName, requiredClass) != nullptr,
              "GetRegisteredResource(resource_name,required_class)", "library/src/framework/core/ResourceManager", 222,
              "Assert!");
    return converted;
}

// Returns the first match in slot order. A resource of a derived class also satisfies a request
// for its base class.
CResourceObject* CResourceManager::GetRegisteredResource(const CString& resourceName, const CClass& requiredClass) const
{
    CThreadCriticalSection::CScopedLock hold(ResourceCriticalSection, SourceFile, __LINE__);
    for (const CWeakPointer<CResourceObject>& slot : RegisteredResources)
        if (slot && slot->GetClass().IsA(requiredClass) && SameResourceName(slot->GetResourceName(), resourceName))
            return slot.Get();
    return nullptr;
}

CResourceObject* CResourceManager::GetConvertableRegisteredResource(const CString& resourceName,
                                                                    const CClass& targetClass) const
{
    CThreadCriticalSection::CScopedLock hold(ResourceCriticalSection, SourceFile, __LINE__);
    for (const CWeakPointer<CResourceObject>& slot : RegisteredResources)
        if (slot && GetResourceConverter(*slot, targetClass) && SameResourceName(slot->GetResourceName(), resourceName))
            return slot.Get();
    return nullptr;
}

CResourceObject* CResourceManager::LoadResource(const CFile& file)
{
    CFile cooked;
    // Both operands are lvalues, so this binds to the local or to the parameter without a copy;
    // cooked has to live as long as source is used.
    const CFile& source = GetCookedFileFromMapping(cooked, file) ? cooked : file;
    if (!source.Exists())
    {
        CLogOutput::OutputString(CString("WARNING: CResourceManager::LoadResource() '") + file.GetFullPathName() +
                                 "' doesn't exist\n");
        return nullptr;
    }
    CFileReader* reader = GetCompatibleFileReader(source);
    if (!reader)
    {
        CLogOutput::OutputString(CString("WARNING: no file reader for ") + file.GetFullPathName() + "\n");
        return nullptr;
    }
    const CString path = source.GetFullPathName();
    const unsigned int size = source.GetFileSize();
    {
        CThreadCriticalSection::CScopedLock hold(ResourceCriticalSection, SourceFile, __LINE__);
        // A file that could not be read is not tried again while its size is the same. If it
        // failed at 1200 bytes, a request at 1200 returns null at once and one at 1250 reads it
        // again. A successful read, DeleteResources() or ReloadAllChangedResources() also removes
        // the entry.
        const auto failed = FailedReads.find(path);
        if (failed != FailedReads.end() && failed->second == size)
            return nullptr;
    }
    CLogOutput::OutputString(CString("CResourceManager::LoadResource : ") + source.GetRelativePathName(false) + "\n");
    // Runs without the lock, so other threads can use the registry during a slow read. The reader
    // may itself ask for further resources, which is how nested loads arise.
    CResourceObject* resource = reader->ReadFile(source);
    {
        CThreadCriticalSection::CScopedLock hold(ResourceCriticalSection, SourceFile, __LINE__);
        if (resource)
            FailedReads.erase(path);
        else
            FailedReads[path] = size;
    }
    if (resource)
    {
        // Records the file that was really read, cooked or not, because
        // ReloadAllChangedResources() checks the modified time of this one.
        resource->SetFileSource(source);
        // CanProduceResourceFromFile() answers from the declared output classes alone, so a reader
        // that produces an undeclared class would make its answers wrong.
        RQAssert(reader->CanOutputClass(resource->GetClass()),
                 "file_reader->CanOutputClass(loaded_resource->GetClass())", "library/src/framework/core/ResourceManager",
                 287,
                 "Filereader produced unexpected resource type - please make sure this type is delcared using "
                 "AddOutputClass() in the filereader constructor\n");
    }
    return resource;
}

// Looks for a prepared counterpart of a resource file: the extension is swapped through
// CookedFileMapping and the resources folder is replaced by the cooked one. True only if that file
// exists; paths that are neither relative nor game paths are not mapped.
bool CResourceManager::GetCookedFileFromMapping(CFile& cooked, const CFile& file) const
{
    const CFile::EPathFormat format = file.GetPathFormat();
    if (format != CFile::PathFormat_Relative && format != CFile::PathFormat_Game)
        return false;
    CString drive, folder, name, extension;
    file.SplitPath(drive, folder, name, extension);
    const auto mapped = CookedFileMapping.find(CIndexedString(extension.to_upper(), CIndexedString::NoNumber));
    if (mapped == CookedFileMapping.end())
        return false;
    static const char Marker[] = "/RESOURCES/";
    const unsigned int markerLength = sizeof(Marker) - 1;
    const CString upperFolder = folder.to_upper();
    // The sum is compared rather than subtracting from the length, because the unsigned difference
    // would wrap around for a folder shorter than the marker.
    for (unsigned int i = 0; i + markerLength <= upperFolder.length(); ++i)
    {
        if (upperFolder.substr(i, markerLength) != Marker)
            continue;
        // Both slashes of the marker are kept. With "data/resources/ui/" the marker is found at i
        // = 4 and is 11 long: substr(0, 5) gives "data/" and substr(14) gives "/ui/", so a cooked
        // directory called "Cooked" leads to "data/cooked/ui/".
        const CString newFolder = folder.substr(0, i + 1) + CFile::GetCookedResourceDirectory().to_lower() +
                                  folder.substr(i + markerLength - 1);
        cooked = CFile(drive + newFolder + name + mapped->second.GetString().to_lower());
        if (cooked.Exists())
            return true;
        // Only the first marker in the path is tried. The result is reset so that the caller is
        // not left with the path of a file that does not exist.
        cooked = CFile(CString());
        return false;
    }
    return false;
}

CString CResourceManager::GetResourceNameForFile(const CFile& file)
{
    return CResourceObject::GetResourceNameForFile(file);
}

// Appends to out without clearing it. One name can yield several entries, since a loaded resource
// and its conversions are registered under their own classes.
void CResourceManager::GetRegisteredResources(std::vector<CResourceObject*>& out, const CString& resourceName,
                                              const CClass& requiredClass) const
{
    CThreadCriticalSection::CScopedLock hold(ResourceCriticalSection, SourceFile, __LINE__);
    for (const CWeakPointer<CResourceObject>& slot : RegisteredResources)
        if (slot && slot->GetClass().IsA(requiredClass) && SameResourceName(slot->GetResourceName(), resourceName))
            out.push_back(slot.Get());
}

int CResourceManager::GetResourcesOfType(std::vector<CResourceObject*>& out, const CClass& requiredClass) const
{
    CThreadCriticalSection::CScopedLock hold(ResourceCriticalSection, SourceFile, __LINE__);
    for (const CWeakPointer<CResourceObject>& slot : RegisteredResources)
        if (slot && slot->GetClass().IsA(requiredClass))
            out.push_back(slot.Get());
    // Counts the whole vector, including what the caller already had in it: 2 entries before and 3
    // found return 5.
    return static_cast<int>(out.size());
}

// Adds the resource to the registry under its name, which is made up from the file path if it is
// empty. Does nothing when a resource of the same name and of the same or a derived class is
// already there; one of a base class does not prevent it.
void CResourceManager::RegisterResource(CResourceObject& resource)
{
    if (resource.GetResourceName().empty())
    {
        const CString& path = resource.GetFileSource().GetFullPathName();
        RQAssert(false, "!new_resource.GetResourceName().empty()", "library/src/framework/core/ResourceManager", 82,
                 "Resource from file '%s' has no name!", path.c_str());
        SetResourceName(&resource, CString("WARNING: Un-named resource from : ") + path);
    }
    if (GetRegisteredResource(resource.GetResourceName(), resource.GetClass()))
        return;

    CThreadCriticalSection::CScopedLock hold(ResourceCriticalSection, SourceFile, __LINE__);
    bool stored = false;
    for (CWeakPointer<CResourceObject>& slot : RegisteredResources)
    {
        // Slots whose resource has gone are used again, so the vector grows only when none is
        // free. A reused slot also means that slot order is not always the order of registration.
        if (!slot)
        {
            slot = &resource;
            stored = true;
            break;
        }
    }
    if (!stored)
    {
        RegisteredResources.emplace_back();
        RegisteredResources.back() = &resource;
    }
    // Set before OnRegister(), so the callback already sees its manager. The callback runs with
    // the registry lock held.
    resource.Registry.store(this);
    resource.OnRegister();
}

void CResourceManager::UnregisterResource(CResourceObject& resource)
{
    CThreadCriticalSection::CScopedLock hold(ResourceCriticalSection, SourceFile, __LINE__);
    for (auto slot = RegisteredResources.begin(); slot != RegisteredResources.end(); ++slot)
    {
        if (slot->Get() == &resource)
        {
            // A failed exchange writes the value it found into its first argument, so a local copy
            // of this is needed. Registry is cleared only if it still names this manager, not one
            // that registered the resource later.
            CResourceManager* self = this;
            resource.Registry.compare_exchange_strong(self, nullptr);
            resource.OnUnregister();
            // The erase comes after OnUnregister(), so the resource is still listed during the
            // callback. It invalidates the iterator, hence the return right after it.
            RegisteredResources.erase(slot);
            return;
        }
    }
}

void CResourceManager::DeleteResources()
{
    CThreadCriticalSection::CScopedLock hold(ResourceCriticalSection, SourceFile, __LINE__);
    for (CWeakPointer<CResourceObject>& slot : RegisteredResources)
    {
        CResourceObject* resource = slot.Get();
        if (!resource)
            continue;
        // Emptied before the delete, so that an UnregisterResource() call made during it would
        // find no matching slot and would not erase from the vector this loop is walking.
        slot = nullptr;
        // Every smart and weak pointer to it becomes null.
        delete resource;
    }
    RegisteredResources.clear();
    FailedReads.clear();
}

// Reimports the resources whose file is newer than the time they recorded. The active components
// are switched off for the duration, so they don't run on a resource that is half replaced, and
// the failed reads are forgotten so that those files get another chance.
void CResourceManager::ReloadAllChangedResources()
{
    // Weak: a temporary smart pointer would delete a resource that nothing else holds.
    {
        CThreadCriticalSection::CScopedLock hold(ResourceCriticalSection, SourceFile, __LINE__);
        FailedReads.clear();
    }
    std::vector<CWeakPointer<CResourceObject> > changed;
    for (const CWeakPointer<CResourceObject>& slot : RegisteredResources)
        if (slot && slot->GetFileSource().GetFileModifiedTime() > slot->GetFileModifiedTime())
            changed.emplace_back(slot.Get());
    if (changed.empty())
    {
        CLogOutput::OutputString("Not reimporting unchanged files\n");
        return;
    }
    std::vector<CWeakPointer<CObjectComponentBase> > deactivated;
    {
        // The object list is locked only while the components are gathered; Activate() is called
        // after the lock has been released.
        CThreadCriticalSection::CScopedLock hold(GlobalObjectListCriticalSection, SourceFile, __LINE__);
        for (CObjectBase* object = CObjectBase::GlobalObjectList; object; object = object->GetNextObject())
        {
            if (!object->GetClass().IsA(Class_CObjectComponentBase))
                continue;
            // The registered class vouches only for the registered parent; check the real type before the cast.
            auto* component = dynamic_cast<CObjectComponentBase*>(object);
            if (component && component->IsActive())
                deactivated.emplace_back(component);
        }
    }
    for (CWeakPointer<CObjectComponentBase>& component : deactivated)
        component->Activate(false);
    // Tested again at each step, because an earlier reload may have deleted a resource further on.
    for (CWeakPointer<CResourceObject>& resource : changed)
        if (resource)
            resource->ForceReload();
    // Reactivates in the opposite order: components switched off as A, B, C come back as C, B, A.
    // Those that were inactive beforehand were never gathered and stay inactive, and those deleted
    // in the meantime are skipped.
    for (auto component = deactivated.rbegin(); component != deactivated.rend(); ++component)
        if (*component)
            (*component)->Activate(true);
}

// A second registration of the same reader is ignored; otherwise the destructor would delete it
// twice.
void CResourceManager::RegisterFileReader(CFileReader& reader)
{
    if (std::find(RegisteredFileReaders.begin(), RegisteredFileReaders.end(), &reader) == RegisteredFileReaders.end())
        RegisteredFileReaders.push_back(&reader);
}

// The first reader registered for the extension wins, so the order of registration decides when
// two can read the same format.
CFileReader* CResourceManager::GetCompatibleFileReader(const CFile& file) const
{
    const CString extension = file.GetFileNameExtension();
    for (CFileReader* reader : RegisteredFileReaders)
        if (reader && reader->CanReadFormat(extension))
            return reader;
    return nullptr;
}

CFileReader* CResourceManager::GetCompatibleFileWriter(const CFile& file) const
{
    const CString extension = file.GetFileNameExtension();
    for (CFileReader* reader : RegisteredFileReaders)
        if (reader && reader->CanWriteFormat(extension))
            return reader;
    return nullptr;
}

// Answers without opening the file: a reader for the extension must declare the class as its
// output, or declare one that a single converter can turn into it. Chains of converters are not
// considered.
bool CResourceManager::CanProduceResourceFromFile(const CClass& requiredClass, const CFile& file) const
{
    const CString extension = file.GetFileNameExtension();
    for (CFileReader* reader : RegisteredFileReaders)
    {
        if (!reader || !reader->CanReadFormat(extension))
            continue;
        if (reader->CanOutputClass(requiredClass))
            return true;
        for (const CClass* output : reader->GetOutputClasses())
            if (GetResourceConverter(*output, requiredClass))
                return true;
    }
    return false;
}

// False both when no registered reader can write the extension and when the write itself fails.
bool CResourceManager::ExportResource(CResourceObject* resource, const CFile& file) const
{
    CFileReader* writer = GetCompatibleFileWriter(file);
    return writer && writer->WriteFile(resource, file);
}

// Appends to out, and an extension that two readers share appears twice.
void CResourceManager::GetRegisteredFileExtensions(std::vector<CString>& out) const
{
    for (CFileReader* reader : RegisteredFileReaders)
        if (reader)
            out.insert(out.end(), reader->GetReadFormats().begin(), reader->GetReadFormats().end());
}

// Converters are owned like the readers, so here too a duplicate would mean a double delete.
void CResourceManager::RegisterResourceConverter(CObjectConverterBase& converter)
{
    for (CObjectConverterBase* registered : RegisteredResourceConverters)
        if (registered == &converter)
            return;
    RegisteredResourceConverters.push_back(&converter);
}

CObjectConverterBase* CResourceManager::GetResourceConverter(const CClass& sourceClass, const CClass& targetClass) const
{
    for (CObjectConverterBase* converter : RegisteredResourceConverters)
        if (converter && converter->CanConvert(sourceClass, targetClass))
            return converter;
    return nullptr;
}

CObjectConverterBase* CResourceManager::GetResourceConverter(const CResourceObject& resource,
                                                             const CClass& targetClass) const
{
    return GetResourceConverter(resource.GetClass(), targetClass);
}

CResourceObject* CResourceManager::ConvertResource(const CResourceObject& resource, const CClass& targetClass) const
{
    CObjectConverterBase* converter = GetResourceConverter(resource, targetClass);
    if (!converter)
        return nullptr;
    CObjectBase* made = converter->Convert(resource);
    // Also null when Convert() itself returned null; deleting a null pointer does nothing, so both
    // cases share the branch below.
    auto* converted = dynamic_cast<CResourceObject*>(made);
    if (!converted)
    {
        // Converters registered here make resources; anything else is dropped rather than handed out as one.
        delete made;
        RQWarning(false, "converted_resource", "library/src/framework/core/ResourceManager", 557, "Assert!");
        RQDebugBreak();
        return nullptr;
    }
    // The result shares the file of its original, so a later change to that file marks both of
    // them as changed in ReloadAllChangedResources(). Registering the result is left to the
    // caller.
    converted->SetFileSource(resource.GetFileSource());
    return converted;
}
