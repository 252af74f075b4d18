#pragma once
// A resource holding a block of bytes as read from its file (GLSL text, for one), or handed over by whoever made it.
// The bytes and their size are guarded by the resource's own lock. The text carries no terminator; a negative size
// means the text is zero-terminated and its length is to be counted.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/ResourceObject.h"

class CResourceObject_RawData : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_RawData(const CString& resourceName);
    ~CResourceObject_RawData() override;
    CResourceObject_RawData(const CResourceObject_RawData&) = delete;
    CResourceObject_RawData& operator=(const CResourceObject_RawData&) = delete;

    // Each read takes the lock for its own step.
    const char* GetText() const;
    int GetSize() const;
    // Takes ownership of the new[] buffer; the old buffer is freed unless it is the new one.
    void SetText(char* text, int size);

private:
    mutable CThreadCriticalSection Lock;
    char* Text = nullptr;
    int Size = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_RawData)
