/*
 * Keeps a box relative to its owner and mirrors it into a world-space volume that the scene graph
 * and the member shapes refer to by address. UpdateVolume creates that volume once and afterwards
 * rewrites its box in place when the owner moves, the bounds are set or the group changes.
 * Membership is rebuilt as a whole: ClearMembership undoes what Members records, then
 * BuildMembership enters the shapes of the group's children again. Activation joins the scene
 * graph and fills the volume; deactivation and destruction undo both.
 */
#include "framework/components/ObjectComponent_PVSVolume.h"

#include "framework/components/ObjectComponent_GraphicShapeBase.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

#include <algorithm>

// The class record is built by the central registration unit.

CObjectComponent_PVSVolume::CObjectComponent_PVSVolume(const CIndexedString& name) : CObjectComponentBase(name) {}

// Both steps need Volume alive, since they pass it to the scene graph and to the shapes that hold
// it. It is freed with the members after this body.
CObjectComponent_PVSVolume::~CObjectComponent_PVSVolume()
{
    RemoveFromSceneGraph();
    ClearMembership();
}

// [SECTION] XML

void CObjectComponent_PVSVolume::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("Bounds"))
            continue;
        C3DVector corner;
        C3DVector size;
        for (const CXmlElement* part = child->getFirstChild(); part; part = part->getNextElement())
        {
            if (part->isTextElement())
                continue;
            if (part->hasTagName("Position"))
                CXmlUtil::ReadXML3DVector(corner, *part);
            else if (part->hasTagName("Size"))
                CXmlUtil::ReadXML3DVector(size, *part);
        }
        // The corners are sorted per axis, so the box has its minimum first whatever the sign of
        // the size. Position 5 with size -3 gives the other corner 2, and the box runs from 2 to
        // 5.
        const C3DVector other = corner + size;
        Box = C3DBox(C3DVector(std::min(corner.X, other.X), std::min(corner.Y, other.Y), std::min(corner.Z, other.Z)),
                     C3DVector(std::max(corner.X, other.X), std::max(corner.Y, other.Y), std::max(corner.Z, other.Z)));
    }
}

void CObjectComponent_PVSVolume::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    auto* bounds = new CXmlElement(CString("Bounds"));
    element.addChildElement(bounds);
    CXmlUtil::WriteXML3DVector(*bounds, Box.Min, true, CString("Position"));
    CXmlUtil::WriteXML3DVector(*bounds, Box.Size, true, CString("Size"));
}

// [SECTION] The volume

void CObjectComponent_PVSVolume::UpdateVolume()
{
    const CWorldObjectBase* owner = GetOwner();
    const C3DVector position = owner ? owner->GetPosition() : C3DVector();
    // Without a box of its own the component takes the owner's bounds and makes them relative: an
    // owner at 10 with bounds from 8 to 12 gives -2 to 2. If those bounds are not valid either,
    // the next update tries again.
    if (!Box.Valid && owner)
    {
        Box = owner->GetBounds();
        Box.Min = Box.Min - position;
        Box.Max = Box.Max - position;
        Box.Centre = Box.Centre - position;
    }
    if (!Volume)
    {
        Volume = std::make_unique<CPVSVolume>();
        // The volume may join before its box is filled in below, because the scene graph keeps the
        // pointer and not a copy.
        AddToSceneGraph();
    }
    // The copy brings Size and the valid flag along. A shift leaves the size alone, so just the
    // two corners and the centre are moved.
    Volume->Box = Box;
    Volume->Box.Min = Box.Min + position;
    Volume->Box.Max = Box.Max + position;
    Volume->Box.Centre = Box.Centre + position;
}

void CObjectComponent_PVSVolume::AddToSceneGraph()
{
    if (!Volume || VolumeSceneGraph)
        return;
    // Without a world or a scene graph the volume stays out and VolumeSceneGraph stays null, which
    // lets OnActivate try again.
    const CWorld* world = GetWorld();
    CSceneGraph* sceneGraph = world ? CGameFramework::SceneGraphManager.GetSceneGraph(world) : nullptr;
    if (!sceneGraph)
        return;
    sceneGraph->AddPVSVolume(*Volume);
    VolumeSceneGraph = sceneGraph;
}

void CObjectComponent_PVSVolume::RemoveFromSceneGraph()
{
    // The handle is cleared first, so a second call does nothing. The saved pointer is not
    // followed until the manager confirms that it is still registered.
    CSceneGraph* sceneGraph = VolumeSceneGraph;
    VolumeSceneGraph = nullptr;
    // A scene graph that no handle names any more may be gone.
    if (Volume && sceneGraph && CGameFramework::SceneGraphManager.IsRegistered(sceneGraph))
        sceneGraph->RemovePVSVolume(*Volume);
}

void CObjectComponent_PVSVolume::SetBounds(const C3DBox& box)
{
    Box = box;
    if (auto* group = dynamic_cast<CWorldObject_GroupBase*>(GetOwner()))
        group->SetGroupModified();
    UpdateVolume();
}

// [SECTION] Membership

void CObjectComponent_PVSVolume::ClearMembership()
{
    // The list is emptied before the shapes are told, so a call that comes back here finds nothing
    // left to remove. Shapes deleted in the meantime yield null and are skipped.
    const std::vector<CWeakPointer<CObjectComponent_GraphicShapeBase>> members = std::move(Members);
    Members.clear();
    if (!Volume)
        return;
    for (const CWeakPointer<CObjectComponent_GraphicShapeBase>& member : members)
        if (CObjectComponent_GraphicShapeBase* shape = member.Get())
            shape->RemoveFromPVSVolume(*Volume);
}

void CObjectComponent_PVSVolume::BuildMembership()
{
    const auto* group = dynamic_cast<const CWorldObject_GroupBase*>(GetOwner());
    if (!Volume || !group)
        return;
    std::vector<CObjectComponent_GraphicShapeBase*> shapes;
    // The count is read again at every step: a shape's drawable may reach back into the group.
    for (unsigned int i = 0; i < group->GetNumChildren(); ++i)
    {
        const CWorldObjectBase* child = group->GetChild(i);
        if (!child)
            continue;
        // Emptied for each child, so that shapes of the child before cannot be entered a second
        // time.
        shapes.clear();
        child->GetComponentsOfType(shapes);
        for (CObjectComponent_GraphicShapeBase* shape : shapes)
        {
            shape->AddToPVSVolume(*Volume);
            // Recorded together with the entry above: ClearMembership can take the volume out of
            // just those shapes that are listed here.
            Members.emplace_back(shape);
        }
    }
}

void CObjectComponent_PVSVolume::OnGroupChange(CWorldObject_GroupBase&)
{
    // The box is brought up to date first, then the old entries go before new ones are made.
    // Without the clearing, shapes that stayed in the group would be listed twice.
    UpdateVolume();
    ClearMembership();
    BuildMembership();
}

// [SECTION] Activation

void CObjectComponent_PVSVolume::OnActivate()
{
    if (auto* group = dynamic_cast<CWorldObject_GroupBase*>(GetOwner()))
        group->RegisterGroupListener(*this);
    UpdateVolume();
    // A volume made while its level was loading, or one taken out at deactivation, joins its world's scene graph now.
    AddToSceneGraph();
    // Also covers an activation that follows another without a deactivation between them.
    ClearMembership();
    BuildMembership();
}

void CObjectComponent_PVSVolume::OnDeactivate()
{
    if (auto* group = dynamic_cast<CWorldObject_GroupBase*>(GetOwner()))
        group->UnregisterGroupListener(*this);
    // The Volume object itself is kept. While inactive, UpdateVolume therefore refreshes its box
    // but does not put it back into the scene graph, as it does that just for a newly made volume.
    ClearMembership();
    RemoveFromSceneGraph();
}
