#pragma once
// A tick module on the particles' color; settings and behaviour come later.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_ColorOverLife : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_ColorOverLife(const CIndexedString& name) : CParticleModuleBase(name)
    {
        TickModule = 1;
        PropertyName = CString("Color");
    }

    CString GetFriendlyName() const override { return CString("Color Over Life"); }
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_ColorOverLife)
