/*
 * Supplies the defaults a shape inherits, a scale that does nothing and a debug box drawn from its
 * virtual bounds, plus two helpers for writing shapes to XML.
 */
#include "framework/physics/PhysicsPrimitiveBase.h"

#include "framework/graphics/DebugRender.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Matrix.h"

void CPhysicsPrimitiveBase::ApplyScale(C3DVector const&)
{
}

void CPhysicsPrimitiveBase::RenderDebug(CSceneGraph& sceneGraph, CMatrix4 const& transform) const
{
    CDebugRender::DrawBox(GetBounds(), transform, CColor(1, 1, 1, 1), false, sceneGraph.GetDebugObject());
}

CXmlElement& CPhysicsPrimitiveBase::AppendChild(CXmlElement& parent, char const* tagName)
{
    // The child joins the parent before it is returned, so callers set attributes on an element
    // already in the tree.
    auto* child = new CXmlElement(CString(tagName));
    parent.addChildElement(child);
    return *child;
}

void CPhysicsPrimitiveBase::SetXYZ(CXmlElement& element, C3DVector const& value)
{
    element.setAttribute(CString("x"), value.X);
    element.setAttribute(CString("y"), value.Y);
    element.setAttribute(CString("z"), value.Z);
}
