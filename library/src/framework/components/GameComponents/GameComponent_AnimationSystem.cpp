#include "framework/components/GameComponents/GameComponent_AnimationSystem.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"

#include <algorithm>

// The class record is built by the central registration unit.

namespace
{
const char* const SourceFile = "library/src/framework/components/GameComponents/GameComponent_AnimationSystem";
}

CGameComponent_AnimationSystem::CGameComponent_AnimationSystem(const CIndexedString& name) : CGameComponent(name)
{
}

int CGameComponent_AnimationSystem::FindEntry(const CObjectComponent_SkeletalMesh& mesh) const
{
    for (size_t i = 0; i < SkeletalMeshList.size(); ++i)
        if (!SkeletalMeshList[i].Removed && SkeletalMeshList[i].Mesh.Get() == &mesh)
            return static_cast<int>(i);
    return -1;
}

void CGameComponent_AnimationSystem::RegisterSkeletalMesh(CObjectComponent_SkeletalMesh& mesh)
{
    if (FindEntry(mesh) >= 0)
    {
        RQWarning(false, "std::find(SkeletalMeshList.begin(),SkeletalMeshList.end(),&skel_mesh)==SkeletalMeshList.end()",
                  SourceFile, __LINE__, "Assert!");
        RQDebugBreak();
    }
    SkeletalMeshList.push_back(CEntry{&mesh, false});
}

void CGameComponent_AnimationSystem::UnRegisterSkeletalMesh(CObjectComponent_SkeletalMesh& mesh)
{
    const int index = FindEntry(mesh);
    if (index < 0)
        return;
    if (PassDepth > 0)
    {
        // The walk goes by index: the entry stays in place until the pass is over.
        SkeletalMeshList[static_cast<size_t>(index)].Removed = true;
        SkeletalMeshList[static_cast<size_t>(index)].Mesh = nullptr;
    }
    else
        SkeletalMeshList.erase(SkeletalMeshList.begin() + index);
}

unsigned int CGameComponent_AnimationSystem::CountRegistrations(const CObjectComponent_SkeletalMesh& mesh) const
{
    return static_cast<unsigned int>(std::count_if(SkeletalMeshList.begin(), SkeletalMeshList.end(),
                                                   [&mesh](const CEntry& entry) { return entry.Mesh.Get() == &mesh; }));
}

void CGameComponent_AnimationSystem::Update(float dt)
{
    ++PassDepth;
    // By index and with the size read each time: meshes joining during the pass are reached.
    for (size_t i = 0; i < SkeletalMeshList.size(); ++i)
    {
        if (SkeletalMeshList[i].Removed)
            continue;
        // The entry is not touched after the call, which may unregister or destroy the mesh.
        if (CObjectComponent_SkeletalMesh* mesh = SkeletalMeshList[i].Mesh.Get())
            mesh->UpdateAnimation(dt);
    }
    if (--PassDepth == 0)
    {
        // Entries that left during the pass, and those of meshes destroyed without leaving, go now.
        SkeletalMeshList.erase(std::remove_if(SkeletalMeshList.begin(), SkeletalMeshList.end(),
                                              [](const CEntry& entry) { return entry.Removed || !entry.Mesh.Get(); }),
                               SkeletalMeshList.end());
    }
}
