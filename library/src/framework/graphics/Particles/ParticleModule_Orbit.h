#pragma once
// A tick module on the particles' position; settings and behaviour come later.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_Orbit : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_Orbit(const CIndexedString& name) : CParticleModuleBase(name)
    {
        TickModule = 1;
        PropertyName = CString("Position");
    }

    CString GetFriendlyName() const override { return CString("Orbit"); }
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_Orbit)
