/*
 * Adds a focus object and a focus offset to the standard camera and aims at their sum on every
 * update. Changes made through the setters are announced by OnFocusChanged, which lets a derived
 * camera place itself at once.
 */
#include "framework/camera/PlayerCamera.h"

#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

// The class record is built by the central registration unit.

CPlayerCamera::~CPlayerCamera()
{
    FocusObject.SetPendingFixup(false);
    FocusObject = nullptr;
}

void CPlayerCamera::SetFocusObject(CWorldObjectBase* object)
{
    FocusObject.SetPendingFixup(false);
    // An unchanged object is not assigned again, yet the notification below still goes out.
    if (FocusObject.Get() != object)
        FocusObject = object;
    OnFocusChanged();
}

void CPlayerCamera::SetFocusOffset(const C3DVector& offset)
{
    FocusOffset = offset;
    OnFocusChanged();
}

void CPlayerCamera::Update(float dt)
{
    // The aim is set before the base update; with no focus the camera keeps its last rotation.
    if (CWorldObjectBase* focus = FocusObject.Get())
        LookAtPosition(focus->GetPosition() + FocusOffset);
    CStandardCamera::Update(dt);
}

void CPlayerCamera::ReadFromXML(const CXmlElement& element)
{
    CStandardCamera::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        // Loading fills the reference without calling OnFocusChanged, so CCamera_ThirdPersonFixed
        // first places itself for it in its next update.
        if (child->hasTagName("FocusObject"))
            CXmlUtil::ReadObjectReference(*child, FocusObject);
        else if (child->hasTagName("AutoFindTarget"))
            AutoFindTarget = child->getBoolAttribute("enabled", AutoFindTarget);
    }
}

void CPlayerCamera::WriteToXML(CXmlElement& element, bool full) const
{
    CStandardCamera::WriteToXML(element, full);
    CXmlElement* focus = new CXmlElement(CString("FocusObject"));
    element.addChildElement(focus);
    // The element is written even when there is no focus, with a null object passed on.
    CXmlUtil::WriteObjectReference(*focus, FocusObject.Get(), false, CString::EmptyString);
    CXmlElement* autoFind = new CXmlElement(CString("AutoFindTarget"));
    autoFind->setAttribute(CString("enabled"), AutoFindTarget);
    element.addChildElement(autoFind);
}
