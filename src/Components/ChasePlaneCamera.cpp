/*
 * Puts the camera at a rigid offset from the focus object on each update and aims it at the
 * object's position. Nothing is smoothed, so the view swings as fast as the object turns. The
 * distances and the speed travel through XML, and without a focus object only the standard
 * camera's update runs.
 */
#include "Components/ChasePlaneCamera.h"

#include "framework/components/ObjectComponent_AircraftPhysics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CChasePlaneCamera, &Class_CStandardCamera,
                              return new CChasePlaneCamera(Class_CStandardCamera.GetUniqueObjectName());)

CChasePlaneCamera::CChasePlaneCamera(const CIndexedString& name) : CStandardCamera(name) {}

// Defined here, where CWorldObjectBase is a complete type, because the smart pointer member has to
// release its object.
CChasePlaneCamera::~CChasePlaneCamera() = default;

void CChasePlaneCamera::SetFocusObject(CWorldObjectBase* object)
{
    FocusObject = object;
}

void CChasePlaneCamera::ReadFromXML(const CXmlElement& element)
{
    CStandardCamera::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName(CString("Offset")))
        {
            // Each attribute falls back to the present value, so an element that gives only some
            // of them leaves the rest alone.
            MinDistance = child->getFloatAttribute("MinDistance", MinDistance);
            MaxDistance = child->getFloatAttribute("MaxDistance", MaxDistance);
            Height = child->getFloatAttribute("Height", Height);
        }
        else if (child->hasTagName(CString("Movement")))
            Speed = child->getFloatAttribute("Speed", Speed);
    }
}

void CChasePlaneCamera::WriteToXML(CXmlElement& element, bool full) const
{
    CStandardCamera::WriteToXML(element, full);
    auto* offset = new CXmlElement(CString("Offset"));
    offset->setAttribute(CString("MinDistance"), MinDistance);
    offset->setAttribute(CString("MaxDistance"), MaxDistance);
    offset->setAttribute(CString("Height"), Height);
    element.addChildElement(offset);
    auto* movement = new CXmlElement(CString("Movement"));
    movement->setAttribute(CString("Speed"), Speed);
    element.addChildElement(movement);
}

void CChasePlaneCamera::Update(float dt)
{
    if (CWorldObjectBase* focus = FocusObject.Get())
    {
        const C3DVector target = focus->GetPosition();
        const CQuaternion& q = focus->GetRotation();
        // With the default distances an unrotated object at the origin puts the camera at (-400,
        // 0, 300), 500 units away. Both axes turn with the object, so one flying upside down has
        // the camera below it.
        const C3DVector position =
            target + q.RotateVector(C3DVector(1, 0, 0)) * -MinDistance + q.RotateVector(C3DVector(0, 0, 1)) * Height;
        SetPosition(position);
        // GetUnitOrZero covers MinDistance and Height both being 0, where the camera sits on the
        // object and there is no direction to normalise.
        CEulerRotation e = (target - position).GetUnitOrZero().ToEuler();
        // A viewing direction fixes yaw and pitch but says nothing of roll, so roll is taken from
        // the aircraft when the object has one.
        if (auto* aircraft = static_cast<CObjectComponent_AircraftPhysics*>(
                focus->GetObjectComponent(Class_CObjectComponent_AircraftPhysics)))
            e.Roll = aircraft->GetRollAngle();
        SetRotation(CQuaternion(e));
    }
    // Runs last, so the standard camera works with this frame's position and rotation.
    CStandardCamera::Update(dt);
}
