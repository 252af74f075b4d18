#pragma once
// What the reader tests share: the default readers registered once, a read with its standard output captured (of a
// file the test writes, too), and a count of live objects of a class.

#include "framework/core/ObjectBase.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <string>

// The framework registers the default readers once per process; it need not outlive that (a framework left to static
// destruction would outlive the scene-graph table it unregisters from).
inline CResourceManager& DefaultReaders()
{
    static const bool registered = [] {
        CTempWorkingFolder folder;
        delete NewTestFramework();
        return true;
    }();
    (void)registered;
    return CResourceObject::ResourceManager;
}

inline CResourceObject* ReadCapturing(const CFileReader& reader, const std::string& path, std::string* log = nullptr)
{
    CResourceObject* read = nullptr;
    const std::string out = CaptureStdoutOf([&] { read = reader.ReadFile(CFile(path.c_str())); });
    if (log)
        *log = out;
    return read;
}

// Writes the content (text or bytes) to the path below the folder and reads it back; null unless the reader made a
// Resource (anything else it made is reported as a failure and released).
template <class Resource, class Content>
CSmartPointer<Resource> WriteAndRead(const CTempWorkingFolder& folder, const CFileReader& reader,
                                     const std::string& path, const Content& content, std::string* log = nullptr)
{
    folder.WriteFile(path, content);
    CSmartPointer<CResourceObject> read(ReadCapturing(reader, path, log));
    Resource* resource = dynamic_cast<Resource*>(read.Get());
    EXPECT_EQ(resource, read.Get());
    return resource;
}

inline size_t LiveObjectsOf(const CClass& objectClass)
{
    CThreadCriticalSection::CScopedLock hold(GlobalObjectListCriticalSection);
    size_t count = 0;
    for (CObjectBase* object = CObjectBase::GlobalObjectList; object; object = object->GetNextObject())
        if (&object->GetClass() == &objectClass)
            ++count;
    return count;
}
