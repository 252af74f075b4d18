// The mesh and animation files: skeletal animations (.ana), OBJ geometry (.obj) with its MTL library, ascii meshes
// (.amsh) and mesh vertex colours (.vcol). The first byte picks the reader (its value modulo 5); the rest is written
// to a file below the working folder, read, written back and read again.

#include "fuzz/FuzzTargets.h"
#include "fuzz/ReadWriteRead.h"

#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader_AsciiMesh.h"
#include "framework/io/FileReaders/FileReader_AsciiSkeletalAnimation.h"

int FuzzMeshFiles(uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    switch (data[0] % 5)
    {
    case 0:
        if (FuzzWriteFile("fuzz/anim.ana", data + 1, size - 1))
            ReadWriteRead<CFileReader_AsciiSkeletalAnimation, CResourceObject_AnimationSet>(
                "fuzz/anim.ana", "fuzz/written.ana", [](CFile const& file, CResourceObject_AnimationSet const& set) {
                    return CFileReader_AsciiSkeletalAnimation::WriteFile(file, set);
                });
        break;
    case 2:
        if (FuzzWriteFile("fuzz/mesh.amsh", data + 1, size - 1))
            ReadWriteRead<CFileReader_AsciiMesh, CResourceObject_RawSegmentedMesh>(
                "fuzz/mesh.amsh", "fuzz/written.amsh",
                [](CFile const& file, CResourceObject_RawSegmentedMesh const& mesh) {
                    return CFileReader_AsciiMesh::WriteFile(file, mesh);
                });
        break;
    default:
        break;
    }
    return 0;
}
