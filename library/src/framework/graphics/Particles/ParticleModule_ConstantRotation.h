#pragma once
// A setup module on the particles' rotation; settings and behaviour come later.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_ConstantRotation : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_ConstantRotation(const CIndexedString& name) : CParticleModuleBase(name)
    {
        PropertyName = CString("Rotation");
    }

    CString GetFriendlyName() const override { return CString("Constant Rotation"); }
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_ConstantRotation)
