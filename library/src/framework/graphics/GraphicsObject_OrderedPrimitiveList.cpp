/*
 * Keeps batches in the order they were filled and draws each through the atom that carries its
 * index. Adding goes through CurrentPrimitiveList, which extends the last batch or takes the next
 * one, while RenderAtom flags what has been drawn and may trigger the clear. OrderedLists and
 * RenderedFlags must stay equally long, and the first NumListsInUse entries are the ones being
 * filled; those after them are spares.
 */
#include "framework/graphics/GraphicsObject_OrderedPrimitiveList.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/graphics/ResourceObject_Material.h"

CGraphicsObject_OrderedPrimitiveList::CGraphicsObject_OrderedPrimitiveList(const CIndexedString& name)
    : CGraphicsObject_PrimitiveListBase(name)
{
}

CGraphicsObject_OrderedPrimitiveList::~CGraphicsObject_OrderedPrimitiveList()
{
    DeleteOrderedLists();
}

void CGraphicsObject_OrderedPrimitiveList::DeleteOrderedLists()
{
    for (CPrimitiveList* list : OrderedLists)
        delete list;
    OrderedLists.clear();
}

CGraphicsObject_OrderedPrimitiveList&
CGraphicsObject_OrderedPrimitiveList::operator=(const CGraphicsObject_OrderedPrimitiveList& other)
{
    // Without this test, a self-assignment would delete the very batches it is about to copy.
    if (this == &other)
        return *this;
    CGraphicsObjectBase::operator=(other);
    ClearAfterRender = other.ClearAfterRender;
    BufferType = other.BufferType;
    DeleteOrderedLists();
    for (const CPrimitiveList* list : other.OrderedLists)
        OrderedLists.push_back(new CPrimitiveList(*list));
    RenderedFlags = other.RenderedFlags;
    NumListsInUse = other.NumListsInUse;
    return *this;
}

CGraphicsObjectBase* CGraphicsObject_OrderedPrimitiveList::Duplicate() const
{
    auto* copy = new CGraphicsObject_OrderedPrimitiveList(Class_CGraphicsObjectBase.GetUniqueObjectName());
    *copy = *this;
    return copy;
}

void CGraphicsObject_OrderedPrimitiveList::GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom>>& atoms)
{
    for (size_t i = 0; i < OrderedLists.size(); ++i)
        atoms.push_back(NewSceneAtom(GetOwnerView(), OrderedLists[i]->Material.Get(), static_cast<unsigned int>(i)));
}

void CGraphicsObject_OrderedPrimitiveList::RenderAtom(const CClientView&, const CSceneAtom* atom, bool)
{
    // A missing atom gets the largest index, which the range test below refuses.
    const unsigned int index = atom ? atom->GetIndex() : ~0u;
    if (index >= OrderedLists.size())
        return;
    // A batch whose material died is skipped and not flagged: the automatic clear waits for it.
    if (!RenderPrimitiveList(*OrderedLists[index]))
        return;
    RenderedFlags[index] = 1;
    if (!ClearAfterRender)
        return;
    // With three batches in use, drawing 0 and 2 clears nothing; the clear comes once batch 1 is
    // drawn as well. Spare batches are not waited for.
    for (unsigned int i = 0; i < NumListsInUse; ++i)
        if (RenderedFlags[i] == 0)
            return;
    ClearAllBuffers();
}

void CGraphicsObject_OrderedPrimitiveList::CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const
{
    const unsigned int index = atom ? atom->GetIndex() : ~0u;
    if (index < OrderedLists.size())
        CalculateListSphereBounds(*OrderedLists[index], sphere, atom);
}

CGraphicsObject_PrimitiveListBase::CPrimitiveList*
CGraphicsObject_OrderedPrimitiveList::CurrentPrimitiveList(CResourceObject_Material& material)
{
    // Only the last batch is compared. An earlier one with the same material is not reopened,
    // since that would draw the new primitives ahead of those added in between.
    if (NumListsInUse > 0 && OrderedLists[NumListsInUse - 1]->Material.Get() == &material)
        return OrderedLists[NumListsInUse - 1];
    const unsigned int k = NumListsInUse++;
    CPrimitiveList* list = nullptr;
    if (k < OrderedLists.size())
    {
        list = OrderedLists[k];
        // A spare batch also has an atom and may have been drawn and flagged while out of use, so
        // the flag must start again at zero.
        RenderedFlags[k] = 0;
        // The atom holds the old material, so a change needs new atoms. Refilling with the same
        // sequence of materials skips this.
        if (list->Material.Get() != &material)
        {
            list->Material = &material;
            Reattach();
        }
    }
    else
    {
        list = CreatePrimitiveListForMaterial(material);
        OrderedLists.push_back(list);
        RenderedFlags.push_back(0);
        Reattach();
    }
    if (!list)
    {
        RQWarning(false, "current_primitive_list", __FILE__, __LINE__, "Assert!");
        RQDebugBreak();
    }
    return list;
}

void CGraphicsObject_OrderedPrimitiveList::AddTrianglePrimitives(const std::vector<CTrianglePrimitive>& triangles,
                                                                 CResourceObject_Material& material)
{
    for (const CTrianglePrimitive& triangle : triangles)
        AddTrianglePrimitive(triangle, material);
}

void CGraphicsObject_OrderedPrimitiveList::ClearAllBuffers()
{
    // Batches are emptied and not deleted, so the indices held by attached atoms still match.
    for (CPrimitiveList* list : OrderedLists)
        list->Clear();
    std::fill(RenderedFlags.begin(), RenderedFlags.end(), 0u);
    NumListsInUse = 0;
}
