// The mesh and animation text and binary files. The first byte picks the reader (its value modulo the reader
// count); the rest is written to a file below the working folder, read, written back and read again.

#include "fuzz/FuzzTargets.h"
#include "fuzz/ReadWriteRead.h"

#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader_AsciiSkeletalAnimation.h"

int FuzzMeshFiles(uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    switch (data[0] % 1)
    {
    default:
        if (FuzzWriteFile("fuzz/anim.ana", data + 1, size - 1))
            ReadWriteRead<CFileReader_AsciiSkeletalAnimation, CResourceObject_AnimationSet>(
                "fuzz/anim.ana", "fuzz/written.ana", [](CFile const& file, CResourceObject_AnimationSet const& set) {
                    return CFileReader_AsciiSkeletalAnimation::WriteFile(file, set);
                });
        break;
    }
    return 0;
}
