#pragma once
// A resource holding a block of bytes as read from its file (GLSL text, for one), or handed over by whoever made it.
// The bytes and their size are guarded by the resource's own lock. The text carries no terminator; a negative size
// means the text is zero-terminated and its length is to be counted.

#include "framework/core/ResourceBytes.h"
#include "framework/core/ResourceObject.h"

class CResourceObject_RawData : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_RawData(const CString& resourceName);
    // Only the factory uses it: reports an assertion and yields an empty, usable resource.
    CResourceObject_RawData();
    // A fresh resource (unique object name, no resource name, no file) holding a copy of the other's bytes.
    CResourceObject_RawData(const CResourceObject_RawData& other);
    ~CResourceObject_RawData() override;

    // Replaces the bytes with a copy of the other's.
    CResourceObject_RawData& operator=(const CResourceObject_RawData& other);

    // Each read takes the lock for its own step; hold GetLock() to read both together.
    const char* GetText() const { return Bytes.GetText(); }
    int GetSize() const { return Bytes.GetSize(); }
    // Takes ownership of the new[] buffer; the old buffer is freed unless it is the new one.
    void SetText(char* text, int size) { Bytes.SetText(text, size, true); }
    CThreadCriticalSection& GetLock() const { return Bytes.GetLock(); }

    // Reads the file afresh through the resource manager and takes its bytes; a failed load changes nothing.
    void ForceReload() override;
    // Writes the bytes unchanged through the raw-data reader's writer.
    bool WriteToFile(const CFile& file) const override;

private:
    friend class CFileReader_RawData;

    CResourceBytes Bytes;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_RawData)
