#pragma once
// Advances the animation of every registered skeletal mesh once per frame, in registration order. Meshes register
// as they activate and leave as they deactivate; the list does not own them.

#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"

#include <vector>

class CObjectComponent_SkeletalMesh;

class CGameComponent_AnimationSystem : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_AnimationSystem(const CIndexedString& name);

    // Appends the mesh. A mesh listed already is reported ("Assert!") and listed once more.
    void RegisterSkeletalMesh(CObjectComponent_SkeletalMesh& mesh);
    // Removes the first entry of the mesh; nothing when it is not listed.
    void UnRegisterSkeletalMesh(CObjectComponent_SkeletalMesh& mesh);
    // How many entries name the mesh.
    unsigned int CountRegistrations(const CObjectComponent_SkeletalMesh& mesh) const;

    // Every listed mesh's UpdateAnimation. A mesh that leaves during the pass is not called after it left; one that
    // joins is reached by the same pass.
    void Update(float dt) override;

private:
    struct CEntry
    {
        CWeakPointer<CObjectComponent_SkeletalMesh> Mesh;
        // Left during a pass: skipped, and erased once the pass is over.
        bool Removed = false;
    };
    // The first live entry of the mesh, or -1.
    int FindEntry(const CObjectComponent_SkeletalMesh& mesh) const;

    std::vector<CEntry> SkeletalMeshList;
    // Passes under way; entries are only erased outside of them.
    int PassDepth = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_AnimationSystem)
