#pragma once
// A setup module on the particles' velocity; settings and behaviour come later.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_InitialVelocity : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_InitialVelocity(const CIndexedString& name) : CParticleModuleBase(name)
    {
        PropertyName = CString("Velocity");
    }

    CString GetFriendlyName() const override { return CString("Initial Velocity"); }
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_InitialVelocity)
