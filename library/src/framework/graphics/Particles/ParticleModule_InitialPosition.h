#pragma once
// A setup module on the particles' position; settings and behaviour come later.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_InitialPosition : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_InitialPosition(const CIndexedString& name) : CParticleModuleBase(name)
    {
        PropertyName = CString("Position");
    }

    CString GetFriendlyName() const override { return CString("Initial Position"); }
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_InitialPosition)
