#pragma once
// A potentially-visible-set volume: drawables entered into it are drawn only while the camera is inside its box. The
// component sits on a world-object group, keeps the box relative to the group's position, registers the volume with
// its world's scene graph and enters it into every drawable of every graphic shape of the group's children, so that
// the contents of a room are drawn only while the camera is in the room.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Box.h"
#include "framework/worldobjects/WorldObject_GroupBase.h"

#include <memory>
#include <vector>

class CObjectComponent_GraphicShapeBase;
class CSceneGraph;

// The record the component owns and hands to its world's scene graph, which keeps only the pointer and overwrites
// the visibility id with the pass that last found the camera inside.
class CPVSVolume
{
public:
    // World space.
    C3DBox Box;
    int VisibilityID = 0;
};

class CObjectComponent_PVSVolume : public CObjectComponentBase, public CGroupObjectListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_PVSVolume(const CIndexedString& name);
    // The volume leaves its scene graph and every drawable it was entered into, and goes.
    ~CObjectComponent_PVSVolume() override;

    // Every "Bounds" child in turn: "Position" is one corner relative to the owner, "Size" the extent from it (a
    // negative size extends the other way).
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void PostSerialize() override { UpdateVolume(); }
    void OnOwnerMove() override { UpdateVolume(); }
    // Listens to the owner group, puts the volume into the world's scene graph (when it is in none) and fills it.
    void OnActivate() override;
    void OnDeactivate() override;
    bool HasSize() const override { return true; }
    // Relative to the owner's position.
    const C3DBox& GetBounds() const override { return Box; }
    void SetBounds(const C3DBox& box) override;

    // The children changed: the volume is taken out of every shape it was put into and filled again.
    void OnGroupChange(CWorldObject_GroupBase& group) override;

    // Null until the volume is first updated.
    const CPVSVolume* GetVolume() const { return Volume.get(); }
    CSceneGraph* GetVolumeSceneGraph() const { return VolumeSceneGraph; }

private:
    void UpdateVolume();
    void AddToSceneGraph();
    void RemoveFromSceneGraph();
    void BuildMembership();
    void ClearMembership();

    C3DBox Box;
    std::unique_ptr<CPVSVolume> Volume;
    // The scene graph the volume was added to, so that it is taken out there even after the world's entry is gone.
    CSceneGraph* VolumeSceneGraph = nullptr;
    // The shapes whose drawables hold the volume.
    std::vector<CWeakPointer<CObjectComponent_GraphicShapeBase>> Members;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_PVSVolume)
