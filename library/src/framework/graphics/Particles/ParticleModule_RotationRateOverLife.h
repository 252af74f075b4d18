#pragma once
// A tick module turning each particle at a rate (radians per second) that follows its own copy of a curve over the
// particle's life. It never sets the rotation at birth: it only adds to what is there.

#include "framework/graphics/Particles/ParticleModule_RotationCurve.h"

class CParticleModule_RotationRateOverLife : public CParticleModule_RotationCurve
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_RotationRateOverLife(const CIndexedString& name);

    CString GetFriendlyName() const override { return CString("Rotation Rate Over Life"); }

    void ReadFromXML(const CXmlElement& element) override;
    void InitializeParticle(CParticleEmitterData& emitter, const std::vector<unsigned int>& indices) override;
    void UpdateAllParticles(CParticleEmitterData& emitter, float dt) override;
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_RotationRateOverLife)
