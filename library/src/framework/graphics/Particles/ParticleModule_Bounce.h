#pragma once
// A tick module reflecting particles off a floor height. Only Y is tested and changed, whatever the world's up axis,
// and the position is not corrected: a particle that stays below is reflected again on every update.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_Bounce : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_Bounce(const CIndexedString& name) : CParticleModuleBase(name)
    {
        TickModule = 1;
        PropertyName = CString("Velocity");
    }

    CString GetFriendlyName() const override { return CString("Bounce"); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void UpdateAllParticles(CParticleEmitterData& emitter, float dt) override;

    float floor = 0.0f;
    // The part of the Y speed kept.
    float bounciness = 0.4f;
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_Bounce)
