#pragma once
// The component that draws segmented, optionally skinned meshes on a world object. Each level of detail holds a mesh
// and the drawable in the graphic-shape slot of the same index, drawn only inside its band of view depth; every level
// draws with one pose the component owns, sized by the skeleton of the mesh installed last. Its own blend tree
// animates that pose: while active, a component whose tree has a root is advanced by the animation system once per
// frame. Named sockets ride on bones and carry other components of the owner. The terrain's meshes and the racing
// game's floating terrain derive from it.
//
// [SECTION] Levels of detail and pose
// [SECTION] Animation
// [SECTION] Sockets
// [SECTION] Object and component operations

#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Animation/AnimationBlendTree.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"
#include "framework/math/Box.h"

#include "Platform/opengles/ClientRenderer.h"

#include <map>
#include <memory>
#include <vector>

class CGraphicsObject_SegmentedMesh;
class CResourceObject_ObjectTemplate;
class CResourceObject_SegmentedMesh;
class CResourceObject_SegmentedMeshColorData;
class CSkeletalMesh_Pose;

// A point fixed to a bone, with the components of the same owner that ride on it. Its two computed matrices are the
// identity until the first update that finds its bone in the pose.
class CSkeletalSocket
{
public:
    CIndexedString BoneName;
    int BoneIndex = 0;
    C3DVector OffsetPosition;
    CQuaternion OffsetRotation;
    // The offset rotation with the offset position as translation row.
    CMatrix4 OffsetMatrix;
    // Offset matrix x the bone's mesh-space matrix.
    CMatrix4 LocalToMeshMatrix;
    // Local-to-mesh matrix x the component's local transform x the owner's world transform.
    CMatrix4 WorldMatrix;
    std::vector<CString> AttachmentNames;
    // Found by name at activation; an entry stays empty when the owner has no component of its name.
    std::vector<CWeakPointer<CObjectComponentBase>> AttachedComponents;
};

class CObjectComponent_SkeletalMesh : public CObjectComponent_GraphicShape, public CInterface_SimpleAnimationPlayer
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_SkeletalMesh(const CIndexedString& name);
    // The drawables, which only point at the pose, are cut loose from it before it goes.
    ~CObjectComponent_SkeletalMesh() override;

    // [SECTION] Levels of detail and pose

    // Installs a level's mesh (the level list grows to reach it): the level's drawable is kept when it already draws a
    // mesh of the same class, else a new one is made; it draws with the shared pose, rebuilt when the bone count
    // changes, and the mesh's skeleton becomes the tree's default pose.
    virtual void SetMeshResource(CResourceObject_SegmentedMesh& mesh, unsigned int level);
    // Null for a level without a mesh or past the end.
    CResourceObject_SegmentedMesh* GetMeshResource(unsigned int level) const;
    CResourceObject_SegmentedMeshColorData* GetVertexColorData(unsigned int level) const;
    // Nothing for a level past the end; the level's drawable takes the same data.
    void SetVertexColorData(CResourceObject_SegmentedMeshColorData* data, unsigned int level);
    unsigned int GetNumLODEntries() const { return static_cast<unsigned int>(LODEntries.size()); }
    // The view depth at which the level begins; 0 past the end.
    float GetLODDistance(unsigned int level) const;
    // A new segmented-mesh drawable, which becomes the level's (the list grows to reach it).
    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int level) override;
    // Only stored: it becomes the last level's far limit at activation.
    void SetCustomCullDistance(float distance) override { CullDistance = distance; }
    float GetCustomCullDistance() const override { return CullDistance; }
    ESkinningMode GetSkinningMode() const { return SkinningMode; }
    // Null before the first mesh.
    const CSkeletalMesh_Pose* GetPose() const { return Pose.get(); }
    // Level 0's box through the relative transform; invalid until there is a level-0 mesh.
    const C3DBox& GetBounds() const override { return Bounds; }

    // [SECTION] Animation

    CAnimationBlendTree& GetAnimationBlendTree() { return AnimationBlendTree; }
    const CResourceObject_ObjectTemplate* GetBlendTreeTemplate() const { return BlendTreeTemplate.Get(); }
    bool GetRootMotion() const { return RootMotion; }
    void SetRootMotion(bool enabled) { RootMotion = enabled; }
    // With a pose: the tree advances by dt and builds the pose, which every level's drawable is given. Then the
    // sockets, also without a pose.
    void UpdateAnimation(float dt);
    // The tree's pose with the root-motion flag; nothing without a pose.
    void BuildAnimationPose();
    // Hands the owner to the tree's world-object readers and picks the tree's default nodes by name.
    void InitialiseBlendTree();

    // Forwarded to the blend tree.
    bool PlayAnimSequence(const CString& name, bool loop, float blendTime, float offset) override;
    bool PlayAnimSequenceVariation(const CString& name, bool loop, float blendTime, float offset) override;
    void StopCurrentAnimSequence() override;
    float GetCurrentAnimSequencePlaybackPercentage() override;
    bool IsAnimSequencePlaying() const override;
    void RegisterAnimationEventListener(CAnimationSequenceEventListener& listener) override;
    void UnRegisterAnimationEventListener(CAnimationSequenceEventListener& listener) override;
    void AddAnimationSet(const CFile& file) override;
    void RemoveAnimationSet(const CFile& file) override;
    void SetPlaybackProperty(const CString& name, const CProperty& value) override;

    // [SECTION] Sockets

    // Creates or wholly replaces the socket on the bone of level 0's skeleton (bone 0 when the bone is unknown, with a
    // warning, or when there is no skeleton yet).
    CSkeletalSocket& AddSocket(const CIndexedString& boneName, const CIndexedString& socketName,
                               const C3DVector& offsetPosition, const CQuaternion& offsetRotation);
    // Null when there is no such socket.
    const CSkeletalSocket* GetSocket(const CIndexedString& socketName) const;
    // The socket's matrices for the current pose and owner placement; left as they are without a pose or when the
    // bone is not in it.
    void UpdateSocket(CSkeletalSocket& socket);
    // Every socket, then its attached components are placed at its point in mesh space.
    void UpdateSockets();
    // Updates the socket and copies the matrix; false, out untouched, when there is no such socket.
    bool GetSocketLocalToMeshMatrix(const CIndexedString& socketName, CMatrix4& out);
    bool GetSocketWorldMatrix(const CIndexedString& socketName, CMatrix4& out);

    // Debug drawing of the pose's bones into the default debug drawable.
    void RenderSkeleton();

    // [SECTION] Object and component operations

    // Shape activation (drawables, placement, scene graph), the tree bound to the owner, registration with the
    // animation system when the tree has a root, the levels' distance bands, then the socket attachments by name.
    void OnActivate() override;
    // The shape's deactivation, then the component leaves the animation system.
    void OnDeactivate() override;
    // The bounds, then the drawables' placement.
    void OnOwnerMove() override;
    void GetDebugText(std::vector<CString>& lines) const override;

    // The graphic shape's settings, then "Mesh", "VertexLighting", "LODEntry", "Animation" and "Sockets".
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // An index read from data above this is refused: level and attachment lists are sized by it.
    static const int MaxDataIndex = 255;

private:
    struct CLODEntry
    {
        CSmartPointer<CResourceObject_SegmentedMesh> Mesh;
        CWeakPointer<CGraphicsObject_SegmentedMesh> Drawable;
        CSmartPointer<CResourceObject_SegmentedMeshColorData> ColorData;
        float Distance = 0.0f;
    };
    void GrowLODEntries(unsigned int level);
    // The owner's rotation (identity when ignored) with its position as translation row; identity without owner.
    CMatrix4 GetOwnerWorldTransform() const;
    void ReadMeshFromXML(const CXmlElement& element);
    void ReadLODEntryFromXML(const CXmlElement& element);
    void ReadAnimationFromXML(const CXmlElement& element);
    void ReadSocketFromXML(const CXmlElement& element);

    std::vector<CLODEntry> LODEntries;
    bool RootMotion = true;
    std::unique_ptr<CSkeletalMesh_Pose> Pose;
    CAnimationBlendTree AnimationBlendTree;
    CSmartPointer<CResourceObject_ObjectTemplate> BlendTreeTemplate;
    C3DBox Bounds;
    std::map<CIndexedString, CSkeletalSocket> Sockets;
    ESkinningMode SkinningMode = SKINNING_HardCPU;
    float CullDistance = -1.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_SkeletalMesh)
