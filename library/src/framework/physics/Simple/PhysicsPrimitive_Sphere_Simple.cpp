/*
 * Tests rays against a sphere centred on the local origin and saves its radius; the element's
 * transform places it.
 */
#include "framework/physics/Simple/PhysicsPrimitive_Sphere_Simple.h"

#include "framework/io/XmlElement.h"
#include "framework/physics/PhysicsRayBase.h"

bool CPhysicsPrimitive_Sphere_Simple::RayCast(CPhysicsRayBase const& ray, CRayCastResult& result) const
{
    return ray.Intersection(C3DVector(), Radius, result);
}

void CPhysicsPrimitive_Sphere_Simple::WriteToXml(CXmlElement& parent) const
{
    AppendChild(parent, "Sphere").setAttribute(CString("radius"), Radius);
}
