/*
 * Gives a world object a skinned, animated mesh with several levels of detail, plus named sockets
 * that carry other components along with the bones. The levels share one pose: installing a mesh
 * sizes it, the blend tree writes into it each update, and the drawables hold plain pointers to
 * it. Reading XML installs meshes, colours, the blend tree and sockets; activation then wires the
 * tree to the owner, registers with the animation system, sets the cull bands and turns attachment
 * names into component pointers. After that UpdateAnimation advances the tree, builds the pose and
 * moves the sockets, in that order. Much of the care here is for calls that can re-enter or
 * destroy the component while it is still running.
 */
#include "framework/components/ObjectComponent_SkeletalMesh.h"

#include "framework/components/GameComponents/GameComponent_AnimationSystem.h"
#include "framework/core/EnumText.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/Animation/AnimationSource_BlendList.h"
#include "framework/graphics/Animation/AnimationSource_Sequence.h"
#include "framework/graphics/Animation/AnimationSource_WorldObjectReader.h"
#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/GraphicsObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_SegmentedMeshColorData.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

#include <cstdio>

// The class record is built by the central registration unit.

namespace
{
// Null when no game is running or the game has no such component, so callers test the result
// before using it.
CGameComponent_AnimationSystem* FindAnimationSystem()
{
    CGameComponent* found = nullptr;
    if (CGameFramework::Game)
        CGameFramework::Game->GetGameComponent(&found, Class_CGameComponent_AnimationSystem);
    return dynamic_cast<CGameComponent_AnimationSystem*>(found);
}

// An empty path gives null without asking the resource manager, and a resource of another type
// also ends as null through the cast. Callers therefore treat an absent attribute and an unusable
// resource alike.
template <class T>
T* LoadResource(const CString& path, const CClass& resourceClass)
{
    if (path.empty())
        return nullptr;
    return dynamic_cast<T*>(CResourceObject::ResourceManager.GetResource(CFile(path), resourceClass, true));
}

// A null resource is written as an empty path, which LoadResource turns back into null, so an
// unset resource survives a write and a read.
CString PathOf(const CResourceObject* resource)
{
    return resource ? resource->GetFileSource().GetRelativePathName(false) : CString::EmptyString;
}

// The child is linked to its parent before it is filled in; the returned pointer lets callers
// chain setAttribute or add further children.
CXmlElement* AddChild(CXmlElement& parent, const char* tag)
{
    auto* child = new CXmlElement(CString(tag));
    parent.addChildElement(child);
    return child;
}

// The rotation with the position as translation row.
CMatrix4 RotationTranslation(const CQuaternion& rotation, const C3DVector& position)
{
    CMatrix4 m{CMatrix3(rotation)};
    m.SetTranslation(position);
    return m;
}

// A data index the lists may be sized by; larger ones are a damaged or hostile file.
bool IsAcceptedIndex(int index, const char* what)
{
    // Only the upper limit is tested here, and the limit itself is accepted. Callers reject
    // negative indices first, since those would pass this test and then be cast to an unsigned
    // type.
    if (index <= CObjectComponent_SkeletalMesh::MaxDataIndex)
        return true;
    char text[128];
    std::snprintf(text, sizeof(text), "WARNING: %s index %d is above %d, ignored\n", what, index,
                  CObjectComponent_SkeletalMesh::MaxDataIndex);
    CLogOutput::OutputString(CString(text));
    return false;
}

// The position of a name is its ESkinningMode value: reading casts the found index to the enum and
// writing indexes this array with the mode. Reordering the names would change the meaning of
// stored files.
const char* const SkinningModeNames[] = {"SoftCPU", "HardCPU", "SoftGPU", "HardGPU"};
} // namespace

// The level list starts with one entry and only ever grows, so LODEntries[0] exists for the
// component's whole life. ReadMeshFromXML relies on that and indexes it without a check.
CObjectComponent_SkeletalMesh::CObjectComponent_SkeletalMesh(const CIndexedString& name)
    : CObjectComponent_GraphicShape(name), LODEntries(1),
      AnimationBlendTree(Class_CAnimationBlendTree.GetUniqueObjectName())
{
}

// The drawables were given plain pointers to Pose, which goes away with this component. A drawable
// still held elsewhere would be left pointing at freed memory, so both pointers are cleared first.
CObjectComponent_SkeletalMesh::~CObjectComponent_SkeletalMesh()
{
    for (const CLODEntry& entry : LODEntries)
        if (CGraphicsObject_SegmentedMesh* drawable = entry.Drawable.Get())
        {
            drawable->SetDefaultPose(nullptr);
            drawable->SetPose(nullptr);
        }
}

// [SECTION] Levels of detail and pose

void CObjectComponent_SkeletalMesh::GrowLODEntries(unsigned int level)
{
    // Grows and never shrinks. Asking for level 3 with one entry gives four, and levels 1 and 2
    // stay default entries without mesh or drawable, which is why loops over the levels test the
    // drawable. A resize can move the entries, so references taken before it must not be used
    // after.
    if (LODEntries.size() < static_cast<size_t>(level) + 1)
        LODEntries.resize(static_cast<size_t>(level) + 1);
}

// Makes an empty drawable for the level and records it in the entry, replacing the one there. It
// has no mesh or pose yet; SetMeshResource supplies those.
CGraphicsObjectBase* CObjectComponent_SkeletalMesh::CreateDefaultGraphicsObject(unsigned int level)
{
    GrowLODEntries(level);
    auto* drawable = new CGraphicsObject_SegmentedMesh(Class_CGraphicsObjectBase.GetUniqueObjectName());
    LODEntries[level].Drawable = drawable;
    return drawable;
}

// A level past the end gives null, the same answer as a level without a mesh, so callers need only
// one test.
CResourceObject_SegmentedMesh* CObjectComponent_SkeletalMesh::GetMeshResource(unsigned int level) const
{
    return level < LODEntries.size() ? LODEntries[level].Mesh.Get() : nullptr;
}

CResourceObject_SegmentedMeshColorData* CObjectComponent_SkeletalMesh::GetVertexColorData(unsigned int level) const
{
    return level < LODEntries.size() ? LODEntries[level].ColorData.Get() : nullptr;
}

float CObjectComponent_SkeletalMesh::GetLODDistance(unsigned int level) const
{
    return level < LODEntries.size() ? LODEntries[level].Distance : 0.0f;
}

// Unlike SetMeshResource this does not add a level: data for a level that doesn't exist is
// dropped. Null is accepted and clears the level's colours, in the entry as well as in the
// drawable.
void CObjectComponent_SkeletalMesh::SetVertexColorData(CResourceObject_SegmentedMeshColorData* data, unsigned int level)
{
    if (level >= LODEntries.size())
        return;
    LODEntries[level].ColorData = data;
    if (CGraphicsObject_SegmentedMesh* drawable = LODEntries[level].Drawable.Get())
        drawable->SetColorData(data);
}

// Installs a mesh at a level, growing the list if needed. The drawable is reused when the old and
// new mesh are of the same class; the shared pose is rebuilt only when the bone count changes.
void CObjectComponent_SkeletalMesh::SetMeshResource(CResourceObject_SegmentedMesh& mesh, unsigned int level)
{
    GrowLODEntries(level);
    // Held across the swap: the entry may be the mesh's last owner and the new mesh the same one.
    const CSmartPointer<CResourceObject_SegmentedMesh> hold(&mesh);
    CLODEntry& entry = LODEntries[level];
    // Kept so that the old mesh's class can still be compared after the entry has been
    // overwritten.
    const CSmartPointer<CResourceObject_SegmentedMesh> previous = entry.Mesh;
    entry.Mesh = &mesh;

    // A local owner keeps the drawable alive through SetGraphicsObject, whatever happens to the
    // entry meanwhile.
    CSmartPointer<CGraphicsObject_SegmentedMesh> drawable = entry.Drawable.Get();
    // A fresh drawable is made when there is none, when the level had no mesh before, or when the
    // mesh class differs. Otherwise the existing one simply receives the new mesh.
    if (!drawable || !previous || &previous->GetClass() != &mesh.GetClass())
        drawable = static_cast<CGraphicsObject_SegmentedMesh*>(CreateDefaultGraphicsObject(level));
    drawable->SetMeshResource(mesh);
    SetGraphicsObject(drawable.Get(), level);
    // SetGraphicsObject may have reached back into this component: find the entry again.
    LODEntries[level].Drawable = drawable.Get();

    const CSkeletalMesh_Pose* skeleton = mesh.GetSkeletalPose();
    const int bones = skeleton ? skeleton->GetNumBones() : 0;
    // With an equal bone count the present pose stays, so swapping in a mesh of the same size does
    // not throw away the current animation frame. A mesh without a skeleton counts as zero bones
    // and still gets a pose, an empty one.
    if (!Pose || Pose->GetNumBones() != bones)
    {
        // This frees the old pose while drawables of other levels still point at it. The loop
        // below must repoint them before anything draws.
        Pose = std::make_unique<CSkeletalMesh_Pose>(bones);
        if (skeleton)
            *Pose = *skeleton;
        Pose->CalculateMatrices();
        // Every level draws with the one pose.
        for (const CLODEntry& levelEntry : LODEntries)
            if (CGraphicsObject_SegmentedMesh* other = levelEntry.Drawable.Get())
            {
                other->SetDefaultPose(Pose.get());
                other->SetPose(Pose.get());
            }
    }
    // Needed even after the loop above: when the pose was kept, that loop did not run and a newly
    // made drawable would have no pose.
    drawable->SetDefaultPose(Pose.get());
    drawable->SetPose(Pose.get());
    // The mesh installed last holds the skeleton; the entry keeps it alive while the tree points at it.
    AnimationBlendTree.SetDefaultPose(skeleton);
}

// [SECTION] Animation

void CObjectComponent_SkeletalMesh::UpdateAnimation(float dt)
{
    // The nodes' listeners may destroy this component while they run.
    const CWeakPointer<CObjectComponent_SkeletalMesh> self(this);
    // Without a pose there is nothing to animate, so the tree does not advance either; the sockets
    // are still updated below.
    if (Pose)
    {
        AnimationBlendTree.Update(dt);
        // If a listener ended the component, no member may be touched any more, and the update
        // stops here.
        if (!self.Get())
            return;
        BuildAnimationPose();
        // Pose is tested again because it was last checked before the listeners ran.
        if (Pose)
            for (const CLODEntry& entry : LODEntries)
                if (CGraphicsObject_SegmentedMesh* drawable = entry.Drawable.Get())
                    drawable->SetPose(Pose.get());
    }
    // Runs after the pose is built, so attached components follow this frame's bones and not the
    // previous frame's.
    UpdateSockets();
}

// Writes the tree's current result into the shared pose in place; the drawables see it through the
// pointer they already hold.
void CObjectComponent_SkeletalMesh::BuildAnimationPose()
{
    if (Pose)
        AnimationBlendTree.BuildPose(*Pose, RootMotion);
}

void CObjectComponent_SkeletalMesh::InitialiseBlendTree()
{
    AnimationBlendTree.WireToWorldObject(GetOwner());
}

// Playback calls go straight to the blend tree. They are not given the pose, so the drawn mesh
// follows when UpdateAnimation next builds it.
bool CObjectComponent_SkeletalMesh::PlayAnimSequence(const CString& name, bool loop, float blendTime, float offset)
{
    return AnimationBlendTree.PlayAnimSequence(name, loop, blendTime, offset);
}

bool CObjectComponent_SkeletalMesh::PlayAnimSequenceVariation(const CString& name, bool loop, float blendTime,
                                                              float offset)
{
    return AnimationBlendTree.PlayAnimSequenceVariation(name, loop, blendTime, offset);
}

void CObjectComponent_SkeletalMesh::StopCurrentAnimSequence()
{
    AnimationBlendTree.StopCurrentAnimSequence();
}

float CObjectComponent_SkeletalMesh::GetCurrentAnimSequencePlaybackPercentage()
{
    return AnimationBlendTree.GetCurrentAnimSequencePlaybackPercentage();
}

bool CObjectComponent_SkeletalMesh::IsAnimSequencePlaying() const
{
    return AnimationBlendTree.IsAnimSequencePlaying();
}

// Registered listeners may be called from inside UpdateAnimation, and may even destroy this
// component there; see the weak pointer it keeps.
void CObjectComponent_SkeletalMesh::RegisterAnimationEventListener(CAnimationSequenceEventListener& listener)
{
    AnimationBlendTree.RegisterAnimationEventListener(listener);
}

void CObjectComponent_SkeletalMesh::UnRegisterAnimationEventListener(CAnimationSequenceEventListener& listener)
{
    AnimationBlendTree.UnRegisterAnimationEventListener(listener);
}

void CObjectComponent_SkeletalMesh::AddAnimationSet(const CFile& file)
{
    AnimationBlendTree.AddAnimationSet(file);
}

void CObjectComponent_SkeletalMesh::RemoveAnimationSet(const CFile& file)
{
    AnimationBlendTree.RemoveAnimationSet(file);
}

void CObjectComponent_SkeletalMesh::SetPlaybackProperty(const CString& name, const CProperty& value)
{
    AnimationBlendTree.SetPlaybackProperty(name, value);
}

// [SECTION] Sockets

CSkeletalSocket& CObjectComponent_SkeletalMesh::AddSocket(const CIndexedString& boneName,
                                                          const CIndexedString& socketName,
                                                          const C3DVector& offsetPosition,
                                                          const CQuaternion& offsetRotation)
{
    // Bone 0 is the fallback, both when the mesh has no bone of that name, which is logged, and
    // when there is no mesh or skeleton yet, which is not. The name is looked up only here and not
    // again when a mesh is installed, so install the mesh before adding its sockets.
    int boneIndex = 0;
    const CResourceObject_SegmentedMesh* mesh = GetMeshResource(0);
    if (const CSkeletalMesh_Pose* skeleton = mesh ? mesh->GetSkeletalPose() : nullptr)
    {
        int found = -1;
        for (int i = 0; i < skeleton->GetNumBones() && found < 0; ++i)
            if (skeleton->GetBoneName(i) == boneName)
                found = i;
        if (found < 0)
            CLogOutput::OutputString(CString("WARNING: couldn't find bone '") + boneName.GetString() +
                                     "' for socket '" + socketName.GetString() + "' in '" +
                                     mesh->GetFileSource().GetFullPathName() + "'\n");
        else
            boneIndex = found;
    }
    // An existing socket of the same name is reset completely, including its attachment names and
    // attached components. The returned reference lets the caller fill in the names afterwards.
    CSkeletalSocket& socket = Sockets[socketName];
    socket = CSkeletalSocket();
    socket.BoneName = boneName;
    socket.BoneIndex = boneIndex;
    socket.OffsetPosition = offsetPosition;
    socket.OffsetRotation = offsetRotation;
    // The offset is turned into a matrix once here, because UpdateSocket needs it every frame.
    // Code that changes OffsetPosition or OffsetRotation later must rebuild this matrix too.
    socket.OffsetMatrix = RotationTranslation(offsetRotation, offsetPosition);
    return socket;
}

// Returns the socket as last updated, without refreshing its matrices; the two matrix getters
// below recompute them first.
const CSkeletalSocket* CObjectComponent_SkeletalMesh::GetSocket(const CIndexedString& socketName) const
{
    const auto found = Sockets.find(socketName);
    return found == Sockets.end() ? nullptr : &found->second;
}

// Holds only the owner's rotation and position. The component's own transform is not included, so
// callers multiply by GetLocalTransform themselves.
CMatrix4 CObjectComponent_SkeletalMesh::GetOwnerWorldTransform() const
{
    const CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return CMatrix4();
    return RotationTranslation(IgnoresOwnerRotation() ? CQuaternion() : owner->GetRotation(), owner->GetPosition());
}

void CObjectComponent_SkeletalMesh::UpdateSocket(CSkeletalSocket& socket)
{
    // A bone outside the pose is never asked for: the pose would report each time.
    if (!Pose || socket.BoneIndex < 0 || socket.BoneIndex >= Pose->GetNumBones())
        return;
    const CMatrix4 world = GetOwnerWorldTransform();
    CMatrix4 bone;
    {
        const CSkeletalMesh_Bone* data = Pose->GetBoneData(socket.BoneIndex);
        bone = data->AbsoluteMatrix;
    }
    // Vectors are rows, so the leftmost matrix applies first: offset, then bone, then component,
    // then owner. Without rotation or scale, an offset of (1,0,0) on a bone at (0,0,5) gives
    // (1,0,5) in the mesh, and (101,0,5) in the world for an owner at (100,0,0). Swapping the
    // factors would turn the offset about the wrong origin.
    socket.LocalToMeshMatrix = socket.OffsetMatrix * bone;
    socket.WorldMatrix = socket.LocalToMeshMatrix * (GetLocalTransform() * world);
}

void CObjectComponent_SkeletalMesh::UpdateSockets()
{
    // By key: an attached component's SetPosition may reach back and add or replace sockets, or end this component.
    const CWeakPointer<CObjectComponent_SkeletalMesh> self(this);
    for (auto it = Sockets.begin(); it != Sockets.end();)
    {
        const CIndexedString name = it->first;
        UpdateSocket(it->second);
        const CMatrix4& m = it->second.LocalToMeshMatrix;
        const C3DVector t = m.GetTranslation();
        // Each coordinate is the dot product of the translation with one row of the matrix, which
        // expresses it along the socket's own axes. With rows (0,1,0), (-1,0,0), (0,0,1) and a
        // translation of (0,10,0), the result is (10,0,0); rotating that by the same matrix gives
        // (0,10,0) again.
        const C3DVector position(t.X * m.M[0][0] + t.Y * m.M[0][1] + t.Z * m.M[0][2],
                                 t.X * m.M[1][0] + t.Y * m.M[1][1] + t.Z * m.M[1][2],
                                 t.X * m.M[2][0] + t.Y * m.M[2][1] + t.Z * m.M[2][2]);
        // A copy, because a SetPosition call below can replace this socket and clear its list
        // while the loop is walking it.
        const std::vector<CWeakPointer<CObjectComponentBase>> attached = it->second.AttachedComponents;
        for (const CWeakPointer<CObjectComponentBase>& component : attached)
            if (CObjectComponentBase* live = component.Get())
            {
                live->SetPosition(position);
                if (!self.Get())
                    return;
            }
        // The search starts afresh from the saved name, since the iterator may no longer be
        // usable. Going to the next greater key visits no socket twice, and still reaches one
        // added during the loop if its name sorts later.
        it = Sockets.upper_bound(name);
    }
}

// Recomputes the socket from the present pose before copying, so the result does not depend on
// when UpdateSockets last ran. For an unknown name it returns false and leaves the output
// untouched. A socket whose bone lies outside the pose still returns true, with the matrix it held
// before.
bool CObjectComponent_SkeletalMesh::GetSocketLocalToMeshMatrix(const CIndexedString& socketName, CMatrix4& out)
{
    const auto found = Sockets.find(socketName);
    if (found == Sockets.end())
        return false;
    UpdateSocket(found->second);
    out = found->second.LocalToMeshMatrix;
    return true;
}

bool CObjectComponent_SkeletalMesh::GetSocketWorldMatrix(const CIndexedString& socketName, CMatrix4& out)
{
    const auto found = Sockets.find(socketName);
    if (found == Sockets.end())
        return false;
    UpdateSocket(found->second);
    out = found->second.WorldMatrix;
    return true;
}

// Draws an arrow from each bone's parent to the bone, in world space, from the current pose.
void CObjectComponent_SkeletalMesh::RenderSkeleton()
{
    if (!GetMeshResource(0) || !Pose)
        return;
    const CMatrix4 toWorld = GetLocalTransform() * GetOwnerWorldTransform();
    const CColor grey(0.8f, 0.8f, 0.8f, 1.0f);
    for (int i = 0; i < Pose->GetNumBones(); ++i)
    {
        const CSkeletalMesh_Bone* bone = Pose->GetBoneData(i);
        const int parent = bone->ParentBoneIndex;
        const CMatrix4 boneWorld = bone->AbsoluteMatrix * toWorld;
        // A bone without a valid parent, such as the root, gets its arrow from the mesh origin.
        const CMatrix4 parentWorld =
            parent >= 0 && parent < Pose->GetNumBones() ? Pose->GetBoneData(parent)->AbsoluteMatrix * toWorld : toWorld;
        CDebugRender::DrawArrow(parentWorld.GetTranslation(), boneWorld.GetTranslation(), 5.0f, grey, false, nullptr);
        CDebugRender::DrawAxes(boneWorld.GetTranslation(), CQuaternion(parentWorld), 5.0f, false, nullptr);
    }
}

// [SECTION] Object and component operations

void CObjectComponent_SkeletalMesh::OnActivate()
{
    // The shape's activation hands every drawable the range 0 to the distance; the bands below replace that.
    CObjectComponent_GraphicShape::OnActivate();
    // The tree is wired before registration, so it already knows its owner when the animation
    // system gets the component.
    if (GetOwner())
        InitialiseBlendTree();
    // A world made current again activates its objects again (the two-player run's loading screen does so with the
    // clearing it was shown over): the mesh stays listed once, so it animates once a frame.
    if (AnimationBlendTree.GetRootNode())
        if (CGameComponent_AnimationSystem* system = FindAnimationSystem())
            if (system->CountRegistrations(*this) == 0)
                system->RegisterSkeletalMesh(*this);

    for (size_t i = 0; i < LODEntries.size(); ++i)
    {
        CGraphicsObject_SegmentedMesh* drawable = LODEntries[i].Drawable.Get();
        if (!drawable)
            continue;
        // Each level is drawn from its own distance up to the next level's, and the last one up to
        // CullDistance. Distances 0, 500 and 1500 with a CullDistance of 4000 give 0 to 500, 500
        // to 1500 and 1500 to 4000. The distances must rise with the level, or a band comes out
        // empty.
        drawable->MinCullDistance = LODEntries[i].Distance;
        drawable->MaxCullDistance = i + 1 < LODEntries.size() ? LODEntries[i + 1].Distance : CullDistance;
    }

    const CWorldObjectBase* owner = GetOwner();
    for (auto& named : Sockets)
    {
        CSkeletalSocket& socket = named.second;
        // The two lists run in parallel: component k belongs to name k. A name the owner doesn't
        // know leaves a null pointer in its place, which UpdateSockets skips.
        socket.AttachedComponents.resize(socket.AttachmentNames.size());
        for (size_t k = 0; k < socket.AttachmentNames.size(); ++k)
        {
            CObjectComponentBase* component =
                owner ? owner->GetObjectComponentByName(
                            CIndexedString(socket.AttachmentNames[k], CIndexedString::NoNumber))
                      : nullptr;
            socket.AttachedComponents[k] = component;
        }
    }
}

// Undoes the registration made in OnActivate. The system is looked up again, not remembered, and
// may be absent.
void CObjectComponent_SkeletalMesh::OnDeactivate()
{
    CObjectComponent_GraphicShape::OnDeactivate();
    if (CGameComponent_AnimationSystem* system = FindAnimationSystem())
        system->UnRegisterSkeletalMesh(*this);
}

void CObjectComponent_SkeletalMesh::OnOwnerMove()
{
    if (const CResourceObject_SegmentedMesh* mesh = GetMeshResource(0))
    {
        // The drawn mesh is scaled, rotated, then moved; its box goes the other way round.
        const CMatrix4 transform = CMatrix4::TranslationMatrix(GetPosition()) * CMatrix4(CMatrix3(GetRotation())) *
                                   CMatrix4::ScaleMatrix(GetScale());
        // The box is set before the base call, so the base handles the move with the new bounds in
        // place. Without a mesh at level 0, Bounds keeps its earlier value.
        Bounds = mesh->GetBoundingBox().Transform(transform);
    }
    CObjectComponent_GraphicShape::OnOwnerMove();
}

void CObjectComponent_SkeletalMesh::GetDebugText(std::vector<CString>& lines) const
{
    CObjectComponent_GraphicShape::GetDebugText(lines);
    const CResourceObject_SegmentedMesh* mesh = GetMeshResource(0);
    lines.push_back(CString("SkelMesh: ") + (mesh ? mesh->GetFileSource().GetDebugLine() : CString::EmptyString));
}

// [SECTION] XML

void CObjectComponent_SkeletalMesh::ReadMeshFromXML(const CXmlElement& element)
{
    // A missing or unusable resource leaves the present mesh in place. The mesh comes before the
    // skinning mode because installing it may create the drawable that the mode is then set on.
    if (auto* mesh = LoadResource<CResourceObject_SegmentedMesh>(
            element.getStringAttribute("Resource", CString::EmptyString), Class_CResourceObject_SegmentedMesh))
        SetMeshResource(*mesh, 0);
    const CString& mode = element.getStringAttribute("SkinningMode", CString::EmptyString);
    if (mode.empty())
        return;
    const int found = FindNameIgnoringCase(SkinningModeNames, mode);
    if (found >= 0)
        SkinningMode = static_cast<ESkinningMode>(found);
    // Matched or not, level 0 draws in the component's mode.
    if (CGraphicsObject_SegmentedMesh* drawable = LODEntries[0].Drawable.Get())
        drawable->SetSkinningMode(SkinningMode);
}

void CObjectComponent_SkeletalMesh::ReadLODEntryFromXML(const CXmlElement& element)
{
    // A missing index reads as -1, so an entry that doesn't say which level it describes is
    // ignored.
    const int index = element.getIntAttribute("index", -1);
    if (index < 0 || !IsAcceptedIndex(index, "LODEntry"))
        return;
    const auto level = static_cast<unsigned int>(index);
    GrowLODEntries(level);
    // A missing distance keeps the level's present value, whereas missing colours, further down,
    // clear the level's colours.
    LODEntries[level].Distance = element.getFloatAttribute("distance", LODEntries[level].Distance);
    CResourceObject_SegmentedMesh* mesh = LoadResource<CResourceObject_SegmentedMesh>(
        element.getStringAttribute("mesh", CString::EmptyString), Class_CResourceObject_SegmentedMesh);
    CResourceObject_SegmentedMeshColorData* colors = LoadResource<CResourceObject_SegmentedMeshColorData>(
        element.getStringAttribute("colors", CString::EmptyString), Class_CResourceObject_SegmentedMeshColorData);
    if (mesh)
        SetMeshResource(*mesh, level);
    // Comes after the mesh, because SetMeshResource may put a new drawable in the entry and the
    // colours must reach that one.
    SetVertexColorData(colors, level);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("Array"))
            ReadMaterialArrayFromXML(*child, level);
}

void CObjectComponent_SkeletalMesh::ReadAnimationFromXML(const CXmlElement& element)
{
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("AnimationBlendTree"))
        {
            CResourceObject_ObjectTemplate* loaded = LoadResource<CResourceObject_ObjectTemplate>(
                child->getStringAttribute("resource", CString::EmptyString), Class_CResourceObject_ObjectTemplate);
            // Reading the same template again leaves the tree alone, so playback in progress isn't
            // reset. Having no template before and none now also counts as the same. Any other
            // change clears the tree, and an empty resource leaves it cleared.
            if (loaded == BlendTreeTemplate.Get())
                continue;
            AnimationBlendTree.ClearTree();
            BlendTreeTemplate = loaded;
            if (loaded && loaded->TemplateXmlElement)
                AnimationBlendTree.ReadFromXML(*loaded->TemplateXmlElement);
        }
        else if (child->hasTagName("AnimationSet"))
        {
            if (auto* set = LoadResource<CResourceObject_AnimationSet>(
                    child->getStringAttribute("resource", CString::EmptyString), Class_CResourceObject_AnimationSet))
                AnimationBlendTree.AddAnimationSet(*set);
        }
        else if (child->hasTagName("RootMotion"))
        {
            RootMotion = child->getBoolAttribute("Enabled", RootMotion);
        }
    }
}

void CObjectComponent_SkeletalMesh::ReadSocketFromXML(const CXmlElement& element)
{
    C3DVector position;
    CQuaternion rotation;
    std::vector<CString> names;
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Offset"))
            CXmlUtil::ReadXML3DVector(position, *child);
        else if (child->hasTagName("Rotation"))
            CXmlUtil::ReadXMLRotation(rotation, *child);
        else if (child->hasTagName("Attachment"))
        {
            // Without an index the attachment takes the next free place at the end. If the first
            // one says index 2, places 0 and 1 stay blank and an unnumbered one after it goes to
            // 3.
            const int index = child->getIntAttribute("index", static_cast<int>(names.size()));
            if (index < 0 || !IsAcceptedIndex(index, "Attachment"))
                continue;
            if (names.size() < static_cast<size_t>(index) + 1)
                names.resize(static_cast<size_t>(index) + 1);
            names[static_cast<size_t>(index)] = child->getStringAttribute("component", CString::EmptyString);
        }
    }
    const CString& name = element.getStringAttribute("name", CString::EmptyString);
    const CString& bone = element.getStringAttribute("bone", CString::EmptyString);
    // A socket needs both a name and a bone; with either missing, the whole element is dropped.
    if (name.empty() || bone.empty())
        return;
    // Only the names are stored here. They become component pointers in OnActivate, when the owner
    // can be asked for its components.
    AddSocket(CIndexedString(bone, CIndexedString::NoNumber), CIndexedString(name, CIndexedString::NoNumber), position,
              rotation)
        .AttachmentNames = names;
}

// Children are handled in document order, and the order matters: the mesh must be in place before
// the sockets look up their bones and before VertexLighting hands colours to the drawable.
// WriteToXML writes them in that order.
void CObjectComponent_SkeletalMesh::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_GraphicShape::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Mesh"))
            ReadMeshFromXML(*child);
        else if (child->hasTagName("VertexLighting"))
            SetVertexColorData(LoadResource<CResourceObject_SegmentedMeshColorData>(
                                   child->getStringAttribute("Resource", CString::EmptyString),
                                   Class_CResourceObject_SegmentedMeshColorData),
                               0);
        else if (child->hasTagName("LODEntry"))
            ReadLODEntryFromXML(*child);
        else if (child->hasTagName("Animation"))
            ReadAnimationFromXML(*child);
        else if (child->hasTagName("Sockets"))
            for (const CXmlElement* socket = child->getFirstChild(); socket; socket = socket->getNextElement())
                if (!socket->isTextElement() && socket->hasTagName("Socket"))
                    ReadSocketFromXML(*socket);
    }
}

void CObjectComponent_SkeletalMesh::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_GraphicShape::WriteToXML(element, full);
    const CResourceObject_SegmentedMesh* mesh = GetMeshResource(0);
    CXmlElement* meshElement = AddChild(element, "Mesh");
    meshElement->setAttribute(CString("resource"), PathOf(mesh));
    if (mesh && mesh->ContainsSkinnedMesh())
    {
        // A mode outside the table is written as its first name, which also keeps the array index
        // in range. The attribute appears only for a skinned mesh.
        const int mode = SkinningMode >= 1 && SkinningMode <= 3 ? SkinningMode : 0;
        meshElement->setAttribute(CString("SkinningMode"), SkinningModeNames[mode]);
    }
    AddChild(element, "VertexLighting")->setAttribute(CString("resource"), PathOf(GetVertexColorData(0)));

    // Starts at 1 because level 0's mesh and colours are written as the Mesh and VertexLighting
    // elements above.
    for (unsigned int level = 1; level < LODEntries.size(); ++level)
    {
        CXmlElement* entry = AddChild(element, "LODEntry");
        entry->setAttribute(CString("index"), static_cast<int>(level));
        entry->setAttribute(CString("distance"), LODEntries[level].Distance);
        entry->setAttribute(CString("mesh"), PathOf(LODEntries[level].Mesh.Get()));
        entry->setAttribute(CString("colors"), PathOf(LODEntries[level].ColorData.Get()));
        WriteMaterialArrayToXML(*entry, full, level);
    }

    CXmlElement* animation = AddChild(element, "Animation");
    const CResourceObject_ObjectTemplate* tree = BlendTreeTemplate.Get();
    AddChild(*animation, "AnimationBlendTree")
        ->setAttribute(CString("resource"),
                       tree ? CString("resources/") + tree->GetResourceName() : CString::EmptyString);
    // The loop ends at the first index for which the tree returns no set.
    for (unsigned int i = 0; const CResourceObject_AnimationSet* set = AnimationBlendTree.GetAnimationSet(i); ++i)
        AddChild(*animation, "AnimationSet")->setAttribute(CString("Resource"), PathOf(set));
    AddChild(*animation, "RootMotion")->setAttribute(CString("Enabled"), RootMotion);

    CXmlElement* sockets = AddChild(element, "Sockets");
    for (const auto& named : Sockets)
    {
        const CSkeletalSocket& socket = named.second;
        CXmlElement* socketElement = AddChild(*sockets, "Socket");
        socketElement->setAttribute(CString("name"), named.first.GetString());
        socketElement->setAttribute(CString("bone"), socket.BoneName.GetString());
        CXmlUtil::WriteXML3DVector(*socketElement, socket.OffsetPosition, true, CString("Offset"));
        CXmlUtil::WriteXMLRotation(*socketElement, socket.OffsetRotation, true, CString("Rotation"));
        // No index is written: blank names are written too, so each name returns to its old place
        // by order alone. The list \"\", \"Hat\" gives two elements, read back as places 0 and 1.
        for (const CString& attachment : socket.AttachmentNames)
            AddChild(*socketElement, "Attachment")->setAttribute(CString("component"), attachment);
    }
}
