#pragma once
// A tick module on the particles' rotation; settings and behaviour come later.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_RotationRateOverLife : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_RotationRateOverLife(const CIndexedString& name) : CParticleModuleBase(name)
    {
        TickModule = 1;
        PropertyName = CString("Rotation");
    }

    CString GetFriendlyName() const override { return CString("Rotation Rate Over Life"); }
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_RotationRateOverLife)
