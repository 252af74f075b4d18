/*
 * Update puts the camera on its focus object, then, if asked, splits the rotation into yaw, pitch
 * and roll, eases the roll toward the device's and rebuilds the rotation. Without a focus the
 * position stays, but the banking still runs.
 */
#include "framework/camera/Camera_FirstPerson.h"

#include "framework/core/WorldObjectBase.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"

#include <cmath>

// The class record is built by the central registration unit.

void CCamera_FirstPerson::ReadFromXML(const CXmlElement& element)
{
    CPlayerCamera::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("OwnerOffset"))
            CXmlUtil::ReadXML3DVector(OwnerOffset, *child);
}

void CCamera_FirstPerson::WriteToXML(CXmlElement& element, bool full) const
{
    CPlayerCamera::WriteToXML(element, full);
    CXmlUtil::WriteXML3DVector(element, OwnerOffset, true, CString("OwnerOffset"));
}

void CCamera_FirstPerson::Update(float dt)
{
    if (CWorldObjectBase* focus = GetFocusObject())
    {
        SetPosition(focus->GetPosition() + OwnerOffset);
        if (MatchFocusRotation)
            SetRotation(focus->GetRotation());
    }
    if (ApplyDeviceRoll)
    {
        const auto* control = dynamic_cast<const CInputControl_Float*>(
            CGameInput::InputManager.GetControlMap().GetControl(EGameInputControl_Controller_Orientation_Roll));
        // A missing control or a NaN or infinite reading counts as 0, since it would otherwise
        // spread into the camera's rotation.
        const float v = control && std::isfinite(control->Value) ? control->Value : 0.0f;
        CMatrix3 m(GetRotation());
        // The angle formulas below expect unit axes. An axis of length zero is left alone to avoid
        // dividing by zero.
        for (unsigned int i = 0; i < 3; ++i)
        {
            const C3DVector axis = m.GetColumn(i);
            const float length = std::sqrt(axis.X * axis.X + axis.Y * axis.Y + axis.Z * axis.Z);
            if (length > 0.0f)
                m.SetColumn(axis * (1.0f / length), i);
        }
        float yaw, roll;
        // Rounding can push the element just past 1 or -1, where asin would give NaN.
        const float pitch = -std::asin(std::fmax(-1.0f, std::fmin(1.0f, m.M[0][2])));
        if (std::fabs(m.M[0][2]) >= 0.9999f)
        {
            // Straight up or down the roll cannot be told from the yaw: the yaw takes it all.
            roll = 0.0f;
            yaw = std::atan2(-m.M[1][0], m.M[1][1]);
        }
        else
        {
            // Both arguments of each atan2 carry the same positive factor, the cosine of the
            // pitch, which cancels out.
            yaw = std::atan2(m.M[0][1], m.M[0][0]);
            roll = std::atan2(m.M[1][2], m.M[2][2]);
        }
        // A fixed share per update, whatever the frame time.
        roll += (-v - roll) * 0.3f;
        // From roll 0 with a device reading of 1, the roll set here is -0.3.
        SetRotation(CQuaternion(CEulerRotation(yaw, pitch, roll)));
    }
    // Bypasses the player camera's update, whose look-at would replace the rotation set above.
    CStandardCamera::Update(dt);
}
