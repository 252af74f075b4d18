/*
 * Declares a module that handles size for just-spawned particles through InitializeParticle and
 * does nothing on later updates.
 */
#pragma once
// A setup module giving each new particle its size.

#include "framework/graphics/Particles/ParticleModuleBase.h"
#include "framework/math/Vector.h"

class CParticleModule_ConstantSize : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_ConstantSize(const CIndexedString& name) : CParticleModuleBase(name)
    {
        PropertyName = CString("Size");
    }

    CString GetFriendlyName() const override { return CString("Constant Size"); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // The module keeps no per-particle state, so the arrays it needs are asked for here, before
    // any particle is initialised.
    void SetEmitterData(CParticleEmitterData& emitter) override;
    void InitializeParticle(CParticleEmitterData& emitter, const std::vector<unsigned int>& indices) override;

    // Two components, so width and height can differ; 100 by 100 by default.
    C2DVector Size = C2DVector(100.0f, 100.0f);
    C2DVector SizeRange = C2DVector(0.0f, 0.0f);
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_ConstantSize)
