#include "framework/core/ResourceObject_RawData.h"

namespace
{
const wchar_t* const SourceFile = L"library/src/framework/core/ResourceObject_RawData";
}

IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_RawData, &Class_CResourceObject, return new CResourceObject_RawData(CString::EmptyString);)

CResourceObject_RawData::CResourceObject_RawData(const CString& resourceName) : CResourceObject(resourceName) {}

CResourceObject_RawData::~CResourceObject_RawData()
{
    delete[] Text;
}

const char* CResourceObject_RawData::GetText() const
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    return Text;
}

int CResourceObject_RawData::GetSize() const
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    return Size;
}

void CResourceObject_RawData::SetText(char* text, int size)
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    if (Text != text)
        delete[] Text;
    Text = text;
    Size = size;
}
