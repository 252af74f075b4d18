// The mesh and animation files: skeletal animations (.ana), OBJ geometry (.obj) with its MTL library, ascii meshes
// (.amsh) and mesh vertex colours (.vcol). The first byte picks the reader (its value modulo 5); the rest is written
// to a file below the working folder, read, written back and read again.

#include "fuzz/FuzzTargets.h"
#include "fuzz/ReadWriteRead.h"

#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"
#include "framework/graphics/ResourceObject_SegmentedMeshColorData.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader_AsciiMesh.h"
#include "framework/io/FileReaders/FileReader_AsciiSkeletalAnimation.h"
#include "framework/io/FileReaders/FileReader_MeshVertexColors.h"
#include "framework/io/FileReaders/FileReader_OBJ.h"

#include <cstring>

namespace
{
void ReadOBJ(char const* path)
{
    ReadWriteRead<CFileReader_OBJ, CResourceObject_RawSegmentedMesh>(
        path, "fuzz/written.obj",
        [](CFile const& file, CResourceObject_RawSegmentedMesh const& mesh) { return CFileReader_OBJ::WriteFile(file, mesh); });
}
} // namespace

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
    case 1:
        if (FuzzWriteFile("fuzz/mesh.obj", data + 1, size - 1))
            ReadOBJ("fuzz/mesh.obj");
        break;
    case 3:
        if (FuzzWriteFile("fuzz/colors.vcol", data + 1, size - 1))
            ReadWriteRead<CFileReader_MeshVertexColors, CResourceObject_SegmentedMeshColorData>(
                "fuzz/colors.vcol", "fuzz/written.vcol",
                [](CFile const& file, CResourceObject_SegmentedMeshColorData const& colors) {
                    return CFileReader_MeshVertexColors::WriteFile(file, colors);
                });
        break;
    case 4:
    {
        // The bytes are the material library of a small mesh.
        char const* mesh = "mtllib lib.mtl\nusemtl a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1/1 2/1/1 3/1/1\n";
        if (FuzzWriteFile("fuzz/lib.mtl", data + 1, size - 1) &&
            FuzzWriteFile("fuzz/lib.obj", reinterpret_cast<uint8_t const*>(mesh), std::strlen(mesh)))
            ReadOBJ("fuzz/lib.obj");
        break;
    }
    }
    return 0;
}
