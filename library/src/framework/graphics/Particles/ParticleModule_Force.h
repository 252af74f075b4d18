#pragma once
// A tick module on the particles' velocity; settings and behaviour come later.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_Force : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_Force(const CIndexedString& name) : CParticleModuleBase(name)
    {
        TickModule = 1;
        PropertyName = CString("Velocity");
    }

    CString GetFriendlyName() const override { return CString("Force"); }
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_Force)
