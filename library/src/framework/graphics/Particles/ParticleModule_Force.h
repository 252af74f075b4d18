#pragma once
// A tick module accelerating particles along a direction (Uniform) or towards a point (Point), in the emitter's own
// frame.

#include "framework/graphics/Particles/ParticleModuleBase.h"
#include "framework/math/Vector.h"

class CParticleModule_Force : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_Force(const CIndexedString& name) : CParticleModuleBase(name)
    {
        TickModule = 1;
        PropertyName = CString("Velocity");
    }

    CString GetFriendlyName() const override { return CString("Force"); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // Direction to unit length, or zero when too short.
    void PostSerialize() override;
    void SetEmitterData(CParticleEmitterData& emitter) override;
    void UpdateAllParticles(CParticleEmitterData& emitter, float dt) override;

    enum EType
    {
        TYPE_Uniform = 0,
        TYPE_Point = 1
    };
    // "Uniform", "Point".
    static const std::vector<CString>& TypeNames;

    int Type = TYPE_Uniform;
    // Units per second squared; negative pushes away from the point.
    float Strength = 980.0f;
    C3DVector Direction = C3DVector(0.0f, 0.0f, -1.0f);
    C3DVector Point;
    // Where a Point force has fallen to nothing; never below 1 once read.
    float MaxDistance = 1000.0f;
    float FalloffPower = 1.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_Force)
