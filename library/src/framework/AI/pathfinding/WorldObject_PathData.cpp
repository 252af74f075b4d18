/*
 * Ties a navigation resource to an object placed in the world, hands it to the pathing system and
 * can draw it for debugging. Reading XML looks the resource up by path and passes it to
 * SetPathData, which stores it and forwards it only while the object has an owner. Activate
 * repeats that call, so data stored earlier still reaches the pathing system. Update draws the
 * graph and walls from the same stored data while a debug switch is on.
 */
#include "framework/AI/pathfinding/WorldObject_PathData.h"

#include "framework/AI/AIDebugFlags.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/core/ResourceObject.h"
#include "framework/graphics/DebugRender.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Color.h"

// The class record is built by the central registration unit.

namespace
{
// Shared by the upright arrow marking an edge without a target and the tick showing a wall's
// normal.
const float MarkerLength = 10.0f;
const float ArrowHead = 10.0f;
// Edges that lead nowhere carry this target.
const unsigned int NoTarget = 0xFFFFFFFFu;
} // namespace

CWorldObject_PathData::CWorldObject_PathData(const CIndexedString& name) : CWorldObjectBase(name) {}

CWorldObject_PathData::~CWorldObject_PathData() = default;

void CWorldObject_PathData::ReadFromXML(const CXmlElement& element)
{
    CWorldObjectBase::ReadFromXML(element);
    // Children are handled in document order, so a later element overrides an earlier one of the
    // same kind.
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("PathData"))
        {
            const CString path = child->getStringAttribute("resource", CString::EmptyString);
            CResourceObject* resource =
                CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_PathData, false);
            // The class check makes the downcast valid; a failed lookup or a resource of another
            // class leaves the current data in place.
            if (resource && resource->GetClass().IsA(Class_CResourceObject_PathData))
                SetPathData(static_cast<CResourceObject_PathData*>(resource));
        }
        else if (child->hasTagName("Settings"))
        {
            // Each current value doubles as the default, so an absent attribute changes nothing.
            EdgeLength = child->getFloatAttribute("EdgeLength", EdgeLength);
            StepUpHeight = child->getFloatAttribute("StepUpHeight", StepUpHeight);
            EntityHeight = child->getFloatAttribute("EntityHeight", EntityHeight);
            EntityRadius = child->getFloatAttribute("EntityRadius", EntityRadius);
            MaxEdgeLength = child->getFloatAttribute("MaxEdgeLength", MaxEdgeLength);
        }
    }
}

void CWorldObject_PathData::WriteToXML(CXmlElement& element, bool full) const
{
    CWorldObjectBase::WriteToXML(element, full);
    if (const CResourceObject_PathData* data = PathData.Get())
    {
        auto* pathData = new CXmlElement(CString("PathData"));
        pathData->setAttribute(CString("resource"), data->GetFileSource().GetRelativePathName(false));
        element.addChildElement(pathData);
    }
    // Written even without path data, so the settings survive a save and reload on their own.
    auto* settings = new CXmlElement(CString("Settings"));
    settings->setAttribute(CString("EdgeLength"), EdgeLength);
    settings->setAttribute(CString("StepUpHeight"), StepUpHeight);
    settings->setAttribute(CString("EntityHeight"), EntityHeight);
    settings->setAttribute(CString("EntityRadius"), EntityRadius);
    settings->setAttribute(CString("MaxEdgeLength"), MaxEdgeLength);
    element.addChildElement(settings);
}

void CWorldObject_PathData::Update(float dt)
{
    CWorldObjectBase::Update(dt);
    // The global flag forces both layers on; with DebugDraw alone, the object's own two flags
    // choose them.
    if (DebugDraw || GDebugRenderPathData)
        DebugRender(nullptr, DrawGraph || GDebugRenderPathData, DrawBoundaries || GDebugRenderPathData);
}

void CWorldObject_PathData::Activate()
{
    CWorldObjectBase::Activate();
    SetPathData(PathData.Get());
}

// Equal data skips only the assignment, not the forwarding: Activate passes in the pointer already
// held and relies on it still reaching the pathing system. Null is forwarded too.
void CWorldObject_PathData::SetPathData(CResourceObject_PathData* data)
{
    if (data != PathData.Get())
        PathData = data;
    if (!GetOwner())
        return;
    if (CGameComponent_PathingSystem* pathing = CGameComponent_PathingSystem::Find())
        pathing->SetPathData(PathData.Get());
}

void CWorldObject_PathData::DebugRender(CGraphicsObject_Debug* target, bool drawGraph, bool drawBoundaries) const
{
    const CResourceObject_PathData* data = PathData.Get();
    if (!data)
        return;
    const CColor red(1.0f, 0.0f, 0.0f, 1.0f);
    const CColor blue(0.0f, 0.0f, 1.0f, 1.0f);
    const CColor white(1.0f, 1.0f, 1.0f, 1.0f);
    const CColor green(0.0f, 1.0f, 0.0f, 1.0f);
    if (drawGraph)
    {
        const CNavigationGraph& graph = data->GetGraph();
        for (unsigned int node = 0; node < graph.GetNumNodes(); ++node)
        {
            const C3DVector& from = graph.Nodes[node].Position;
            for (const CGraphEdge& edge : graph.GetEdges(node))
            {
                // Must come before the lookup of the target below, which indexes Nodes without a
                // range check.
                if (edge.To == NoTarget || edge.To >= graph.GetNumNodes())
                {
                    CDebugRender::DrawArrow(from, from + C3DVector(0.0f, 0.0f, MarkerLength), ArrowHead, red, false,
                                            target);
                    continue;
                }
                const C3DVector& to = graph.Nodes[edge.To].Position;
                // The cast is one-sided, so of two opposite edges crossing one wall, the one
                // running against its normal can be red while the other stays blue. The radius is
                // the resource's, not this object's setting.
                const bool blocked = data->BoundaryRayCast(from, to, data->GetEntityRadius(), false);
                CDebugRender::DrawArrow(from, to, ArrowHead, blocked ? red : blue, false, target);
            }
        }
    }
    if (drawBoundaries)
        for (const CBoundaryEdge& edge : data->GetBoundaryEdges())
        {
            CDebugRender::DrawLine(edge.Start, edge.End, white, false, target);
            // A wall from (0, 0, 0) to (100, 0, 0) with normal (0, 1, 0) gets a tick from (50, 0,
            // 0) to (50, 10, 0).
            const C3DVector middle = (edge.Start + edge.End) * 0.5f;
            CDebugRender::DrawLine(middle, middle + edge.Normal * MarkerLength, green, false, target);
        }
}
