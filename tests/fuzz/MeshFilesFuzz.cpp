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

int FuzzMeshFiles(uint8_t const* data, size_t size)
{
    static SFuzzFileCase const Cases[] = {
        {ReadWriteReadFile<CFileReader_AsciiSkeletalAnimation, CResourceObject_AnimationSet>, "fuzz/anim.ana",
         "fuzz/written.ana"},
        {ReadWriteReadFile<CFileReader_OBJ, CResourceObject_RawSegmentedMesh>, "fuzz/mesh.obj", "fuzz/written.obj"},
        {ReadWriteReadFile<CFileReader_AsciiMesh, CResourceObject_RawSegmentedMesh>, "fuzz/mesh.amsh",
         "fuzz/written.amsh"},
        {ReadWriteReadFile<CFileReader_MeshVertexColors, CResourceObject_SegmentedMeshColorData>, "fuzz/colors.vcol",
         "fuzz/written.vcol"},
        // The bytes are the material library of a small mesh.
        {[](char const*, char const* written) {
             char const* mesh = "mtllib lib.mtl\nusemtl a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1/1 2/1/1 3/1/1\n";
             if (FuzzWriteFile("fuzz/lib.obj", reinterpret_cast<uint8_t const*>(mesh), std::strlen(mesh)))
                 ReadWriteReadFile<CFileReader_OBJ, CResourceObject_RawSegmentedMesh>("fuzz/lib.obj", written);
         },
         "fuzz/lib.mtl", "fuzz/written.obj"},
    };
    return FuzzFileCases(data, size, Cases);
}
