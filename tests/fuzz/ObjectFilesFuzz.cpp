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
    static SFuzzFileCase const Cases[] = {
        {ReadWriteReadFile<CFileReader_TerrainMaterial, CResourceObject_TerrainMaterial>, "fuzz/ground.tmat",
         "fuzz/written.tmat"},
        {ReadWriteReadFile<CFileReader_PhysicsMaterial, CResourceObject_PhysicsMaterial>, "fuzz/ice.pmat",
         "fuzz/written.pmat"},
        {ReadWriteReadFile<CFileReader_ParticleSystem, CResourceObject_ParticleSystem>, "fuzz/sparks.ptx",
         "fuzz/written.ptx"},
        {ReadWriteReadFile<CFileReader_AudioSamplePlayer, CResourceObject_AudioSamplePlayer>, "fuzz/bell.sfx",
         "fuzz/written.sfx"},
        {ReadWriteReadFile<CFileReader_RawData, CResourceObject_RawData>, "fuzz/lit.glsl", "fuzz/written.glsl"},
        {ReadWriteReadFile<CFileReader_LuaScript, CResourceObject_Script>, "fuzz/game.lua", "fuzz/written.lua"},
    };
    return FuzzFileCases(data, size, Cases);
}
