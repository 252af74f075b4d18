/*
 * Declares a module that works on colour only at birth: InitializeParticle receives the indices of
 * the particles just spawned, and with no UpdateAllParticles override the module leaves live ones
 * alone.
 */
#pragma once
// A setup module giving each new particle its colour.

#include "framework/graphics/Particles/ParticleModuleBase.h"
#include "framework/math/Color.h"

class CParticleModule_ConstantColor : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_ConstantColor(const CIndexedString& name) : CParticleModuleBase(name)
    {
        PropertyName = CString("Color");
    }

    CString GetFriendlyName() const override { return CString("Constant Color"); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // Comes before InitializeParticle, which relies on the emitter's property arrays asked for
    // here.
    void SetEmitterData(CParticleEmitterData& emitter) override;
    void InitializeParticle(CParticleEmitterData& emitter, const std::vector<unsigned int>& indices) override;

    CColor Color = CColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Zero in all four channels by default.
    CColor ColorRange = CColor(0.0f, 0.0f, 0.0f, 0.0f);
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_ConstantColor)
