/*
 * Declares a module that works on position at birth, with Type choosing among four shapes that
 * share one set of size fields. The definition keeps it first in its setup list, so setup modules
 * after it can build on the position.
 */
#pragma once
// A setup module placing each new particle in a box, sphere, cylinder or torus.

#include "framework/graphics/Particles/ParticleModuleBase.h"
#include "framework/math/Vector.h"

class CParticleModule_InitialPosition : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_InitialPosition(const CIndexedString& name) : CParticleModuleBase(name)
    {
        PropertyName = CString("Position");
    }

    CString GetFriendlyName() const override { return CString("Initial Position"); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void SetEmitterData(CParticleEmitterData& emitter) override;
    void InitializeParticle(CParticleEmitterData& emitter, const std::vector<unsigned int>& indices) override;

    enum EType
    {
        // Also the shape used when an old CParticleModule_PositionOverTime is converted.
        TYPE_Box = 0,
        TYPE_Sphere = 1,
        TYPE_Cylinder = 2,
        TYPE_Torus = 3
    };
    static const std::vector<CString> TypeNames;

    // A plain int, so the compiler does not hold it to the EType values.
    int Type = TYPE_Box;
    C3DVector Position;
    // The box's full size.
    C3DVector BoxExtents = C3DVector(50.0f, 50.0f, 50.0f);
    // 25 makes a sphere 50 across, matching the default box's full size of 50.
    float Radius = 25.0f;
    float Height = 50.0f;
    float TorusRadius = 10.0f;
    C3DVector Scale = C3DVector(1.0f, 1.0f, 1.0f);
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_InitialPosition)
