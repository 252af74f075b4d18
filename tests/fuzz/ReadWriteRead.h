#pragma once
// What a resource-file fuzz target does with its file: read it, write what was read and read that again, as the game
// and its tools would.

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
