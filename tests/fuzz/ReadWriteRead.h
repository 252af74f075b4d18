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

// Read, written through the reader's own writer and read again.
template <class Reader, class Resource>
void ReadWriteReadFile(char const* path, char const* written)
{
    ReadWriteRead<Reader, Resource>(path, written, [](CFile const& file, Resource const& resource) {
        return Reader::WriteFile(file, resource);
    });
}

// One reader a file fuzz target can pick: the bytes become the file at Path, then Read(Path, Written) reads it.
struct SFuzzFileCase
{
    void (*Read)(char const* path, char const* written);
    char const* Path;
    char const* Written;
};

// The first byte picks the case (its value modulo the count: saved inputs rely on the order of the cases); the rest
// is written to the case's file and read.
template <size_t Count>
int FuzzFileCases(uint8_t const* data, size_t size, SFuzzFileCase const (&cases)[Count])
{
    if (size < 1)
        return 0;
    SFuzzFileCase const& chosen = cases[data[0] % Count];
    if (FuzzWriteFile(chosen.Path, data + 1, size - 1))
        chosen.Read(chosen.Path, chosen.Written);
    return 0;
}
