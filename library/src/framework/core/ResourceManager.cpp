#include "framework/core/ResourceManager.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ObjectConverterBase.h"
#include "framework/core/ResourceObject.h"

namespace
{
const wchar_t* const SourceFile = L"library/src/framework/core/ResourceManager";

bool SameResourceName(const CString& a, const CString& b)
{
    return a.length() == b.length() && a.compare(b, true) == 0;
}
} // namespace

CResourceManager::CResourceManager() = default;

CResourceManager::~CResourceManager()
{
    RegisteredResources.clear();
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

    CResourceObject* loaded = LoadResource(file);
    if (!loaded)
        return nullptr;
    SetResourceName(loaded, resourceName);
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
    if (!file.Exists())
    {
        CLogOutput::OutputString(CString("WARNING: CResourceManager::LoadResource() '") + file.GetFullPathName() +
                                 "' doesn't exist\n");
        return nullptr;
    }
    // File readers come with the resource file formats; until one is registered nothing can be read.
    CLogOutput::OutputString(CString("WARNING: no file reader for ") + file.GetFullPathName() + "\n");
    return nullptr;
}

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
    resource.OnRegister();
}

void CResourceManager::UnregisterResource(CResourceObject& resource)
{
    CThreadCriticalSection::CScopedLock hold(ResourceCriticalSection, SourceFile, __LINE__);
    for (auto slot = RegisteredResources.begin(); slot != RegisteredResources.end(); ++slot)
    {
        if (slot->Get() == &resource)
        {
            resource.OnUnregister();
            RegisteredResources.erase(slot);
            return;
        }
    }
}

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
    auto* converted = dynamic_cast<CResourceObject*>(made);
    if (!converted)
    {
        // Converters registered here make resources; anything else is dropped rather than handed out as one.
        delete made;
        RQWarning(false, "converted_resource", "library/src/framework/core/ResourceManager", 557, "Assert!");
        RQDebugBreak();
        return nullptr;
    }
    converted->SetFileSource(resource.GetFileSource());
    return converted;
}
