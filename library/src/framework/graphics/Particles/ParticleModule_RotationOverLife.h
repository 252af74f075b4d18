#pragma once
// A tick module driving each particle's rotation (radians) along its own copy of a curve over the particle's life.

#include "framework/graphics/Particles/ParticleModule_RotationCurve.h"

class CParticleModule_RotationOverLife : public CParticleModule_RotationCurve
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_RotationOverLife(const CIndexedString& name);

    CString GetFriendlyName() const override { return CString("Rotation Over Life"); }

    // Also the older start and delta keys, used when no "Keyframes" child gives the curve.
    void ReadFromXML(const CXmlElement& element) override;
    void InitializeParticle(CParticleEmitterData& emitter, const std::vector<unsigned int>& indices) override;
    void UpdateAllParticles(CParticleEmitterData& emitter, float dt) override;
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_RotationOverLife)
