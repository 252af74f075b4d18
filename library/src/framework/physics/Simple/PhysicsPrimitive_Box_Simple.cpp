/*
 * Casts rays against an axis-aligned box in the element's local space, scales it and saves it.
 */
#include "framework/physics/Simple/PhysicsPrimitive_Box_Simple.h"

#include "framework/io/XmlElement.h"
#include "framework/physics/PhysicsRayBase.h"
#include "framework/physics/RayCastResult.h"

#include <algorithm>

bool CPhysicsPrimitive_Box_Simple::RayCast(CPhysicsRayBase const& ray, CRayCastResult& result) const
{
    if (!ray.Intersection(Box, result))
        return false;
    // This points into the primitive, so the result must not be used after the primitive is
    // destroyed.
    result.HitBox = &Box;
    return true;
}

void CPhysicsPrimitive_Box_Simple::ApplyScale(C3DVector const& scale)
{
    // X corners 1 and 3 scaled by -2 give -2 and -6, so the sort below makes -6 the new minimum.
    C3DVector const a = Box.Min * scale;
    C3DVector const b = Box.Max * scale;
    Box = C3DBox(C3DVector(std::min(a.X, b.X), std::min(a.Y, b.Y), std::min(a.Z, b.Z)),
                 C3DVector(std::max(a.X, b.X), std::max(a.Y, b.Y), std::max(a.Z, b.Z)));
}

void CPhysicsPrimitive_Box_Simple::WriteToXml(CXmlElement& parent) const
{
    CXmlElement& box = AppendChild(parent, "Box");
    SetXYZ(AppendChild(box, "Position"), Box.Min);
    SetXYZ(AppendChild(box, "Size"), Box.Size);
}
