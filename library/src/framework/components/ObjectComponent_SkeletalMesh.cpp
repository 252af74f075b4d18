#include "framework/components/ObjectComponent_SkeletalMesh.h"

#include "framework/components/GameComponents/GameComponent_AnimationSystem.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

CObjectComponent_SkeletalMesh::CObjectComponent_SkeletalMesh(const CIndexedString& name)
    : CObjectComponent_GraphicShape(name), LODEntries(1),
      AnimationBlendTree(Class_CAnimationBlendTree.GetUniqueObjectName())
{
}

namespace
{
CGameComponent_AnimationSystem* FindAnimationSystem()
{
    CGameComponent* found = nullptr;
    if (CGameFramework::Game)
        CGameFramework::Game->GetGameComponent(&found, Class_CGameComponent_AnimationSystem);
    return dynamic_cast<CGameComponent_AnimationSystem*>(found);
}
} // namespace

void CObjectComponent_SkeletalMesh::OnActivate()
{
    CObjectComponent_GraphicShape::OnActivate();
    if (GetOwner())
    {
        const CResourceObject_SegmentedMesh* mesh = GetMeshResource(0);
        AnimationBlendTree.SetDefaultPose(mesh ? mesh->GetSkeletalPose() : nullptr);
    }
    if (AnimationBlendTree.GetRootNode())
        if (CGameComponent_AnimationSystem* system = FindAnimationSystem())
            system->RegisterSkeletalMesh(*this);
}

void CObjectComponent_SkeletalMesh::OnDeactivate()
{
    CObjectComponent_GraphicShape::OnDeactivate();
    if (CGameComponent_AnimationSystem* system = FindAnimationSystem())
        system->UnRegisterSkeletalMesh(*this);
}

void CObjectComponent_SkeletalMesh::UpdateAnimation(float dt)
{
    if (Pose)
    {
        // The nodes may destroy this component while they run.
        const CWeakPointer<CObjectComponent_SkeletalMesh> self(this);
        AnimationBlendTree.Update(dt);
        if (!self.Get() || !Pose)
            return;
        AnimationBlendTree.BuildPose(*Pose, false);
        for (const CLODEntry& entry : LODEntries)
            if (CGraphicsObject_SegmentedMesh* drawable = entry.Drawable.Get())
                drawable->SetPose(Pose.get());
    }
}

CObjectComponent_SkeletalMesh::~CObjectComponent_SkeletalMesh()
{
    for (const CLODEntry& entry : LODEntries)
        if (CGraphicsObject_SegmentedMesh* drawable = entry.Drawable.Get())
        {
            drawable->SetDefaultPose(nullptr);
            drawable->SetPose(nullptr);
        }
}

void CObjectComponent_SkeletalMesh::GrowLODEntries(unsigned int level)
{
    if (LODEntries.size() < static_cast<size_t>(level) + 1)
        LODEntries.resize(static_cast<size_t>(level) + 1);
}

CGraphicsObjectBase* CObjectComponent_SkeletalMesh::CreateDefaultGraphicsObject(unsigned int level)
{
    GrowLODEntries(level);
    auto* drawable = new CGraphicsObject_SegmentedMesh(Class_CGraphicsObjectBase.GetUniqueObjectName());
    LODEntries[level].Drawable = drawable;
    return drawable;
}

CResourceObject_SegmentedMesh* CObjectComponent_SkeletalMesh::GetMeshResource(unsigned int level) const
{
    return level < LODEntries.size() ? LODEntries[level].Mesh.Get() : nullptr;
}

void CObjectComponent_SkeletalMesh::SetMeshResource(CResourceObject_SegmentedMesh& mesh, unsigned int level)
{
    GrowLODEntries(level);
    // Held across the swap: the entry may be the mesh's last owner and the new mesh the same one.
    const CSmartPointer<CResourceObject_SegmentedMesh> hold(&mesh);
    CLODEntry& entry = LODEntries[level];
    const CSmartPointer<CResourceObject_SegmentedMesh> previous = entry.Mesh;
    entry.Mesh = &mesh;

    CSmartPointer<CGraphicsObject_SegmentedMesh> drawable = entry.Drawable.Get();
    if (!drawable || !previous || &previous->GetClass() != &mesh.GetClass())
        drawable = static_cast<CGraphicsObject_SegmentedMesh*>(CreateDefaultGraphicsObject(level));
    drawable->SetMeshResource(mesh);
    SetGraphicsObject(drawable.Get(), level);
    // SetGraphicsObject may have reached back into this component: find the entry again.
    LODEntries[level].Drawable = drawable.Get();

    const CSkeletalMesh_Pose* skeleton = mesh.GetSkeletalPose();
    const int bones = skeleton ? skeleton->GetNumBones() : 0;
    if (!Pose || Pose->GetNumBones() != bones)
    {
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
    drawable->SetDefaultPose(Pose.get());
    drawable->SetPose(Pose.get());
    // The tree must not keep the skeleton of a mesh that may now be let go.
    if (level == 0 && (GetOwner() || AnimationBlendTree.GetDefaultPose()))
        AnimationBlendTree.SetDefaultPose(skeleton);
}

void CObjectComponent_SkeletalMesh::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_GraphicShape::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("Mesh"))
            continue;
        const CString& path = child->getStringAttribute("Resource", CString::EmptyString);
        if (path.empty())
            continue;
        if (auto* mesh = dynamic_cast<CResourceObject_SegmentedMesh*>(CResourceObject::ResourceManager.GetResource(
                CFile(path), Class_CResourceObject_SegmentedMesh, true)))
            SetMeshResource(*mesh, 0);
    }
}

void CObjectComponent_SkeletalMesh::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_GraphicShape::WriteToXML(element, full);
    auto* mesh = new CXmlElement(CString("Mesh"));
    element.addChildElement(mesh);
    const CResourceObject_SegmentedMesh* resource = GetMeshResource(0);
    mesh->setAttribute(CString("resource"),
                       resource ? resource->GetFileSource().GetRelativePathName(false) : CString::EmptyString);
}
