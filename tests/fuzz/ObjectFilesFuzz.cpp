// The other XML object resource files and the byte-for-byte ones: terrain materials (.tmat), physics materials
// (.pmat), particle systems (.ptx), sample players (.sfx), shader sources (.glsl) and scripts (.lua). The first byte
// picks the reader (its value modulo 6); the rest is written to a file below the working folder, read, written back
// and read again.

#include "fuzz/FuzzTargets.h"
#include "fuzz/ReadWriteRead.h"

#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/core/ResourceObject_RawData.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/graphics/ResourceObject_TerrainMaterial.h"
#include "framework/io/FileReaders/FileReader_AudioSamplePlayer.h"
#include "framework/io/FileReaders/FileReader_LuaScript.h"
#include "framework/io/FileReaders/FileReader_ParticleSystem.h"
#include "framework/io/FileReaders/FileReader_PhysicsMaterial.h"
#include "framework/io/FileReaders/FileReader_RawData.h"
#include "framework/io/FileReaders/FileReader_TerrainMaterial.h"
#include "framework/physics/ResourceObject_PhysicsMaterial.h"

int FuzzObjectFiles(uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    switch (data[0] % 6)
    {
    case 0:
        FuzzReadWriteRead<CFileReader_TerrainMaterial, CResourceObject_TerrainMaterial>(
            data + 1, size - 1, "fuzz/ground.tmat", "fuzz/written.tmat");
        break;
    case 1:
        FuzzReadWriteRead<CFileReader_PhysicsMaterial, CResourceObject_PhysicsMaterial>(
            data + 1, size - 1, "fuzz/ice.pmat", "fuzz/written.pmat");
        break;
    case 2:
        FuzzReadWriteRead<CFileReader_ParticleSystem, CResourceObject_ParticleSystem>(
            data + 1, size - 1, "fuzz/sparks.ptx", "fuzz/written.ptx");
        break;
    case 3:
        FuzzReadWriteRead<CFileReader_AudioSamplePlayer, CResourceObject_AudioSamplePlayer>(
            data + 1, size - 1, "fuzz/bell.sfx", "fuzz/written.sfx");
        break;
    case 4:
        FuzzReadWriteRead<CFileReader_RawData, CResourceObject_RawData>(data + 1, size - 1, "fuzz/lit.glsl",
                                                                        "fuzz/written.glsl");
        break;
    default:
        FuzzReadWriteRead<CFileReader_LuaScript, CResourceObject_Script>(data + 1, size - 1, "fuzz/game.lua",
                                                                         "fuzz/written.lua");
        break;
    }
    return 0;
}
