/*
 * Declares a module that works on rotation at birth and has no per-update step, so later turning
 * comes from tick modules such as CParticleModule_RotationRateOverLife, which adds to the angle
 * already there.
 */
#pragma once
// A setup module giving each new particle its rotation.

#include "framework/graphics/Particles/ParticleModuleBase.h"

class CParticleModule_ConstantRotation : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_ConstantRotation(const CIndexedString& name) : CParticleModuleBase(name)
    {
        // TickModule keeps the base's 0 here, so AddModule files this module in the setup list.
        PropertyName = CString("Rotation");
    }

    CString GetFriendlyName() const override { return CString("Constant Rotation"); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void SetEmitterData(CParticleEmitterData& emitter) override;
    void InitializeParticle(CParticleEmitterData& emitter, const std::vector<unsigned int>& indices) override;

    // Radians.
    float Rotation = 0.0f;
    float RotationRange = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_ConstantRotation)
