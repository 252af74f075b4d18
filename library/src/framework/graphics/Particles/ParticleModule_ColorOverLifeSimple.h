#pragma once
// An old start-to-end colour module: read from old files, turned into a ColorOverLife module and dropped.

#include "framework/graphics/Particles/ParticleModuleBase.h"
#include "framework/math/Color.h"

class CParticleModule_ColorOverLifeSimple : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_ColorOverLifeSimple(const CIndexedString& name) : CParticleModuleBase(name)
    {
        TickModule = 1;
        Deprecated = true;
        PropertyName = CString("Color");
    }

    CString GetFriendlyName() const override { return CString("Color Over Life - Simple"); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // The definition's ColorOverLife (made when missing) runs from the start to the end colour over the whole life.
    void HandleDeprecation(CParticleEmitterDefinition* definition) override;

    CColor StartColor = CColor(1.0f, 1.0f, 1.0f, 1.0f);
    CColor StartColorRange = CColor(0.0f, 0.0f, 0.0f, 0.0f);
    CColor EndColor = CColor(1.0f, 1.0f, 1.0f, 1.0f);
    CColor EndColorRange = CColor(0.0f, 0.0f, 0.0f, 0.0f);
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_ColorOverLifeSimple)
