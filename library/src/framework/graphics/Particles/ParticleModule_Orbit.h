#pragma once
// A tick module swinging particles (and their velocity) about the emitter's origin at a keyframed angular rate per
// Euler axis, radians per second. Rates are wrapped into -pi..pi when a particle takes its copy of the curve.

#include "framework/core/Distribution.h"
#include "framework/graphics/Particles/ParticleModuleBase.h"
#include "framework/math/EulerRotation.h"

class CParticleModule_Orbit : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_Orbit(const CIndexedString& name);

    CString GetFriendlyName() const override { return CString("Orbit"); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    // Also the older constant "RotationRate" and "RotationRateRange", used when no "Keyframes" child gives the curve.
    void ReadFromXML(const CXmlElement& element) override;
    void SetEmitterData(CParticleEmitterData& emitter) override;
    void InitializeParticle(CParticleEmitterData& emitter, const std::vector<unsigned int>& indices) override;
    void UpdateAllParticles(CParticleEmitterData& emitter, float dt) override;

    CDistribution<CEulerRotation> Keyframes;
    CDistribution<CEulerRotation> KeyframeRanges;
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_Orbit)
