#pragma once
// A tick module on the particles' velocity; settings and behaviour come later.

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
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_Bounce)
