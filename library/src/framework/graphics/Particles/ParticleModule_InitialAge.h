#pragma once
// A setup module on the particles' age; settings and behaviour come later.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_InitialAge : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_InitialAge(const CIndexedString& name) : CParticleModuleBase(name)
    {
        PropertyName = CString("Age");
    }

    CString GetFriendlyName() const override { return CString("Initial Age"); }
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_InitialAge)
