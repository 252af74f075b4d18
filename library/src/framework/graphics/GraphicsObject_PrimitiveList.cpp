/*
 * Gathers primitives into one batch per material, held in a map keyed by the material's address.
 * Each batch gets one scene atom, and RenderAtom finds its way back from the atom to the batch
 * through the material, not the index. Clearing empties batches but leaves them in the map, so
 * their atoms stay valid.
 */
#include "framework/graphics/GraphicsObject_PrimitiveList.h"

#include "framework/graphics/ResourceObject_Material.h"

CGraphicsObject_PrimitiveList::CGraphicsObject_PrimitiveList(const CIndexedString& name)
    : CGraphicsObject_PrimitiveListBase(name)
{
}

CGraphicsObjectBase* CGraphicsObject_PrimitiveList::Duplicate() const
{
    auto* copy = new CGraphicsObject_PrimitiveList(Class_CGraphicsObjectBase.GetUniqueObjectName());
    copy->CGraphicsObjectBase::operator=(*this);
    copy->ClearAfterRender = ClearAfterRender;
    copy->BufferType = BufferType;
    // Each batch is copied, while the materials are shared with the source.
    copy->CopyPrimitiveLists(*this);
    return copy;
}

void CGraphicsObject_PrimitiveList::GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom>>& atoms)
{
    // The batches let go of the last attachment's atoms first, so that those can be made over for the new one (an
    // atom someone else holds is not): a UI screen shown again takes no block for its drawing.
    for (auto& entry : PrimitiveLists)
        entry.second->SceneAtom = nullptr;
    unsigned int index = 0;
    for (auto& entry : PrimitiveLists)
    {
        // The index merely numbers the atom here; drawing and bounds look the batch up by
        // material.
        CSmartPointer<CSceneAtom> atom = NewSceneAtom(GetOwnerView(), entry.second->Material.Get(), index++);
        entry.second->SceneAtom = atom.Get();
        atoms.push_back(atom);
    }
}

void CGraphicsObject_PrimitiveList::RenderAtom(const CClientView&, const CSceneAtom* atom, bool)
{
    const CResourceObject_Material* material = atom ? atom->GetMaterial() : nullptr;
    if (!material)
        return;
    auto found = PrimitiveLists.find(material);
    // The second test catches a batch whose material has died and whose address now belongs to
    // another material.
    if (found == PrimitiveLists.end() || found->second->Material.Get() != material)
        return;
    CPrimitiveList& list = *found->second;
    if (!RenderPrimitiveList(list) || !ClearAfterRender)
        return;
    // The bounds stay: a per-frame list keeps every position it was ever given.
    const C3DBox bounds = list.Bounds;
    // Clear resets the bounds, which is why they are saved before it.
    list.Clear();
    list.Bounds = bounds;
}

void CGraphicsObject_PrimitiveList::CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const
{
    const CResourceObject_Material* material = atom ? atom->GetMaterial() : nullptr;
    // Batches are filed under addresses of existing materials, so a null material finds none and
    // the sphere is left as it was.
    auto found = PrimitiveLists.find(material);
    if (found != PrimitiveLists.end())
        CalculateListSphereBounds(*found->second, sphere, atom);
}

void CGraphicsObject_PrimitiveList::ClearAllBuffers()
{
    for (auto& entry : PrimitiveLists)
        entry.second->Clear();
}

void CGraphicsObject_PrimitiveList::ClearBuffers(const CResourceObject_Material& material)
{
    // The lookup can itself delete a batch left behind by a dead material.
    if (CPrimitiveList* list = FindPrimitiveList(material))
        list->Clear();
}

void CGraphicsObject_PrimitiveList::AddPointSpritePrimitives(const std::vector<CPointSpritePrimitive>& sprites,
                                                             CResourceObject_Material& material)
{
    CPrimitiveList* list = FindOrCreatePrimitiveList(material);
    if (!list)
        return;
    list->TakeMaterial(material);
    list->PointSprites.insert(list->PointSprites.end(), sprites.begin(), sprites.end());
    list->InvalidateAtomBounds();
}
