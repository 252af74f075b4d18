#pragma once
// A tick module on the particles' size; settings and behaviour come later.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_SizeOverLife : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_SizeOverLife(const CIndexedString& name) : CParticleModuleBase(name)
    {
        TickModule = 1;
        PropertyName = CString("Size");
    }

    CString GetFriendlyName() const override { return CString("Size Over Life"); }
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_SizeOverLife)
