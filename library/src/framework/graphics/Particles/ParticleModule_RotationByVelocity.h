#pragma once
// A tick module whose presence turns the emitter's sprites along their velocity on screen; the drawable does the
// turning, the module only makes sure the velocities are kept.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_RotationByVelocity : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_RotationByVelocity(const CIndexedString& name) : CParticleModuleBase(name)
    {
        TickModule = 1;
        PropertyName = CString("Rotation");
    }

    CString GetFriendlyName() const override { return CString("Rotation By Velocity"); }

    void SetEmitterData(CParticleEmitterData& emitter) override;
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_RotationByVelocity)
