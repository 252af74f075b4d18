#pragma once
// A tick module driving each particle's rotation (radians) along its own copy of a curve over the particle's life.

#include "framework/core/Distribution.h"
#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_RotationOverLife : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_RotationOverLife(const CIndexedString& name);

    CString GetFriendlyName() const override { return CString("Rotation Over Life"); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    // Also the older start and delta keys, used when no "Keyframes" child gives the curve.
    void ReadFromXML(const CXmlElement& element) override;
    void SetEmitterData(CParticleEmitterData& emitter) override;
    void InitializeParticle(CParticleEmitterData& emitter, const std::vector<unsigned int>& indices) override;
    void UpdateAllParticles(CParticleEmitterData& emitter, float dt) override;

    CDistribution<float> Keyframes;
    CDistribution<float> KeyframeRanges;
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_RotationOverLife)
