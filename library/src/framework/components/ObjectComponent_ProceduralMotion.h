#pragma once
// Motion and colour by formula. The motion component moves a target (a component of its owner, named in its data, or
// the owner itself when there is none): back and forth (Oscillate), hopping along a direction under gravity
// (Bounce), or smoothly between random offsets (Random); independently it can spin the owner at constant rates. Both
// it and the colour component (ObjectComponent_ProceduralColor.h) skip every frame in which their target's drawable
// was not drawn in the frame before.
//
// [SECTION] EProceduralMotionMode
// [SECTION] CProceduralTimeline
// [SECTION] CObjectComponent_ProceduralMotion

#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/core/BaseString.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Vector.h"

// [SECTION] EProceduralMotionMode

enum EProceduralMotionMode
{
    ProceduralMotion_None = 0,
    ProceduralMotion_Oscillate = 1,
    ProceduralMotion_Bounce = 2,
    ProceduralMotion_Random = 3,
};

class CEnumClass_EProceduralMotionMode
{
public:
    static const unsigned int NumValues = 4;
    static const CString& GetString(EProceduralMotionMode value);
    // "None", "Oscillate" or "Bounce" ignoring ASCII case; any other text is Random.
    static EProceduralMotionMode GetEnumFromString(const CString& text);
    static EProceduralMotionMode GetEnumFromString(const CWString& text);
};

// [SECTION] CProceduralTimeline

// What both procedural components keep: the target, the mode, the period and bounce settings, and the running time.
class CProceduralTimeline
{
public:
    // Finds the target among the owner's components when a name is set (the target shape only when it is a graphic
    // shape), and restarts the bounce.
    void FindTarget(const CWorldObjectBase* owner);
    // False only when the target shape's first drawable was not drawn in the previous frame.
    bool WasTargetDrawn() const;
    // Reads "mode", "period", "bounce_decay", "bounce_speed" and "bounce_gravity" of the element.
    void ReadSettings(const CXmlElement& element);
    // "mode" and "period".
    void WriteModeAndPeriod(CXmlElement& element) const;
    // "bounce_decay", "bounce_speed" and "bounce_gravity".
    void WriteBounce(CXmlElement& element) const;
    // The share of the amplitude an Oscillate step adds: (dt / period) cos(2 pi time / period).
    float GetOscillationStep(float dt) const;
    // Adds dt to the random time; true when a random step ended (the caller draws new offsets), and the random time
    // then starts again at 0.
    bool AdvanceRandomTime(float dt);
    // How far through the random step, 0 to 1.
    float GetRandomFraction() const;
    // The phase time moves on, wrapping once past the period.
    void AdvanceTime(float dt);
    // Reported through an assertion when missing.
    static bool CheckOwner(const CObjectComponentBase& component);
    // (rand() % 32767) / 32767: within [0, 1).
    static float RandomFraction();
    // A random offset within [-amplitude / 2, amplitude / 2).
    static float RandomOffset(float amplitude) { return RandomFraction() * amplitude - 0.5f * amplitude; }

    EProceduralMotionMode Mode = ProceduralMotion_None;
    CString TargetName;
    CWeakPointer<CObjectComponentBase> Target;
    CWeakPointer<CObjectComponent_GraphicShape> TargetShape;
    float Period = 2.0f;
    float BounceDecay = 1.0f;
    float BounceSpeed = 100.0f;
    float BounceGravity = -200.0f;
    float Time = 0.0f;
    float BounceOffset = 0.0f;
    float BounceVelocity = 0.0f;
    float RandomTime = 0.0f;
};

// [SECTION] CObjectComponent_ProceduralMotion

class CObjectComponent_ProceduralMotion : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_ProceduralMotion(const CIndexedString& name);

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    bool ShouldUpdate(float /*dt*/) override { return Timeline.WasTargetDrawn(); }
    void Update(float dt) override;
    // Finds the target and takes its position as the base of Random.
    void OnActivate() override;

    const CProceduralTimeline& GetTimeline() const { return Timeline; }
    bool IsRotationEnabled() const { return RotationEnabled; }
    const CEulerRotation& GetRotationRate() const { return RotationRate; }
    const C3DVector& GetMotionVector() const { return MotionVector; }

private:
    // Moves the target to the position, or the owner when there is no target.
    void MoveTo(const C3DVector& position);

    CProceduralTimeline Timeline;
    bool RotationEnabled = false;
    // Radians per second.
    CEulerRotation RotationRate;
    // Oscillate and Random: the amplitude per axis; Bounce: the direction, normalised in place.
    C3DVector MotionVector = C3DVector(100.0f, 100.0f, 100.0f);
    C3DVector BasePosition;
    C3DVector RandomFrom;
    C3DVector RandomTo;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_ProceduralMotion)
