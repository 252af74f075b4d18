#pragma once
// A setup module giving each new particle its velocity: along a direction, or away from a point.

#include "framework/graphics/Particles/ParticleModuleBase.h"
#include "framework/math/Vector.h"

class CParticleModule_InitialVelocity : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_InitialVelocity(const CIndexedString& name) : CParticleModuleBase(name)
    {
        PropertyName = CString("Velocity");
    }

    CString GetFriendlyName() const override { return CString("Initial Velocity"); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void SetEmitterData(CParticleEmitterData& emitter) override;
    void InitializeParticle(CParticleEmitterData& emitter, const std::vector<unsigned int>& indices) override;
    // Direction to unit length, or zero when too short.
    void PostSerialize() override;

    enum EType
    {
        TYPE_Uniform = 0,
        TYPE_Point = 1
    };
    static const std::vector<CString> TypeNames;

    int Type = TYPE_Uniform;
    float Speed = 300.0f;
    float SpeedRange = 0.0f;
    C3DVector Direction = C3DVector(0.0f, 0.0f, 1.0f);
    // In the emitter's own coordinates, also for world-space emitters.
    C3DVector Point;
    C3DVector DirectionRange;
    C3DVector DirectionScale = C3DVector(1.0f, 1.0f, 1.0f);
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_InitialVelocity)
