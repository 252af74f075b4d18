#pragma once
// A setup module on the particles' size; settings and behaviour come later.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_ConstantSize : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_ConstantSize(const CIndexedString& name) : CParticleModuleBase(name)
    {
        PropertyName = CString("Size");
    }

    CString GetFriendlyName() const override { return CString("Constant Size"); }
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_ConstantSize)
