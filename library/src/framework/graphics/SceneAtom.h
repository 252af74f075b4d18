#pragma once
// The unit a scene graph files and draws: one drawable with one material, optionally only in one view. It caches
// what the scene graph needs without asking the drawable: sort id, material, pass, transform, bounds and the scene
// lights that reach it.

#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/math/Matrix.h"
#include "framework/math/Sphere.h"

#include <cstdint>

class CClientView;
class CGraphicsObjectBase;
class CSortedSceneAtoms;

// The pass of its priority group an atom is filed in.
enum ERenderPass
{
    RENDERPASS_Opaque = 0,
    // Drawn inside the renderer's triangle depth sorting.
    RENDERPASS_SortedTranslucent = 1,
    // Drawn atom by atom along the group's sort axis.
    RENDERPASS_Translucent = 2,
    RENDERPASS_Count = 3
};

class CSceneAtom : public CSharedObject
{
public:
    // Scene light indices are stored in eight bits.
    static const unsigned int MaxSceneLights = 0xFF;
    static const unsigned int MaxLightInfluences = 4;

    // A null material draws with the scene graph's default material, but keeps sort id 0.
    CSceneAtom(CGraphicsObjectBase& owner, const CClientView* view, const CResourceObject_Material* material,
               unsigned int index);
    // Everything, the bucket link and light influences included; the copy holds the material on its own.
    CSceneAtom(const CSceneAtom& other);
    CSceneAtom& operator=(const CSceneAtom&) = delete;
    ~CSceneAtom() override = default;
    // Made over as the constructor makes it, for an atom nothing else holds and no bucket files.
    void Remake(CGraphicsObjectBase& owner, const CClientView* view, const CResourceObject_Material* material,
                unsigned int index);

    // The material's creation order (0 for none): atoms of one material share a bucket, no two materials share a key,
    // and buckets are drawn in the same order on every run.
    static uintptr_t GenerateSortId(const CResourceObject_Material* material);

    uintptr_t GetSortId() const { return SortId; }
    const CResourceObject_Material* GetMaterial() const { return Material.Get(); }
    // Null means the default material. Sort id, pass and bucket stay as they are.
    void SetMaterial(CResourceObject_Material* material);
    ERenderPass GetRenderPass() const { return RenderPass; }
    unsigned int GetIndex() const { return Index; }
    // Null once the drawable that made the atom is gone: such an atom is neither drawn nor bounded.
    CGraphicsObjectBase* GetOwner() const { return Owner.Get(); }
    const CClientView* GetView() const { return View; }

    CSortedSceneAtoms* GetBucket() const { return Bucket; }
    // Kept by the bucket sets that file the atom.
    void SetBucket(CSortedSceneAtoms* bucket) { Bucket = bucket; }

    const CMatrix4& GetTransform() const { return Transform; }
    // As last computed; EnsureValidBounds brings it up to date.
    const CSphere& GetWorldBounds() const { return WorldBounds; }
    void EnsureValidBounds();
    bool AreBoundsInvalid() const { return BoundsInvalid; }
    // The owner's geometry changed: its bounds are asked for again before they are next used.
    void InvalidateBounds() { BoundsInvalid = true; }
    // Takes the owner's custom matrix, or builds one from its position, rotation and scale; the bounds go stale.
    void UpdateTransform();
    bool IsScaled() const { return Scaled; }
    bool IsNonUniformScaled() const { return NonUniformScale; }

    // The atom's own bias plus its owner's.
    float GetTranslucentSortBias() const;
    void SetTranslucentSortBias(float bias) { TranslucentSortBias = bias; }

    // Each index is kept once, in the first free of four slots; a fifth is not stored.
    void AddLightInfluence(unsigned int sceneLightIndex);
    void RemoveLightInfluence(unsigned int sceneLightIndex);
    // The n-th used slot in slot order, or 0.
    unsigned int GetLightInfluence(unsigned int n) const;
    int GetLightInfluenceCount() const { return LightInfluenceCount; }

private:
    static void CheckLightIndex(unsigned int sceneLightIndex);

    uintptr_t SortId;
    CWeakPointer<const CResourceObject_Material> Material;
    ERenderPass RenderPass = RENDERPASS_Opaque;
    CSortedSceneAtoms* Bucket = nullptr;
    unsigned int Index;
    // Weak: a re-renderer files atoms made by other drawables, which may go before them.
    CWeakPointer<CGraphicsObjectBase> Owner;
    const CClientView* View;
    CMatrix4 Transform;
    CSphere WorldBounds;
    float TranslucentSortBias = 0.0f;
    int LightInfluenceCount = 0;
    unsigned char LightInfluences[MaxLightInfluences] = {0, 0, 0, 0};
    bool Scaled : 1;
    bool NonUniformScale : 1;
    bool BoundsInvalid : 1;
};
