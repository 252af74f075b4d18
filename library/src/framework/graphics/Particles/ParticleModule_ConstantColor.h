#pragma once
// A setup module on the particles' color; settings and behaviour come later.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_ConstantColor : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_ConstantColor(const CIndexedString& name) : CParticleModuleBase(name)
    {
        PropertyName = CString("Color");
    }

    CString GetFriendlyName() const override { return CString("Constant Color"); }
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_ConstantColor)
