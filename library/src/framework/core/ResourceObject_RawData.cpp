/*
 * Keeps a file's content as one uninterpreted block of bytes. Copy construction, assignment and
 * reload all pass through CopyFrom, and writing goes to a static function of the raw-data reader.
 */
#include "framework/core/ResourceObject_RawData.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/io/FileReaders/FileReader_RawData.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_RawData, &Class_CResourceObject, return new CResourceObject_RawData();)

CResourceObject_RawData::CResourceObject_RawData(const CString& resourceName) : CResourceObject(resourceName) {}

CResourceObject_RawData::CResourceObject_RawData() : CResourceObject(CString::EmptyString)
{
    SetName(Class_CResourceObject.GetUniqueObjectName());
    RQWarning(false, "0", "library/src/framework/core/ResourceObject_RawData", 33, "Assert!");
    RQDebugBreak();
}

// The base is built from a name, not copied, so the new resource does not inherit the other's file
// source or time.
CResourceObject_RawData::CResourceObject_RawData(const CResourceObject_RawData& other)
    : CResourceObject(CString::EmptyString)
{
    SetName(Class_CResourceObject.GetUniqueObjectName());
    Bytes.CopyFrom(other.Bytes);
}

CResourceObject_RawData::~CResourceObject_RawData() = default;

// Only the bytes change; the target keeps its own names, file source and registration.
CResourceObject_RawData& CResourceObject_RawData::operator=(const CResourceObject_RawData& other)
{
    Bytes.CopyFrom(other.Bytes);
    return *this;
}

void CResourceObject_RawData::ForceReload()
{
    CResourceObject* loaded = ResourceManager.LoadResource(GetFileSource());
    if (!loaded)
        return;
    if (auto* data = dynamic_cast<CResourceObject_RawData*>(loaded))
        Bytes.CopyFrom(data->Bytes);
    // The loaded resource is unregistered and was needed only for its bytes, so it goes whether or
    // not the cast succeeded.
    delete loaded;
}

bool CResourceObject_RawData::WriteToFile(const CFile& file) const
{
    return CFileReader_RawData::WriteFile(file, *this);
}
