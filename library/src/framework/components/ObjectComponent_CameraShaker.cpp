/*
 * On activation the component looks up the rumble manager and holds it weakly; each update then
 * scales a sine of the game time by the rumble at the camera and writes the result along ShakeAxis
 * as the view offset.
 */
#include "framework/components/ObjectComponent_CameraShaker.h"

#include "framework/camera/StandardCamera.h"
#include "framework/components/GameComponents/GameComponent_RumbleManager.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

#include <cmath>

// The class record is built by the central registration unit.

CObjectComponent_CameraShaker::~CObjectComponent_CameraShaker() = default;

void CObjectComponent_CameraShaker::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    CXmlUtil::ReadXML3DVector(ShakeAxis, element);
}

void CObjectComponent_CameraShaker::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    CXmlUtil::WriteXML3DVector(element, ShakeAxis, false, CString::EmptyString);
}

void CObjectComponent_CameraShaker::OnActivate()
{
    if (!GetOwner() || !CGameFramework::Game)
        return;
    CGameComponent* found = nullptr;
    if (CGameFramework::Game->GetGameComponent(&found, Class_CGameComponent_RumbleManager))
        RumbleManager = static_cast<CGameComponent_RumbleManager*>(found);
}

void CObjectComponent_CameraShaker::Update(float)
{
    CStandardCamera* camera = dynamic_cast<CStandardCamera*>(GetOwner());
    CGameComponent_RumbleManager* manager = RumbleManager.Get();
    // The weak pointer is null before a successful OnActivate and once the manager is gone; the
    // view offset is then left untouched.
    if (!camera || !manager)
        return;
    const float m = manager->GetRumbleMagnitude(camera->GetPosition());
    const double t = CGameFramework::Game ? CGameFramework::Game->GameTime : 0.0;
    const float s = static_cast<float>(std::sin(50.0 * t));
    // The sine swings the offset to both sides: a magnitude of 4 on the default axis moves the
    // view between -4 and 4 in Z. No rumble writes a zero offset, which brings the view back to
    // rest.
    camera->SetViewPositionOffset(ShakeAxis * (m * s));
}

