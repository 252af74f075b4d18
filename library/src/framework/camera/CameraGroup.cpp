/*
 * Update works in two stages: it settles the tracked object from the mode, then, once play has
 * begun, compares the camera children by distance and by whether they see that object. The chosen
 * child gets its focus and zoom before its camera component is copied into the group's own. The
 * tracked object and the choice are held weakly between updates, so neither is kept alive by the
 * group.
 */
#include "framework/camera/CameraGroup.h"

#include "framework/camera/ObjectComponent_Camera.h"
#include "framework/camera/PlayerCamera.h"
#include "framework/camera/StandardCamera.h"
#include "framework/camera/TrackingCamera.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/core/EnumText.h"
#include "framework/core/Property.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

#include <algorithm>
#include <cmath>

// New groups are named after the group class's record and counter.
IMPLEMENT_OBJECT_CLASS_RECORD(CCameraGroup, &Class_CWorldObject_Group,
                              return new CCameraGroup(Class_CWorldObject_Group.GetUniqueObjectName());)

namespace
{
// GetString indexes this table by enum value, so the order here must follow ECameraGroupMode.
const CString ModeNames[CEnumClass_ECameraGroupMode::NumValues] = {CString("TrackPlayer"), CString("TrackObject"),
                                                                   CString("TrackPropertyObject")};
} // namespace

const CString& CEnumClass_ECameraGroupMode::GetString(ECameraGroupMode value)
{
    // The unsigned conversion turns a negative value into a very large index, so the single
    // comparison below covers both ends of the range.
    const unsigned int index = static_cast<unsigned int>(value);
    return ModeNames[index < NumValues ? index : NumValues - 1];
}

IMPLEMENT_ENUM_FROM_STRING(ECameraGroupMode, ModeNames)

CCameraGroup::CCameraGroup(const CIndexedString& name) : CWorldObject_Group(name), GroupCamera(new CObjectComponent_Camera())
{
    // The group places its camera itself, shows through it once active, and never writes it out.
    GroupCamera->FollowOwner = false;
    GroupCamera->AutoActivate = true;
    GroupCamera->SetTransient(true);
    AddObjectComponent(*GroupCamera, true);
}

CCameraGroup::~CCameraGroup()
{
    TargetObject.SetPendingFixup(false);
    TargetObject = nullptr;
}

void CCameraGroup::SetTargetObject(CWorldObjectBase* object)
{
    TargetObject.SetPendingFixup(false);
    TargetObject = object;
}

void CCameraGroup::ReadFromXML(const CXmlElement& element)
{
    CWorldObject_Group::ReadFromXML(element);
    // A missing attribute resets the mode to TrackPlayer, whereas the player index and the
    // property path keep their present values.
    TrackingMode = CEnumClass_ECameraGroupMode::GetEnumFromString(
        element.getStringAttribute("tracking_mode", CEnumClass_ECameraGroupMode::GetString(CameraGroupMode_TrackPlayer)));
    PlayerIndex = element.getIntAttribute("player_index", PlayerIndex);
    TargetProperty = element.getStringAttribute("target_property", TargetProperty);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("TargetObject"))
            CXmlUtil::ReadObjectReference(*child, TargetObject);
}

void CCameraGroup::WriteToXML(CXmlElement& element, bool full) const
{
    CWorldObject_Group::WriteToXML(element, full);
    element.setAttribute(CString("tracking_mode"), CEnumClass_ECameraGroupMode::GetString(TrackingMode));
    element.setAttribute(CString("player_index"), PlayerIndex);
    element.setAttribute(CString("target_property"), TargetProperty);
    if (CWorldObjectBase* target = TargetObject.Get())
    {
        CXmlElement* child = new CXmlElement(CString("TargetObject"));
        element.addChildElement(child);
        CXmlUtil::WriteObjectReference(*child, target, false, CString::EmptyString);
    }
}

void CCameraGroup::OnBeginPlay()
{
    // Before this, Update already follows the tracked object but returns without choosing a
    // camera.
    Started = true;
}

void CCameraGroup::Update(float)
{
    // Keep the group alive through the focus calls below, which reach derived cameras' code.
    CSmartPointer<CCameraGroup> keep(this);
    // When false, the object tracked so far is kept; when true with a null candidate, tracking is
    // cleared.
    bool changeTracked = true;
    CWorldObjectBase* candidate = nullptr;
    switch (TrackingMode)
    {
    case CameraGroupMode_TrackPlayer:
    {
        // With no player manager, no player or no world object for the player, the candidate stays
        // null and nothing is tracked.
        CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
        CPlayer* player = players ? players->GetPlayer(0) : nullptr;
        candidate = player ? player->GetWorldObject() : nullptr;
        break;
    }
    case CameraGroupMode_TrackObject:
        candidate = TargetObject.Get();
        break;
    case CameraGroupMode_TrackPropertyObject:
        // The path is looked up only while no property is cached. A failed look-up leaves the
        // pointer null, so the next update tries again.
        if (!CachedProperty && !TargetProperty.empty() && CGameFramework::Game)
            CachedProperty = CGameFramework::Game->GetGameProperties().GetProperty(TargetProperty, PropertyType_Object);
        // A property not found keeps the previous object, but one that is found and holds no world
        // object clears it.
        if (!CachedProperty)
            changeTracked = false;
        else if (CachedProperty->GetType() == PropertyType_Object)
            candidate = dynamic_cast<CWorldObjectBase*>(static_cast<CProperty_ObjectReference*>(CachedProperty)->GetObject());
        break;
    default:
        changeTracked = false;
        break;
    }
    if (changeTracked && TrackedObject.Get() != candidate)
        TrackedObject = candidate;

    CWorldObjectBase* tracked = TrackedObject.Get();
    // Returning here leaves the last choice and the group camera's view as they were.
    if (!Started || !tracked)
        return;
    // TrackedObject is only a weak reference, so a strong one holds the object while the camera
    // calls below run.
    CSmartPointer<CWorldObjectBase> keepTracked(tracked);
    const C3DVector target = tracked->GetPosition();

    CStandardCamera* chosen = nullptr;
    float chosenDistance = 0.0f;
    for (unsigned int i = 0; i < GetNumChildren(); ++i)
    {
        auto* camera = dynamic_cast<CStandardCamera*>(GetChild(i));
        if (!camera)
            continue;
        const C3DVector diff = target - camera->GetPosition();
        const float dist = std::sqrt(diff.X * diff.X + diff.Y * diff.Y + diff.Z * diff.Z);
        bool sees;
        if (camera->GetClass().IsA(Class_CTrackingCamera))
            sees = static_cast<CTrackingCamera*>(camera)->SeesDirection(diff);
        else
        {
            // The camera looks along its rotated +X axis, and a positive dot product puts the
            // target in the half-space ahead. For an unrotated camera, a difference of (5, 9, 0)
            // gives 5 and is seen; (0, 9, 0) gives 0 and is not.
            const C3DVector forward = camera->GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
            sees = diff.X * forward.X + diff.Y * forward.Y + diff.Z * forward.Z > 0.0f;
        }
        // The first camera child is taken whether it sees the target or not. A later one replaces
        // it only if it sees the target and is strictly nearer, so equal distances keep the
        // earlier child.
        if (!chosen || (sees && dist < chosenDistance))
        {
            chosen = camera;
            chosenDistance = dist;
        }
    }
    ChosenCamera = chosen;
    if (!chosen)
        return;
    CSmartPointer<CStandardCamera> keepChosen(chosen);
    if (chosen->GetClass().IsA(Class_CPlayerCamera))
        static_cast<CPlayerCamera*>(chosen)->SetFocusObject(tracked);
    // A distance of 1500 gives zoom 1.5; 300 would give 0.3 and is raised to 1, and 5000 would
    // give 5 and is lowered to 2.
    chosen->SetZoom(std::min(MaxZoom, std::max(MinZoom, chosenDistance / ZoomDistance)));
    *GroupCamera = *chosen->GetCameraComponent();
}
