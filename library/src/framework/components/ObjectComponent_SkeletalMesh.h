#pragma once
// The component that draws segmented meshes on a world object. Each level of detail holds a mesh and the drawable in
// the graphic-shape slot of the same index; every level draws with one pose the component owns, sized by the skeleton
// of the mesh installed last. Its blend tree animates that pose: while active, a component whose tree has a root is
// advanced by the animation system once per frame. So far a level-0 "Mesh" is read from XML; the tree's XML,
// sockets and further levels come with the animation subsystem.

#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Animation/AnimationBlendTree.h"

#include <memory>
#include <vector>

class CGraphicsObject_SegmentedMesh;
class CResourceObject_SegmentedMesh;
class CSkeletalMesh_Pose;

class CObjectComponent_SkeletalMesh : public CObjectComponent_GraphicShape
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_SkeletalMesh(const CIndexedString& name);
    // The drawables, which only point at the pose, are cut loose from it before it goes.
    ~CObjectComponent_SkeletalMesh() override;

    // Installs a level's mesh (the level list grows to reach it): the level's drawable is kept when it already draws a
    // mesh of the same class, else a new one is made; it draws with the shared pose, rebuilt when the bone count
    // changes.
    virtual void SetMeshResource(CResourceObject_SegmentedMesh& mesh, unsigned int level);
    // Null for a level without a mesh or past the end.
    CResourceObject_SegmentedMesh* GetMeshResource(unsigned int level) const;
    unsigned int GetNumLODEntries() const { return static_cast<unsigned int>(LODEntries.size()); }
    // A new segmented-mesh drawable, which becomes the level's (the list grows to reach it).
    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int level) override;
    // Null before the first mesh.
    const CSkeletalMesh_Pose* GetPose() const { return Pose.get(); }
    CAnimationBlendTree& GetAnimationBlendTree() { return AnimationBlendTree; }

    // The shape's activation; with an owner the tree takes level 0's skeleton as default pose; then, when the tree
    // has a root, the component registers with the animation system.
    void OnActivate() override;
    // The shape's deactivation, then the component leaves the animation system.
    void OnDeactivate() override;
    // With a pose: the tree advances by dt and builds the pose, which every level's drawable is given.
    void UpdateAnimation(float dt);

    // The graphic shape's settings, then "Mesh" "Resource": level 0's mesh when it loads.
    void ReadFromXML(const CXmlElement& element) override;
    // "Mesh" with level 0's mesh path ("" without one).
    void WriteToXML(CXmlElement& element, bool full) const override;

private:
    struct CLODEntry
    {
        CSmartPointer<CResourceObject_SegmentedMesh> Mesh;
        CWeakPointer<CGraphicsObject_SegmentedMesh> Drawable;
        float Distance = 0.0f;
    };
    void GrowLODEntries(unsigned int level);

    std::vector<CLODEntry> LODEntries;
    std::unique_ptr<CSkeletalMesh_Pose> Pose;
    CAnimationBlendTree AnimationBlendTree;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_SkeletalMesh)
