#pragma once
// A fixture for one binary reader: the bytes are written to a file in a fresh working folder and read back through the
// reader, with what the read logged.

#include "framework/core/ResourceManager.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "io/FileReaders/ReaderTesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

template <class Reader, class Resource>
class ReaderFileTest : public testing::Test
{
protected:
    explicit ReaderFileTest(const char* fileName) : FileName(fileName) {}

    std::unique_ptr<Resource> Read(const std::vector<uint8_t>& bytes, std::string* log = nullptr)
    {
        Folder.WriteFile(FileName, bytes);
        CResourceObject* read = ReadCapturing(TheReader, FileName, log);
        std::unique_ptr<Resource> typed(dynamic_cast<Resource*>(read));
        if (read && !typed)
            delete read;
        return typed;
    }
    std::string FullPath() const { return CFile(FileName.c_str()).GetFullPathName().c_str(); }

    CTempWorkingFolder Folder;
    Reader TheReader;
    std::string FileName;
};

// For readers that load what their file refers to: the default readers in the resource manager, and what a test
// registered there deleted after it.
template <class Reader, class Resource>
class ReaderWithResourcesTest : public ReaderFileTest<Reader, Resource>
{
protected:
    explicit ReaderWithResourcesTest(const char* fileName) : ReaderFileTest<Reader, Resource>(fileName)
    {
        CaptureStdoutOf([] { DefaultReaders(); });
    }
    void TearDown() override
    {
        CaptureStdoutOf([] { CResourceObject::ResourceManager.DeleteResources(); });
    }
};

// Level 0 of a texture as bytes.
inline std::vector<uint8_t> Level0(const CResourceObject_Texture& texture)
{
    const CImageData& level = texture.GetImageData().at(0);
    return std::vector<uint8_t>(level.Data, level.Data + level.Size);
}
