#pragma once
// Shared by the particle tests: XML from text, and a setup module whose starting values a test chooses.

#include "framework/graphics/Particles/ParticleEmitterData.h"
#include "framework/graphics/Particles/ParticleEmitterDefinition.h"
#include "framework/graphics/Particles/ParticleModuleBase.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"

#include <memory>
#include <string>
#include <vector>

inline std::unique_ptr<CXmlElement> ParseXml(const std::string& text)
{
    CXmlDocument document(CString(text.c_str()), CCryptoEncoder());
    return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
}

// Gives every new particle the lifetime, velocity and size of its static settings, and counts the emitter's calls.
class CTestParticleModule_Setup : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestParticleModule_Setup(const CIndexedString& name) : CParticleModuleBase(name) {}

    void SetEmitterData(CParticleEmitterData& emitter) override
    {
        if (KeyframeRoom)
            emitter.AllocatePropertyArray(CVariantEmitterType_SizeOverLife::StaticTypeClass, KeyframeRoom);
    }
    void InitializeParticle(CParticleEmitterData& emitter, const std::vector<unsigned int>& indices) override
    {
        CVariantEmitterPropertyArray* ages = emitter.GetPropertyArray(CVariantEmitterType::TYPE_Age);
        CVariantEmitterPropertyArray* velocities = emitter.GetPropertyArray(CVariantEmitterType::TYPE_Velocity);
        for (unsigned int index : indices)
        {
            ParticleElement<CVariantEmitterType_Age>(ages->at(index)).Lifetime = Lifetime;
            ParticleElement<CVariantEmitterType_Velocity>(velocities->at(index)) = Velocity;
            emitter.GetRenderData()[index].Size = Size;
        }
        Initialized.push_back(indices);
    }
    void UpdateAllParticles(CParticleEmitterData&, float dt) override { Ticks.push_back(dt); }

    static void ResetSettings()
    {
        Lifetime = 1.0f;
        Velocity = C3DVector();
        Size = C2DVector(1.0f, 1.0f);
        KeyframeRoom = 0;
        Initialized.clear();
        Ticks.clear();
    }

    static float Lifetime;
    static C3DVector Velocity;
    static C2DVector Size;
    static unsigned int KeyframeRoom;
    static std::vector<std::vector<unsigned int>> Initialized;
    static std::vector<float> Ticks;
};

// The same as a tick module, so that its UpdateAllParticles runs.
class CTestParticleModule_Tick : public CTestParticleModule_Setup
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestParticleModule_Tick(const CIndexedString& name) : CTestParticleModule_Setup(name) { TickModule = 1; }
    void InitializeParticle(CParticleEmitterData&, const std::vector<unsigned int>&) override {}
};

DECLARE_OBJECT_CLASS_RECORD(CTestParticleModule_Setup)
DECLARE_OBJECT_CLASS_RECORD(CTestParticleModule_Tick)
