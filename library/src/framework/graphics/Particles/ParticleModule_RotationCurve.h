#pragma once
// What the rotation and rotation-rate tick modules share: one float curve over the particle's life with the spread
// drawn around each keyframe at birth, written to XML and given room in the emitter's array of the module's kind.

#include "framework/core/Distribution.h"
#include "framework/graphics/Particles/ParticleModuleBase.h"

class CVariantEmitterType;

class CParticleModule_RotationCurve : public CParticleModuleBase
{
public:
    void WriteToXML(CXmlElement& element, bool full) const override;
    void SetEmitterData(CParticleEmitterData& emitter) override;

    CDistribution<float> Keyframes;
    CDistribution<float> KeyframeRanges;

protected:
    CParticleModule_RotationCurve(const CIndexedString& name, const CVariantEmitterType& kind);

private:
    const CVariantEmitterType* EmitterKind;
};
