#pragma once
// A tick module that only converts old files on the particles' color; settings and behaviour come later.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_ColorOverLifeSimple : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_ColorOverLifeSimple(const CIndexedString& name) : CParticleModuleBase(name)
    {
        TickModule = 1;
        Deprecated = true;
        PropertyName = CString("Color");
    }

    CString GetFriendlyName() const override { return CString("Color Over Life - Simple"); }
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_ColorOverLifeSimple)
