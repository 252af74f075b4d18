#pragma once
// One shape of a physics element, in the element's local space. Primitives are plain heap objects owned and deleted
// by their element; each answers rays, reports its local bounds, takes a scale, draws itself for debugging and writes
// itself as one child of a physics component's "Primitives" element.

#include "framework/math/Box.h"

class CMatrix4;
class CPhysicsRayBase;
class CRayCastResult;
class CSceneGraph;
class CXmlElement;

enum EPhysicsPrimitiveType
{
    EPhysicsPrimitiveType_Box = 0,
    EPhysicsPrimitiveType_Sphere = 1,
    EPhysicsPrimitiveType_Heightmap = 2,
    EPhysicsPrimitiveType_Cylinder = 3,
    EPhysicsPrimitiveType_TriangleMesh = 4,
    EPhysicsPrimitiveType_2DLines = 5
};

class CPhysicsPrimitiveBase
{
public:
    CPhysicsPrimitiveBase() = default;
    virtual ~CPhysicsPrimitiveBase() = default;

    CPhysicsPrimitiveBase(CPhysicsPrimitiveBase const&) = delete;
    CPhysicsPrimitiveBase& operator=(CPhysicsPrimitiveBase const&) = delete;

    // True on a hit, written into the result by the ray's test of this shape.
    virtual bool RayCast(CPhysicsRayBase const& ray, CRayCastResult& result) const = 0;
    virtual C3DBox GetBounds() const = 0;
    // Shapes that cannot scale keep this no-op.
    virtual void ApplyScale(C3DVector const& scale);
    // The bounds as a white box placed by the element's transform, on the scene graph's debug lines.
    virtual void RenderDebug(CSceneGraph& sceneGraph, CMatrix4 const& transform) const;
    // Appends one child element describing the primitive.
    virtual void WriteToXml(CXmlElement& parent) const = 0;
    virtual EPhysicsPrimitiveType GetPrimitiveType() const = 0;

protected:
    // A child element of that tag name appended to the parent.
    static CXmlElement& AppendChild(CXmlElement& parent, char const* tagName);
    // "x", "y" and "z" of the vector.
    static void SetXYZ(CXmlElement& element, C3DVector const& value);
};
