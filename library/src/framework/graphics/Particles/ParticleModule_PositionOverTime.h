#pragma once
// A tick module that only converts old files on the particles' position; settings and behaviour come later.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_PositionOverTime : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_PositionOverTime(const CIndexedString& name) : CParticleModuleBase(name)
    {
        TickModule = 1;
        Deprecated = true;
        PropertyName = CString("Position");
    }

    CString GetFriendlyName() const override { return CString("Position Over Time"); }
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_PositionOverTime)
