#pragma once
// A tick module driving each particle's colour along its own copy of a curve over the particle's life.

#include "framework/core/Distribution.h"
#include "framework/graphics/Particles/ParticleModuleBase.h"
#include "framework/math/Color.h"

class CParticleModule_ColorOverLife : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_ColorOverLife(const CIndexedString& name);

    CString GetFriendlyName() const override { return CString("Color Over Life"); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    // Also the older threshold and colour keys, used when no "Keyframes" child gives the curve.
    void ReadFromXML(const CXmlElement& element) override;
    void SetEmitterData(CParticleEmitterData& emitter) override;
    void InitializeParticle(CParticleEmitterData& emitter, const std::vector<unsigned int>& indices) override;
    void UpdateAllParticles(CParticleEmitterData& emitter, float dt) override;

    CDistribution<CColor> Keyframes;
    // The spread drawn around each keyframe at birth; one draw moves all four channels.
    CDistribution<CColor> KeyframeRanges;
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_ColorOverLife)
