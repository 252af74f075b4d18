/*
 * Implements a world object whose camera component mirrors its position and rotation. The rule
 * throughout is that whichever method changes Position or Rotation copies the stored result to the
 * component straight away, so viewports need not wait for the component's own update. Some movers
 * go through the virtual setters, while others call the base class or write the field directly.
 * The XML methods keep the component's settings as attributes of the camera's element, plus one
 * child for the orthographic bounds.
 */
#include "framework/camera/StandardCamera.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

#include <cmath>

// The class record is built by the central registration unit.

namespace
{
const char* const SourceFile = "StandardCamera.cpp";

} // namespace

CStandardCamera::CStandardCamera(const CIndexedString& name) : CWorldObject(name), Camera(new CObjectComponent_Camera())
{
    // Both setters write to Camera, so the component has to be created in the initialiser list,
    // before this body runs.
    CStandardCamera::SetRotation(CQuaternion(0.0f, 0.0f, 0.0f, 1.0f));
    CStandardCamera::SetPosition(C3DVector(0.0f, 0.0f, 0.0f));
    // The camera's settings travel in its own element, never as a child component.
    Camera->SetTransient(true);
    AddObjectComponent(*Camera, true);
}

CStandardCamera::~CStandardCamera() = default;

void CStandardCamera::SetPosition(const C3DVector& position)
{
    CWorldObjectBase::SetPosition(position);
    // Hands on the stored Position rather than the argument, so the component matches whatever the
    // base class kept.
    Camera->SetPosition(Position);
}

void CStandardCamera::SetRotation(const CQuaternion& rotation)
{
    CWorldObjectBase::SetRotation(rotation);
    Camera->SetRotation(Rotation);
}

void CStandardCamera::OnRemoveFromWorld()
{
    // Without a game or a view manager this step is skipped and just the base removal runs.
    if (CGameFramework* game = CGameFramework::Game.Get())
        if (game->ViewManager)
            game->ViewManager->RemoveCamera(*Camera);
    CWorldObject::OnRemoveFromWorld();
}

void CStandardCamera::MoveRelative(const C3DVector& delta)
{
    const CQuaternion& r = Rotation;
    // The delta is spread over the rotated axes: for a level camera facing world +Y, a delta of
    // (10, 5, 0) moves it by (-5, 10, 0).
    const C3DVector moved = Position + r.RotateVector(C3DVector(1, 0, 0)) * delta.X +
                            r.RotateVector(C3DVector(0, 1, 0)) * delta.Y + r.RotateVector(C3DVector(0, 0, 1)) * delta.Z;
    // Calling the base setter by name means that a derived camera's SetPosition override does not
    // run here.
    CWorldObjectBase::SetPosition(moved);
    Camera->SetPosition(Position);
}

void CStandardCamera::RotateRelative(const CEulerRotation& delta)
{
    // Quaternion products depend on their order: with the delta on the right it turns about the
    // camera's own axes, so the operands must not be swapped.
    CWorldObjectBase::SetRotation(Rotation * CQuaternion(delta));
    Camera->SetRotation(Rotation);
}

void CStandardCamera::MoveToPosition(const C3DVector& target)
{
    // With a physics component this is only a request, so GetPosition may still return the old
    // place afterwards. The cast relies on the lookup by class record.
    if (auto* physics = static_cast<CObjectComponent_Physics*>(GetObjectComponent(Class_CObjectComponent_Physics)))
        physics->SetMoveTarget(target);
    else
        SetPosition(target);
}

void CStandardCamera::LookAtPosition(const C3DVector& target)
{
    // The axes fill the matrix in the order forward, left, up, matching the local X, Y and Z that
    // MoveRelative uses.
    C3DVector forward, left, up;
    CClientView::GetLookAtAxes(GetPosition(), target, forward, left, up);
    // Straight into the object: neither the components nor the bounds hear of it.
    Rotation = CQuaternion(CMatrix3(forward.X, forward.Y, forward.Z, left.X, left.Y, left.Z, up.X, up.Y, up.Z));
    // SetRotation was bypassed, so the component has to be told here or it would keep the old view
    // until its next update.
    Camera->SetRotation(Rotation);
}

void CStandardCamera::OrbitPoint(const C3DVector& point, const CEulerRotation& rotation, float distance)
{
    // Stepping back along the view direction leaves the point straight ahead: for the origin, a
    // rotation facing +X and a distance of 500, the camera stands at (-500, 0, 0).
    CWorldObjectBase::SetPosition(point - rotation.ForwardVector() * distance);
    CWorldObjectBase::SetRotation(CQuaternion(rotation));
    Camera->SetPosition(Position);
    Camera->SetRotation(Rotation);
}

void CStandardCamera::ReadFromXML(const CXmlElement& element)
{
    CWorldObject::ReadFromXML(element);
    // The present value is the default for a missing attribute. An unusable angle is refused by
    // the component's setter, so a bad entry also leaves the present one in place.
    SetXFOV(element.getFloatAttribute("XFOV", GetXFOV()));
    SetYFOV(element.getFloatAttribute("YFOV", GetYFOV()));
    SetZoom(element.getFloatAttribute("Zoom", GetZoom()));
    SetNearPlane(element.getFloatAttribute("NearPlane", GetNearPlane()));
    SetFarPlane(element.getFloatAttribute("FarPlane", GetFarPlane()));
    // A missing name reads as the last value of each table: Orthographic and Z_Up. Stored levels rely on it.
    Camera->SetProjectionType(
        CEnumClass_EProjectionType::GetEnumFromString(element.getStringAttribute("ProjectionType", CString::EmptyString)));
    Camera->SetWorldBasis(
        CEnumClass_EWorldBasis::GetEnumFromString(element.getStringAttribute("WorldBasis", CString::EmptyString)));
    // The component tests this flag in OnActivate, so it must be set before activation for the
    // camera to join a viewport then.
    Camera->AutoActivate = element.getBoolAttribute("AutoActivate", Camera->AutoActivate);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("OrthoBounds"))
        {
            // These are references to the live fields, so all four edges must be read before
            // either field is overwritten. With origin (0, 0) and extent (100, 50), a lone left of
            // 20 keeps the right edge at 100 and gives a width of 80.
            const C2DVector& origin = Camera->OrthoBoundsOrigin;
            const C2DVector& extent = Camera->OrthoBoundsExtent;
            const float left = child->getFloatAttribute("left", origin.X);
            const float right = child->getFloatAttribute("right", origin.X + extent.X);
            const float top = child->getFloatAttribute("top", origin.Y);
            const float bottom = child->getFloatAttribute("bottom", origin.Y + extent.Y);
            Camera->OrthoBoundsOrigin = C2DVector(left, top);
            Camera->OrthoBoundsExtent = C2DVector(right - left, bottom - top);
        }
        else if (child->hasTagName("XFOV") || child->hasTagName("Zoom"))
        {
            // Settings of an older form, no longer read.
            RQWarning(false, "obsolete camera child element", SourceFile, __LINE__, "Assert!");
            RQDebugBreak();
        }
    }
}

void CStandardCamera::WriteToXML(CXmlElement& element, bool full) const
{
    CWorldObject::WriteToXML(element, full);
    element.setAttribute(CString("XFOV"), GetXFOV());
    element.setAttribute(CString("YFOV"), GetYFOV());
    element.setAttribute(CString("Zoom"), GetZoom());
    element.setAttribute(CString("NearPlane"), GetNearPlane());
    element.setAttribute(CString("FarPlane"), GetFarPlane());
    // Both names are written every time, so an element saved here does not depend on the reader's
    // fallback for a missing name.
    element.setAttribute(CString("ProjectionType"), CEnumClass_EProjectionType::GetString(Camera->GetProjectionType()));
    element.setAttribute(CString("WorldBasis"), CEnumClass_EWorldBasis::GetString(Camera->GetWorldBasis()));
    element.setAttribute(CString("AutoActivate"), Camera->AutoActivate);
    const C2DVector& origin = Camera->OrthoBoundsOrigin;
    const C2DVector& extent = Camera->OrthoBoundsExtent;
    // The bounds are stored as edges, not as a size: origin (10, 20) with extent (200, 100)
    // becomes right 210 and bottom 120, and reading subtracts again.
    CXmlElement* bounds = new CXmlElement(CString("OrthoBounds"));
    bounds->setAttribute(CString("left"), origin.X);
    bounds->setAttribute(CString("right"), origin.X + extent.X);
    bounds->setAttribute(CString("top"), origin.Y);
    bounds->setAttribute(CString("bottom"), origin.Y + extent.Y);
    element.addChildElement(bounds);
}
