/*
 * Gives a sphere its bounds by growing a point box at the origin, and its own debug shape in place
 * of the inherited box.
 */
#include "framework/physics/PhysicsPrimitive_Sphere.h"

#include "framework/graphics/DebugRender.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/math/Matrix.h"

C3DBox CPhysicsPrimitive_Sphere::GetBounds() const
{
    C3DBox bounds{C3DVector()};
    bounds += C3DVector(Radius, Radius, Radius);
    bounds += C3DVector(-Radius, -Radius, -Radius);
    return bounds;
}

void CPhysicsPrimitive_Sphere::RenderDebug(CSceneGraph& sceneGraph, CMatrix4 const& transform) const
{
    // Only the translation is needed, since turning a sphere about its centre changes nothing.
    CDebugRender::DrawSphere(transform.GetTranslation(), Radius, 16, CColor(1, 1, 1, 1), false,
                             sceneGraph.GetDebugObject());
}
