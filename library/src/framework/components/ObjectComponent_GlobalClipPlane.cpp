/*
 * Switches one clip plane on in the world's scene graph at activation and off at deactivation.
 * EnabledIn and EnabledIndex record where and under which index that was done, apart from the
 * configured Index and Plane, which reading XML may change in between. Activation and deactivation
 * both use this record to switch the earlier plane off.
 */
#include "framework/components/ObjectComponent_GlobalClipPlane.h"

#include "framework/components/ObjectComponent_GraphicShapeBase.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Plane.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_GlobalClipPlane, &Class_CObjectComponentBase,
                              return new CObjectComponent_GlobalClipPlane(Class_CObjectComponentBase.GetUniqueObjectName());)

CSceneGraph* CObjectComponent_GlobalClipPlane::GetSceneGraph() const
{
    return CObjectComponent_GraphicShapeBase::GetSceneGraphOf(*this);
}

void CObjectComponent_GlobalClipPlane::OnActivate()
{
    CSceneGraph* sceneGraph = GetSceneGraph();
    // Without a scene graph the record stays as it is, so OnDeactivate can still switch off a
    // plane enabled earlier.
    if (!sceneGraph)
        return;
    // A plane still on elsewhere goes off first: a component drives one plane at a time.
    if (EnabledIn && (EnabledIn != sceneGraph || EnabledIndex != Index))
        EnabledIn->DisableGlobalClipPlane(static_cast<unsigned int>(EnabledIndex));
    // The scene graph ignores an index of 4 or more, and -1 becomes one of those.
    sceneGraph->EnableGlobalClipPlane(static_cast<unsigned int>(Index), CPlane(Plane.X, Plane.Y, Plane.Z, Plane.W));
    EnabledIn = sceneGraph;
    EnabledIndex = Index;
}

void CObjectComponent_GlobalClipPlane::OnDeactivate()
{
    if (!EnabledIn)
        return;
    // The recorded index counts, not Index: a plane enabled as 2 goes off as 2 even if XML has
    // since set Index to 0.
    EnabledIn->DisableGlobalClipPlane(static_cast<unsigned int>(EnabledIndex));
    // Clearing the record makes a second deactivation do nothing.
    EnabledIn = nullptr;
    EnabledIndex = -1;
}

void CObjectComponent_GlobalClipPlane::ReadFromXML(const CXmlElement& element)
{
    CObjectBase::ReadFromXML(element);
    Plane = C4DVector(element.getFloatAttribute("x", 0.0f), element.getFloatAttribute("y", 0.0f),
                      element.getFloatAttribute("z", 0.0f), element.getFloatAttribute("w", 0.0f));
    Index = element.getIntAttribute("index", 0);
}

void CObjectComponent_GlobalClipPlane::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    element.setAttribute(CString("x"), Plane.X);
    element.setAttribute(CString("y"), Plane.Y);
    element.setAttribute(CString("z"), Plane.Z);
    element.setAttribute(CString("w"), Plane.W);
    element.setAttribute(CString("index"), Index);
}
