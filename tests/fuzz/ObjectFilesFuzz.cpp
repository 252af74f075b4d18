// The other XML object resource files and the byte-for-byte ones: terrain materials (.tmat), physics materials
// (.pmat), particle systems (.ptx, also played for a few frames), sample players (.sfx), shader sources (.glsl) and
// scripts (.lua). The first byte picks the reader (its value modulo 6); the rest is written to a file below the
// working folder, read, written back and read again.

#include "fuzz/FuzzTargets.h"
#include "fuzz/ReadWriteRead.h"

#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/core/ResourceObject_RawData.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/Particles/GraphicsObject_ParticleSystem.h"
#include "framework/graphics/Particles/ParticleSystemData.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/graphics/ResourceObject_TerrainMaterial.h"
#include "framework/io/FileReaders/FileReader_AudioSamplePlayer.h"
#include "framework/io/FileReaders/FileReader_LuaScript.h"
#include "framework/io/FileReaders/FileReader_ParticleSystem.h"
#include "framework/io/FileReaders/FileReader_PhysicsMaterial.h"
#include "framework/io/FileReaders/FileReader_RawData.h"
#include "framework/io/FileReaders/FileReader_TerrainMaterial.h"
#include "framework/physics/ResourceObject_PhysicsMaterial.h"

namespace
{
// A particle system is also played for a few frames and its sprites and ribbons built, as the game would: the counts,
// rates and times in the file drive the runtime. Files of many emitters are only read, to keep a run's memory small.
void ReadRunWriteParticles(char const* path, char const* written)
{
    ReadWriteReadFile<CFileReader_ParticleSystem, CResourceObject_ParticleSystem>(path, written);
    CFileReader_ParticleSystem reader;
    CSmartPointer<CResourceObject> read(reader.ReadFile(CFile(path)));
    auto* system = dynamic_cast<CResourceObject_ParticleSystem*>(read.Get());
    if (!system || system->GetNumEmitters() > 4)
        return;
    CSmartPointer<CParticleSystemData> instance = new CParticleSystemData(*system);
    CSmartPointer<CGraphicsObject_ParticleSystem> drawable =
        new CGraphicsObject_ParticleSystem(CIndexedString(CString("FuzzParticles"), 0));
    drawable->SetResource(*instance);
    CVertexBuffer vertices(CVertexFormat(CGraphicsObject_Debug::VertexFormatFlags), VBOTYPE_Stream);
    CIndexBuffer indices(VBOTYPE_Stream);
    CMatrix4 view = CMatrix4::IdentityMatrix;
    view.M[3][2] = -5.0f;
    for (int frame = 0; frame < 3; ++frame)
    {
        instance->Update(1.0f / 60.0f);
        instance->IsFinished();
        drawable->UpdateEmitterData();
        for (unsigned int i = 0; i < drawable->GetNumEmitters(); ++i)
        {
            drawable->BuildSpriteRenderData(vertices, indices, i, view, nullptr);
            drawable->BuildRibbonRenderData(vertices, i, view);
        }
    }
}
} // namespace

int FuzzObjectFiles(uint8_t const* data, size_t size)
{
    static SFuzzFileCase const Cases[] = {
        {ReadWriteReadFile<CFileReader_TerrainMaterial, CResourceObject_TerrainMaterial>, "fuzz/ground.tmat",
         "fuzz/written.tmat"},
        {ReadWriteReadFile<CFileReader_PhysicsMaterial, CResourceObject_PhysicsMaterial>, "fuzz/ice.pmat",
         "fuzz/written.pmat"},
        {ReadRunWriteParticles, "fuzz/sparks.ptx", "fuzz/written.ptx"},
        {ReadWriteReadFile<CFileReader_AudioSamplePlayer, CResourceObject_AudioSamplePlayer>, "fuzz/bell.sfx",
         "fuzz/written.sfx"},
        {ReadWriteReadFile<CFileReader_RawData, CResourceObject_RawData>, "fuzz/lit.glsl", "fuzz/written.glsl"},
        {ReadWriteReadFile<CFileReader_LuaScript, CResourceObject_Script>, "fuzz/game.lua", "fuzz/written.lua"},
    };
    return FuzzFileCases(data, size, Cases);
}
