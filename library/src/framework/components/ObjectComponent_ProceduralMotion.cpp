/*
 * Moves and turns a component or its owner by formula, and supplies the timeline that the
 * procedural colour component also uses. Activation resolves the named target, resets the bounce
 * and notes the target's position; Update then turns the owner, works out a position for the
 * current mode and hands it to MoveTo, which moves the target or, without one, the owner. The
 * timeline keeps separate clocks for oscillation and random legs and divides by its period, so
 * callers must check that the period is above zero first.
 */
#include "framework/components/ObjectComponent_ProceduralMotion.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/EnumText.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/math/Quaternion.h"
#include "framework/math/RandomFraction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_ProceduralMotion, &Class_CObjectComponentBase)

namespace
{
// Indexed by the enum's value, so the order here has to match the enum; the same names are used
// for reading.
const CString ModeNames[CEnumClass_EProceduralMotionMode::NumValues] = {"None", "Oscillate", "Bounce", "Random"};
const float TwoPi = 6.28318530718f;
} // namespace

// [SECTION] EProceduralMotionMode

const CString& CEnumClass_EProceduralMotionMode::GetString(EProceduralMotionMode value)
{
    // The cast turns a negative value into a huge one, so a single comparison catches both ends of
    // the range; whatever falls outside is named "Random".
    return ModeNames[static_cast<unsigned int>(value) < NumValues ? value : ProceduralMotion_Random];
}

IMPLEMENT_ENUM_FROM_STRING(EProceduralMotionMode, ModeNames)

// [SECTION] CProceduralTimeline

void CProceduralTimeline::FindTarget(const CWorldObjectBase* owner)
{
    // An empty name leaves Target as it was. A name that finds nothing, or a null owner, clears
    // it.
    if (!TargetName.empty())
    {
        CString base;
        unsigned int number = 0;
        CIndexedString::GetBaseAndNumber(TargetName, base, number);
        CObjectComponentBase* found = owner ? owner->GetObjectComponentByName(CIndexedString(base, number)) : nullptr;
        Target = found;
        TargetShape = dynamic_cast<CObjectComponent_GraphicShape*>(found);
    }
    // Every activation restarts the bounce from the ground at full speed, whether or not a target
    // was found.
    BounceOffset = 0.0f;
    BounceVelocity = BounceSpeed;
}

bool CProceduralTimeline::WasTargetDrawn() const
{
    // A missing target, or one that is no graphic shape, also counts as drawn, so updates go on
    // for it. Otherwise a drawable last rendered in frame 99 passes at frame count 100, and one
    // from frame 98 does not.
    const CObjectComponent_GraphicShape* shape = TargetShape.Get();
    const CGraphicsObjectBase* drawable = shape ? shape->GetGraphicsObject(0) : nullptr;
    // A shape without a first drawable has nothing to be drawn by: it counts as drawn.
    return !drawable || CSceneGraph::RenderedFrameCount - drawable->LastRenderedFrame <= 1;
}

void CProceduralTimeline::ReadSettings(const CXmlElement& element)
{
    // The present mode's name is the default, so a missing attribute converts back to the same
    // mode.
    Mode = CEnumClass_EProceduralMotionMode::GetEnumFromString(
        element.getStringAttribute("mode", CEnumClass_EProceduralMotionMode::GetString(Mode)));
    Period = element.getFloatAttribute("period", Period);
    BounceDecay = element.getFloatAttribute("bounce_decay", BounceDecay);
    BounceSpeed = element.getFloatAttribute("bounce_speed", BounceSpeed);
    BounceGravity = element.getFloatAttribute("bounce_gravity", BounceGravity);
}

void CProceduralTimeline::WriteModeAndPeriod(CXmlElement& element) const
{
    element.setAttribute(CString("mode"), CEnumClass_EProceduralMotionMode::GetString(Mode));
    element.setAttribute(CString("period"), Period);
}

void CProceduralTimeline::WriteBounce(CXmlElement& element) const
{
    element.setAttribute(CString("bounce_decay"), BounceDecay);
    element.setAttribute(CString("bounce_speed"), BounceSpeed);
    element.setAttribute(CString("bounce_gravity"), BounceGravity);
}

// A step, not a position: summed over time the steps follow sin(2 pi t / Period) / (2 pi). An
// amplitude of 100 therefore swings about 16 to one side and returns close to its start after a
// full period.
float CProceduralTimeline::GetOscillationStep(float dt) const
{
    return dt / Period * std::cos(TwoPi * Time / Period);
}

bool CProceduralTimeline::AdvanceRandomTime(float dt)
{
    RandomTime += dt;
    if (!(RandomTime > Period))
        return false;
    // The overshoot is dropped, so a new leg starts at fraction 0, exactly where the last one
    // ended.
    RandomTime = 0.0f;
    return true;
}

float CProceduralTimeline::GetRandomFraction() const
{
    return std::min(1.0f, std::max(0.0f, RandomTime / Period));
}

void CProceduralTimeline::AdvanceTime(float dt)
{
    Time += dt;
    // Here the remainder is kept, so the cosine runs on without a jump: with a period of 2, time
    // 1.95 plus 0.1 becomes 0.05.
    if (Time > Period)
        Time -= Period;
}

bool CProceduralTimeline::CheckOwner(const CObjectComponentBase& component)
{
    if (component.GetOwner())
        return true;
    RQWarning(false, "GetOwner()", "library/src/framework/components/ObjectComponent_ProceduralMotion", __LINE__,
              "Assert!");
    return false;
}

float CProceduralTimeline::RandomFraction()
{
    // The leading :: picks the global function; without it this method would call itself.
    return ::RandomFraction();
}

// [SECTION] CObjectComponent_ProceduralMotion

CObjectComponent_ProceduralMotion::CObjectComponent_ProceduralMotion(const CIndexedString& name)
    : CObjectComponentBase(name), RotationRate(1.57079632679f, 0.0f, 0.0f)
{
}

void CObjectComponent_ProceduralMotion::OnActivate()
{
    Timeline.FindTarget(GetOwner());
    if (const CObjectComponentBase* target = Timeline.Target.Get())
        BasePosition = target->GetPosition();
}

// A live target takes the move alone and the owner stays put, so OnOwnerMove is called by hand to
// let the target react to its new position.
void CObjectComponent_ProceduralMotion::MoveTo(const C3DVector& position)
{
    if (CObjectComponentBase* target = Timeline.Target.Get())
    {
        // Held: the target's move may reach back into its owner.
        const CSmartPointer<CObjectComponentBase> hold(target);
        target->SetPosition(position);
        target->OnOwnerMove();
    }
    else if (CWorldObjectBase* owner = GetOwner())
    {
        owner->SetPosition(position);
    }
}

void CObjectComponent_ProceduralMotion::Update(float dt)
{
    if (!CProceduralTimeline::CheckOwner(*this))
        return;
    // Held: moving the owner tells its components, which may end this one.
    const CSmartPointer<CObjectComponent_ProceduralMotion> self(this);
    const CSmartPointer<CWorldObjectBase> owner(GetOwner());
    // Turning comes before the period check, so it works even when the period is zero. It applies
    // to the owner, not to the target.
    if (RotationEnabled)
    {
        const CEulerRotation current = owner->GetRotation().ToEuler();
        const CEulerRotation turned(current.Yaw + dt * RotationRate.Yaw, current.Pitch + dt * RotationRate.Pitch,
                                    current.Roll + dt * RotationRate.Roll);
        const CQuaternion rotation(turned);
        if (CObjectComponent_Physics* physics = owner->GetPhysicsComponent())
            physics->TurnTowardRotation(rotation);
        else
            owner->SetRotation(rotation);
    }
    // The formulas divide by the period: without one there is no position step.
    if (!(Timeline.Period > 0.0f))
        return;
    // Read after the turn, since that may already have moved or ended something.
    const CObjectComponentBase* target = Timeline.Target.Get();
    const C3DVector from = target ? target->GetPosition() : owner->GetPosition();
    switch (Timeline.Mode)
    {
    case ProceduralMotion_Oscillate:
        MoveTo(from + MotionVector * Timeline.GetOscillationStep(dt));
        break;
    case ProceduralMotion_Bounce:
    {
        // Without a target the owner hops from where it stands: its ground is its position less the last offset.
        const C3DVector lifted = MotionVector * Timeline.BounceOffset;
        // One rounding per step (fused multiply-add): the steps of a hop then sum to its landing without drifting
        // below the ground a step early.
        Timeline.BounceOffset = std::fma(dt, Timeline.BounceVelocity, Timeline.BounceOffset);
        // The offset above used the speed from before this line. Starting at speed 10 with gravity
        // -20 and dt 0.1, the offsets run 1, 1.8, 2.4, 2.8, 3, 3, 2.8 and so on, back down to 0.
        Timeline.BounceVelocity = std::fma(dt, Timeline.BounceGravity, Timeline.BounceVelocity);
        if (Timeline.BounceOffset < 0.0f)
        {
            Timeline.BounceOffset = 0.0f;
            // The fall is turned upward, scaled by the decay and capped at the starting speed:
            // with a speed limit of 10 and decay 0.5, landing at -12 rebounds at 6.
            Timeline.BounceVelocity = std::min(Timeline.BounceSpeed, -Timeline.BounceVelocity * Timeline.BounceDecay);
        }
        const float squared = MotionVector.X * MotionVector.X + MotionVector.Y * MotionVector.Y +
                              MotionVector.Z * MotionVector.Z;
        // The vector is stored back at length 1, so it gives only a direction and the offset alone
        // sets the height. A length below 0.0001 becomes zero to avoid dividing by almost nothing.
        // The last hop was computed above, before this change.
        MotionVector = squared < 1e-8f ? C3DVector(0.0f, 0.0f, 0.0f) : MotionVector * (1.0f / std::sqrt(squared));
        const C3DVector hop = MotionVector * Timeline.BounceOffset;
        // For a target the hop is its whole position. An owner at height 12 with a last offset of
        // 2 and a new one of 2.5 goes to 12 - 2 + 2.5 = 12.5.
        MoveTo(target ? hop : from - lifted + hop);
        break;
    }
    case ProceduralMotion_Random:
        if (Timeline.AdvanceRandomTime(dt) && target)
        {
            RandomFrom = RandomTo;
            // Drawn into locals because C++ leaves the evaluation order of constructor arguments
            // open; this fixes the order of the random draws as x, y, z.
            const float x = CProceduralTimeline::RandomOffset(MotionVector.X);
            const float y = CProceduralTimeline::RandomOffset(MotionVector.Y);
            const float z = CProceduralTimeline::RandomOffset(MotionVector.Z);
            RandomTo = C3DVector(x, y, z);
        }
        // Without a live target there is nothing to wander: the owner stays where it is.
        if (target)
            MoveTo(RandomFrom + (RandomTo - RandomFrom) * Timeline.GetRandomFraction() + BasePosition);
        break;
    default:
        break;
    }
    Timeline.AdvanceTime(dt);
}

void CObjectComponent_ProceduralMotion::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    Timeline.TargetName = element.getStringAttribute("target", Timeline.TargetName);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Rotation"))
        {
            RotationEnabled = child->getBoolAttribute("Enabled", RotationEnabled);
            CXmlUtil::ReadXMLRotation(RotationRate, *child);
        }
        else if (child->hasTagName("Position"))
        {
            Timeline.ReadSettings(*child);
            // Missing coordinates become 0 here, while the other settings keep their current
            // value, so a Position element has to give the full vector.
            MotionVector = C3DVector(child->getFloatAttribute("x", 0.0f), child->getFloatAttribute("y", 0.0f),
                                     child->getFloatAttribute("z", 0.0f));
        }
    }
}

void CObjectComponent_ProceduralMotion::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    element.setAttribute(CString("target"), Timeline.TargetName);
    auto* rotation = new CXmlElement(CString("Rotation"));
    element.addChildElement(rotation);
    rotation->setAttribute(CString("Enabled"), RotationEnabled);
    CXmlUtil::WriteXMLRotation(*rotation, RotationRate, false, CString::EmptyString);
    auto* position = new CXmlElement(CString("Position"));
    element.addChildElement(position);
    Timeline.WriteModeAndPeriod(*position);
    // After a bounce step these are the parts of the unit vector, not the lengths first read.
    position->setAttribute(CString("x"), MotionVector.X);
    position->setAttribute(CString("y"), MotionVector.Y);
    position->setAttribute(CString("z"), MotionVector.Z);
    Timeline.WriteBounce(*position);
}
