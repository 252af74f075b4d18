#pragma once
// One emitter's settings in a particle-system resource. So far only its lifetime; particles, modules and drawing
// settings come with the particle runtime.

#include "framework/core/ObjectBase.h"

class CParticleEmitterDefinition : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleEmitterDefinition(const CIndexedString& name) : CObjectBase(name) {}

    // "Lifetime" (also read as "EmitterLifetime"); a missing attribute keeps the value.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // Seconds the emitter emits; 0 or less: it never stops by age.
    float Lifetime = -1.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CParticleEmitterDefinition)
