#pragma once
// What a resource-file fuzz target does with its file: read it, write what was read and read that again, as the game
// and its tools would.

#include "fuzz/FuzzTargets.h"

#include "framework/core/ResourceObject.h"
#include "framework/core/SharedObject.h"
#include "framework/io/File.h"

template <class Reader, class Resource, class Write>
void ReadWriteRead(char const* path, char const* written, Write write)
{
    Reader reader;
    CSmartPointer<CResourceObject> read(reader.ReadFile(CFile(path)));
    if (Resource* resource = dynamic_cast<Resource*>(read.Get()))
    {
        if (write(CFile(written), *resource))
            CSmartPointer<CResourceObject>(reader.ReadFile(CFile(written)));
    }
}

// The bytes as the file at path, then read, written through the reader's own writer and read again.
template <class Reader, class Resource>
void FuzzReadWriteRead(uint8_t const* data, size_t size, char const* path, char const* written)
{
    if (FuzzWriteFile(path, data, size))
        ReadWriteRead<Reader, Resource>(path, written, [](CFile const& file, Resource const& resource) {
            return Reader::WriteFile(file, resource);
        });
}
