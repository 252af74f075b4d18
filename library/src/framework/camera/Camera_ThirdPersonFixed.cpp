/*
 * Pins a camera to its focus point plus Offset and can aim it back along that offset.
 * OnFocusChanged does all the placing; it runs when the focus or its offset is set and again at
 * the start of each update, so a moving focus is followed too. The XML methods add this camera's
 * settings to those of the player camera.
 */
#include "framework/camera/Camera_ThirdPersonFixed.h"

#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"

#include <cmath>

// The class record is built by the central registration unit.

CCamera_ThirdPersonFixed::~CCamera_ThirdPersonFixed()
{
    // The reference leaves the pending fix-ups before it is cleared, in the same order as the
    // focus in CPlayerCamera's destructor.
    BoundaryObject.SetPendingFixup(false);
    BoundaryObject = nullptr;
}

void CCamera_ThirdPersonFixed::OnFocusChanged()
{
    CWorldObjectBase* focus = GetFocusObject();
    if (!focus)
        return;
    MoveToPosition(focus->GetPosition() + GetFocusOffset() + Offset);
    if (!LookAtTarget)
        return;
    // 0 - x, not -x: a zero part stays +0, so straight down reads as yaw 0 rather than a half turn.
    C3DVector d = C3DVector(0.0f, 0.0f, 0.0f) - Offset;
    const float squared = d.X * d.X + d.Y * d.Y + d.Z * d.Z;
    // An offset shorter than 0.0001 has no usable direction; the zero vector avoids dividing by
    // almost nothing. The default offset (100, 100, 100) has length 173.2 and gives about -0.577
    // on each axis.
    if (squared < 1e-8f)
        d = C3DVector(0.0f, 0.0f, 0.0f);
    else
        d = d * (1.0f / std::sqrt(squared));
    // The direction comes from Offset alone, not from the present position, so the view stays
    // steady even while a physics component is still moving the camera to its target.
    SetRotation(CQuaternion(d.ToEuler()));
}

void CCamera_ThirdPersonFixed::Update(float dt)
{
    // Must come before the base update, which then works with this frame's placement.
    OnFocusChanged();
    CStandardCamera::Update(dt);
}

void CCamera_ThirdPersonFixed::ReadFromXML(const CXmlElement& element)
{
    CPlayerCamera::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Offset"))
            CXmlUtil::ReadXML3DVector(Offset, *child);
        else if (child->hasTagName("Movement"))
        {
            Speed = child->getFloatAttribute("Speed", Speed);
            LookAtTarget = child->getBoolAttribute("LookAtTarget", LookAtTarget);
        }
        else if (child->hasTagName("BoundaryObject"))
            CXmlUtil::ReadObjectReference(*child, BoundaryObject);
    }
}

void CCamera_ThirdPersonFixed::WriteToXML(CXmlElement& element, bool full) const
{
    CPlayerCamera::WriteToXML(element, full);
    CXmlUtil::WriteXML3DVector(element, Offset, true, CString("Offset"));
    CXmlElement* movement = new CXmlElement(CString("Movement"));
    movement->setAttribute(CString("Speed"), Speed);
    movement->setAttribute(CString("LookAtTarget"), LookAtTarget);
    element.addChildElement(movement);
    CXmlElement* boundary = new CXmlElement(CString("BoundaryObject"));
    element.addChildElement(boundary);
    CXmlUtil::WriteObjectReference(*boundary, BoundaryObject.Get(), false, CString::EmptyString);
}
