/*
 * Builds and maintains the cached state by which a scene graph files, culls, sorts and lights one
 * drawn piece of a drawable. Construction and remaking both end in UpdateTransform, which reads
 * the owner's placement and marks the bounds stale; EnsureValidBounds asks the owner for a new
 * sphere once culling needs it. The owner is held weakly, so the methods that read it test for
 * null first. Light influences sit in a small fixed array where zero marks a free slot, a
 * convention that adding, removing and lookup share.
 */
#include "framework/graphics/SceneAtom.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/SceneGraph.h"

CSceneAtom::CSceneAtom(CGraphicsObjectBase& owner, const CClientView* view, const CResourceObject_Material* material,
                       unsigned int index)
    // The key is taken before the default is substituted, so every atom without a material shares key 0.
    : SortId(GenerateSortId(material)), Material(material ? material : CSceneGraph::GetDefaultMaterial()),
      Index(index), Owner(&owner), View(view), Scaled(false), NonUniformScale(false), BoundsInvalid(true)
{
    // Judged by the material drawn with, so an atom made without one takes the default material's
    // pass.
    if (const CResourceObject_Material* drawnWith = Material.Get(); drawnWith && drawnWith->IsTranslucent())
        RenderPass = drawnWith->IsSortedTranslucent() ? RENDERPASS_SortedTranslucent : RENDERPASS_Translucent;
    UpdateTransform();
}

CSceneAtom::CSceneAtom(const CSceneAtom& other)
    : CSharedObject(other), SortId(other.SortId), Material(other.Material), RenderPass(other.RenderPass),
      Bucket(other.Bucket), Index(other.Index), Owner(other.Owner), View(other.View), Transform(other.Transform),
      WorldBounds(other.WorldBounds), TranslucentSortBias(other.TranslucentSortBias),
      LightInfluenceCount(other.LightInfluenceCount), Scaled(other.Scaled), NonUniformScale(other.NonUniformScale),
      BoundsInvalid(other.BoundsInvalid)
{
    for (unsigned int i = 0; i < MaxLightInfluences; ++i)
        LightInfluences[i] = other.LightInfluences[i];
}

// Repeats the constructor and the member initialisers by hand because the object is reused: a
// field added to the class needs resetting here too, or a remade atom keeps its former value.
void CSceneAtom::Remake(CGraphicsObjectBase& owner, const CClientView* view, const CResourceObject_Material* material,
                        unsigned int index)
{
    SortId = GenerateSortId(material);
    Material = material ? material : CSceneGraph::GetDefaultMaterial();
    RenderPass = RENDERPASS_Opaque;
    if (const CResourceObject_Material* drawnWith = Material.Get(); drawnWith && drawnWith->IsTranslucent())
        RenderPass = drawnWith->IsSortedTranslucent() ? RENDERPASS_SortedTranslucent : RENDERPASS_Translucent;
    Bucket = nullptr;
    Index = index;
    Owner = &owner;
    View = view;
    WorldBounds = CSphere();
    TranslucentSortBias = 0.0f;
    LightInfluenceCount = 0;
    for (unsigned char& light : LightInfluences)
        light = 0;
    Scaled = false;
    NonUniformScale = false;
    BoundsInvalid = true;
    // Needs the new Owner set above. It overwrites Transform, which is why that field is not reset
    // here.
    UpdateTransform();
}

uintptr_t CSceneAtom::GenerateSortId(const CResourceObject_Material* material)
{
    return material ? static_cast<uintptr_t>(material->GetCreationOrder()) : 0;
}

void CSceneAtom::SetMaterial(CResourceObject_Material* material)
{
    const CResourceObject_Material* drawnWith = material ? material : CSceneGraph::GetDefaultMaterial();
    // Compared after the default is substituted, so passing null to an atom already drawn with the
    // default writes nothing.
    if (Material.Get() != drawnWith)
        Material = drawnWith;
}

void CSceneAtom::EnsureValidBounds()
{
    if (!BoundsInvalid)
        return;
    CGraphicsObjectBase* owner = Owner.Get();
    // The last sphere stays and the flag remains set.
    if (!owner)
        return;
    owner->CalculateAtomSphereBounds(WorldBounds, this);
    BoundsInvalid = false;
}

void CSceneAtom::UpdateTransform()
{
    // Cleared before either early exit or branch: an atom with a custom matrix counts as unscaled
    // whatever that matrix holds.
    Scaled = false;
    NonUniformScale = false;
    const CGraphicsObjectBase* owner = Owner.Get();
    if (!owner)
        return;
    if (const CMatrix4* custom = owner->CustomTransform)
    {
        Transform = *custom;
    }
    else
    {
        const C3DVector& p = owner->Position;
        const CQuaternion& q = owner->Rotation;
        const C3DVector& s = owner->Scale;
        const float x = q.X, y = q.Y, z = q.Z, w = q.W;
        // The rotation terms assume a unit quaternion. Rows are the scaled local axes and the last
        // row is the position: for a quarter turn about Z, z*z = w*w = 0.5, so the first row is
        // (0, s.X, 0) and local X points along world Y.
        const float ww = 2.0f * w * w;
        Transform = CMatrix4(s.X * (ww + 2.0f * x * x - 1.0f), s.X * (2.0f * x * y + 2.0f * w * z),
                             s.X * (2.0f * x * z - 2.0f * w * y), 0.0f,
                             s.Y * (2.0f * x * y - 2.0f * w * z), s.Y * (ww + 2.0f * y * y - 1.0f),
                             s.Y * (2.0f * y * z + 2.0f * w * x), 0.0f,
                             s.Z * (2.0f * x * z + 2.0f * w * y), s.Z * (2.0f * y * z - 2.0f * w * x),
                             s.Z * (ww + 2.0f * z * z - 1.0f), 0.0f,
                             p.X, p.Y, p.Z, 1.0f);
        // The product decides, not each factor: (2, 0.5, 1) counts as unscaled.
        if (s.X * s.Y * s.Z != 1.0f)
        {
            Scaled = true;
            // (2, 2, 2) sets only Scaled, while (2, 1, 1) sets both; RenderSceneAtom sends them as
            // modes 1 and 2.
            NonUniformScale = s.X != s.Y || s.X != s.Z;
        }
    }
    BoundsInvalid = true;
}

float CSceneAtom::GetTranslucentSortBias() const
{
    const CGraphicsObjectBase* owner = Owner.Get();
    // RenderNodeSortedAtomicPass adds this to the sort key and draws in descending order, so a
    // larger bias draws earlier.
    return TranslucentSortBias + (owner ? owner->TranslucentSortBias : 0.0f);
}

void CSceneAtom::CheckLightIndex(unsigned int sceneLightIndex)
{
    // Trips on a bit above the low eight: 255 passes, 256 does not.
    if ((sceneLightIndex & ~MaxSceneLights) != 0)
    {
        RQAssert(false, "( scene_light_index & ~MAX_SCENE_LIGHTS ) == 0", "library/src/framework/graphics/SceneAtom",
                 __LINE__, "Light index out of range");
        RQDebugBreak();
    }
}

void CSceneAtom::AddLightInfluence(unsigned int sceneLightIndex)
{
    CheckLightIndex(sceneLightIndex);
    const unsigned char stored = static_cast<unsigned char>(sceneLightIndex);
    // Zero means a free slot, so light indices start at 1, as FileSceneAtoms counts them.
    if (stored == 0)
        return;
    // Looked for in every slot first: a removal may have freed a slot before the one holding it.
    for (unsigned char slot : LightInfluences)
        if (slot == stored)
            return;
    for (unsigned char& slot : LightInfluences)
    {
        if (slot == 0)
        {
            slot = stored;
            // Changes only together with a slot, so it stays equal to the number of non-zero
            // slots.
            ++LightInfluenceCount;
            return;
        }
    }
}

void CSceneAtom::RemoveLightInfluence(unsigned int sceneLightIndex)
{
    CheckLightIndex(sceneLightIndex);
    const unsigned char stored = static_cast<unsigned char>(sceneLightIndex);
    if (stored == 0)
        return;
    for (unsigned char& slot : LightInfluences)
    {
        if (slot == stored)
        {
            // Later slots are not moved up: removing 2 from {1, 2, 3, 0} leaves {1, 0, 3, 0}, and
            // the next light added fills the gap.
            slot = 0;
            --LightInfluenceCount;
            return;
        }
    }
}

unsigned int CSceneAtom::GetLightInfluence(unsigned int n) const
{
    unsigned int used = 0;
    for (unsigned char slot : LightInfluences)
    {
        // Gaps do not count towards n: in {1, 0, 3, 0}, n = 1 gives 3 and n = 2 gives 0.
        if (slot == 0)
            continue;
        if (used == n)
            return slot;
        ++used;
    }
    return 0;
}
