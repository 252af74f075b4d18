#pragma once
// An old start position and constant force module: read from old files, turned into a Box InitialPosition and a
// Uniform Force and dropped.

#include "framework/graphics/Particles/ParticleModuleBase.h"
#include "framework/math/Vector.h"

class CParticleModule_PositionOverTime : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_PositionOverTime(const CIndexedString& name) : CParticleModuleBase(name)
    {
        TickModule = 1;
        Deprecated = true;
        PropertyName = CString("Position");
    }

    CString GetFriendlyName() const override { return CString("Position Over Time"); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void HandleDeprecation(CParticleEmitterDefinition* definition) override;

    C3DVector StartPosition;
    C3DVector StartPositionRange;
    // An acceleration: its length becomes the force's strength.
    C3DVector Force;
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_PositionOverTime)
