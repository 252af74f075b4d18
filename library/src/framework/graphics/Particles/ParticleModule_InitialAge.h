/*
 * Declares a module that works on particle age at birth only, through the indices passed to
 * InitializeParticle.
 */
#pragma once
// A setup module giving each new particle its lifetime.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_InitialAge : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_InitialAge(const CIndexedString& name) : CParticleModuleBase(name)
    {
        PropertyName = CString("Age");
    }

    CString GetFriendlyName() const override { return CString("Initial Age"); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void SetEmitterData(CParticleEmitterData& emitter) override;
    void InitializeParticle(CParticleEmitterData& emitter, const std::vector<unsigned int>& indices) override;

    // Per particle, unlike the definition's Lifetime, which ends the emitter. Taken in seconds, 1
    // with the default EmissionRate of 5 keeps about 5 particles alive, under MaxParticles of 10.
    float Lifetime = 1.0f;
    float LifetimeRange = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_InitialAge)
