#pragma once
// A tick module on the particles' texture rectangle; settings and behaviour come later.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_Flipbook : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_Flipbook(const CIndexedString& name) : CParticleModuleBase(name)
    {
        TickModule = 1;
        PropertyName = CString("UV");
    }

    CString GetFriendlyName() const override { return CString("Flipbook"); }
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_Flipbook)
