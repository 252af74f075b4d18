#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_Force : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_Force(const CIndexedString& name) : CParticleModuleBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_Force)
