/*
 * Holds the view settings and placement of one camera and connects it to the player viewports. The
 * placement is either copied from the owner on each update or set from outside, depending on
 * FollowOwner. Activation can register the component with the view manager, and changes to a field
 * of view pass a check before they are stored.
 */
#include "framework/camera/ObjectComponent_Camera.h"

#include "framework/components/GameComponents/ClientView.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/core/LogOutput.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_Camera, &Class_CObjectComponentBase,
                              return new CObjectComponent_Camera();)

CObjectComponent_Camera::CObjectComponent_Camera()
    : CObjectComponentBase(Class_CObjectComponentBase.GetUniqueObjectName())
{
}

CObjectComponent_Camera& CObjectComponent_Camera::operator=(const CObjectComponent_Camera& other)
{
    ProjectionType = other.ProjectionType;
    WorldBasis = other.WorldBasis;
    // The angles skip the check in SetXFOV and SetYFOV because the other component's values are
    // defaults or have already passed it.
    XFOV = other.XFOV;
    YFOV = other.YFOV;
    Zoom = other.Zoom;
    ViewPositionOffset = other.ViewPositionOffset;
    NearPlane = other.NearPlane;
    FarPlane = other.FarPlane;
    CameraPosition = other.CameraPosition;
    CameraRotation = other.CameraRotation;
    OrthoBoundsOrigin = other.OrthoBoundsOrigin;
    OrthoBoundsExtent = other.OrthoBoundsExtent;
    return *this;
}

void CObjectComponent_Camera::Update(float)
{
    // While the flag is set, a placement given through SetPosition or SetRotation lasts only until
    // the next update; an owner that places the camera itself has to clear it.
    if (!FollowOwner)
        return;
    if (CWorldObjectBase* owner = GetOwner())
    {
        CameraPosition = owner->GetPosition();
        CameraRotation = owner->GetRotation();
    }
}

void CObjectComponent_Camera::OnActivate()
{
    CObjectComponentBase::OnActivate();
    CGameFramework* game = CGameFramework::Game.Get();
    CGameComponent* found = nullptr;
    // Without the flag, a game or a view manager the component still becomes active but joins no
    // viewport.
    if (!AutoActivate || !game || !game->GetGameComponent(&found, Class_CGameComponent_ViewManager))
        return;
    auto* views = static_cast<CGameComponent_ViewManager*>(found);
    const CPlayer* player = views->GetCameraPlayer(this);
    if (!player)
        if (CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager())
            player = players->GetPlayer(0);
    // The camera is added even when no player was found, then with a null player and 0 as the last
    // argument.
    views->AddCamera(*this, player, player ? 1.0f : 0.0f);
}

namespace
{
// Whether the field of view may be stored; warns naming the camera's owner when not.
bool AcceptFieldOfView(const CObjectComponent_Camera& camera, float degrees, float kept, const char* axis)
{
    // The kept value only feeds the message; the setters do the storing, and only after true is
    // returned.
    if (CClientView::IsUsableFieldOfView(degrees))
        return true;
    const CWorldObjectBase* owner = camera.GetOwner();
    CLogOutput::Printf("WARNING: camera %s refuses a %s field of view of %g degrees and keeps %g\n",
                       owner ? owner->GetName().GetString().c_str() : camera.GetName().GetString().c_str(), axis,
                       static_cast<double>(degrees), static_cast<double>(kept));
    return false;
}
} // namespace

void CObjectComponent_Camera::SetXFOV(float degrees)
{
    if (AcceptFieldOfView(*this, degrees, XFOV, "horizontal"))
        XFOV = degrees;
}

void CObjectComponent_Camera::SetYFOV(float degrees)
{
    if (AcceptFieldOfView(*this, degrees, YFOV, "vertical"))
        YFOV = degrees;
}

void CObjectComponent_Camera::ZoomExtents(const C3DBox& box)
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    const float radius = 0.5f * box.Size.GetMagnitude();
    // For a cube of side 100 the radius is 86.6; at 90 degrees the tangent is 1, so with a near
    // plane of 20 the distance is 106.6. The vertical field of view plays no part.
    const float distance = NearPlane + radius / std::tan(XFOV * 0.5f * 3.1415927f / 180.0f);
    const C3DVector forward = owner->GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
    // The owner is moved, not CameraPosition, because a following component would overwrite its
    // own position at the next update. The rotation stays as it is.
    owner->SetPosition(box.Centre - forward * distance);
}
