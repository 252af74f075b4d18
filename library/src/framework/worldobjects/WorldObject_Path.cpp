/*
 * Keeps an ordered list of node references with an open or closed style, saves and loads both, and
 * draws the path for debugging. Membership is held at two ends: the path refers to the node, and a
 * component on the node points back to the path. Loading fills only the list, and Activate then
 * supplies the components still lacking. Positions are read from the nodes when needed, and empty
 * entries are passed over.
 */
#include "framework/worldobjects/WorldObject_Path.h"

#include "framework/components/ObjectComponent_PathNode.h"
#include "framework/graphics/DebugRender.h"
#include "framework/worldobjects/ObjectReferenceList.h"

#include <algorithm>

void CWorldObject_Path::WriteToXML(CXmlElement& element, bool full) const
{
    CWorldObject::WriteToXML(element, full);
    ObjectReferenceList::WriteEntries(PathNodes, element, "PathNode");
    CXmlElement* style = new CXmlElement(CString("Style"));
    element.addChildElement(style);
    style->setAttribute(CString("open"), Style == StyleOpen);
}

void CWorldObject_Path::ReadFromXML(const CXmlElement& element)
{
    CWorldObject::ReadFromXML(element);
    std::vector<const CXmlElement*> references;
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        // Node references sit beside Style under the path's element, so the tag tells them apart.
        // With no Style element the current style stays; one without the attribute means closed.
        if (child->hasTagName("PathNode"))
            references.push_back(child);
        else if (child->hasTagName("Style"))
            Style = child->getBoolAttribute("open", false) ? StyleOpen : StyleClosed;
    }
    ObjectReferenceList::ReadEntries(PathNodes, references);
}

void CWorldObject_Path::Activate()
{
    // Nodes that already carry a component for this path are left as they are, so one listed twice
    // does not get a second.
    for (size_t i = 0; i < PathNodes.size(); ++i)
        if (CWorldObjectBase* node = PathNodes[i].Get())
            FixupPathNode(*node);
}

void CWorldObject_Path::CalculateBounds()
{
    CWorldObject::CalculateBounds();
    for (const CSerializableSmartPointer<CWorldObjectBase>& entry : PathNodes)
        if (const CWorldObjectBase* node = entry.Get())
            Bounds += node->GetPosition();
}

void CWorldObject_Path::AddPathNode(CWorldObjectBase& node)
{
    PathNodes.emplace_back(&node);
    CalculateBounds();
    FixupPathNode(node);
}

void CWorldObject_Path::InsertNode(unsigned int index, CWorldObjectBase& node)
{
    // Clamped so the iterator stays within the list: with three nodes, index 7 becomes 3 and
    // appends.
    const size_t at = std::min<size_t>(index, PathNodes.size());
    PathNodes.insert(PathNodes.begin() + static_cast<std::ptrdiff_t>(at),
                     CSerializableSmartPointer<CWorldObjectBase>(&node));
    FixupPathNode(node);
}

void CWorldObject_Path::RemovePathNode(CWorldObjectBase& node)
{
    const int index = GetNodeIndex(&node);
    if (index >= 0)
        PathNodes.erase(PathNodes.begin() + index);
}

CWorldObjectBase* CWorldObject_Path::GetPathNode(unsigned int index) const
{
    return index < PathNodes.size() ? PathNodes[index].Get() : nullptr;
}

int CWorldObject_Path::GetNodeIndex(const CWorldObjectBase* node) const
{
    // The null test matters because an empty entry also yields null and would otherwise count as a
    // match.
    for (size_t i = 0; i < PathNodes.size(); ++i)
        if (node && PathNodes[i].Get() == node)
            return static_cast<int>(i);
    return -1;
}

void CWorldObject_Path::GetPathPoints(std::vector<C3DVector>& points) const
{
    // Skipped entries close up, so point numbers can differ from node numbers: with the second of
    // three entries empty, point 1 is the position of node 2.
    points.clear();
    for (const CSerializableSmartPointer<CWorldObjectBase>& entry : PathNodes)
        if (const CWorldObjectBase* node = entry.Get())
            points.push_back(node->GetPosition());
}

// Matched by path and not just by type, since a node may carry components for other paths too.
CObjectComponent_PathNode* CWorldObject_Path::FindMatchingPathNodeComponent(CWorldObjectBase& node) const
{
    std::vector<CObjectComponent_PathNode*> components;
    node.GetComponentsOfType(components);
    for (CObjectComponent_PathNode* component : components)
        if (component->GetPathObject() == this)
            return component;
    return nullptr;
}

void CWorldObject_Path::FixupPathNode(CWorldObjectBase& node)
{
    if (FindMatchingPathNodeComponent(node))
        return;
    auto* component = new CObjectComponent_PathNode(Class_CObjectComponent_PathNode.GetUniqueObjectName());
    node.AddObjectComponent(*component, true);
    // Until this is set, FindMatchingPathNodeComponent does not recognise the new component as
    // belonging to this path.
    component->SetPathObject(this);
}

void CWorldObject_Path::SetAsModified()
{
    for (CPathObjectListener* listener : PathListeners)
        listener->OnPathChange(*this);
}

void CWorldObject_Path::DebugRender(CGraphicsObject_Debug* target, CColor lineColor, CColor splineColor)
{
    const CColor half(lineColor.r * 0.5f, lineColor.g * 0.5f, lineColor.b * 0.5f, lineColor.a);
    // Draws the segment, its projection on the plane Z = 0 in half brightness, and a vertical line
    // down from the first node. The second node gets its vertical line when it starts the next
    // segment.
    auto drawSegment = [&](const CWorldObjectBase* from, const CWorldObjectBase* to) {
        if (!from || !to)
            return;
        const C3DVector& a = from->GetPosition();
        const C3DVector& b = to->GetPosition();
        const C3DVector groundA(a.X, a.Y, 0.0f);
        CDebugRender::DrawLine(a, b, lineColor, false, target);
        CDebugRender::DrawLine(groundA, C3DVector(b.X, b.Y, 0.0f), half, false, target);
        CDebugRender::DrawLine(a, groundA, half, false, target);
    };
    // Adding to i instead of subtracting from the size keeps an empty list from wrapping round to
    // a huge limit.
    for (size_t i = 0; i + 1 < PathNodes.size(); ++i)
        drawSegment(PathNodes[i].Get(), PathNodes[i + 1].Get());
    // With two nodes, the closing segment would only retrace the first one.
    if (Style == StyleClosed && PathNodes.size() > 2)
        drawSegment(PathNodes.back().Get(), PathNodes.front().Get());
    // An empty entry breaks the straight segments on both sides of it, but the spline runs on
    // through the remaining points.
    std::vector<C3DVector> points;
    GetPathPoints(points);
    CDebugRender::DrawSpline(CQuadraticSpline<C3DVector>(points), 0.1f, splineColor, false, target);
}
