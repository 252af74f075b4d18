/*
 * Tests rays against a cylinder placed at the local origin and saves its two measures; it holds no
 * position of its own, so the element's transform places it.
 */
#include "framework/physics/Simple/PhysicsPrimitive_Cylinder_Simple.h"

#include "framework/io/XmlElement.h"
#include "framework/physics/PhysicsRayBase.h"

bool CPhysicsPrimitive_Cylinder_Simple::RayCast(CPhysicsRayBase const& ray, CRayCastResult& result) const
{
    return ray.Intersection(C3DVector(), Radius, Height, result);
}

void CPhysicsPrimitive_Cylinder_Simple::WriteToXml(CXmlElement& parent) const
{
    CXmlElement& cylinder = AppendChild(parent, "Cylinder");
    cylinder.setAttribute(CString("radius"), Radius);
    cylinder.setAttribute(CString("height"), Height);
}
