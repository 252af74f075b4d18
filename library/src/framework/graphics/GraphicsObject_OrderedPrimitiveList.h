#pragma once
// The primitive list that keeps submission order across materials: a new batch starts whenever the material differs
// from that of the batch being filled, so A, B, A gives three batches drawn in that order. Batches are kept and
// reused in order after a clear.

#include "framework/graphics/GraphicsObject_PrimitiveListBase.h"

class CGraphicsObject_OrderedPrimitiveList : public CGraphicsObject_PrimitiveListBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_OrderedPrimitiveList(const CIndexedString& name);
    ~CGraphicsObject_OrderedPrimitiveList() override;
    // Base state, settings and a copy of every batch (without atoms), flags and the count in use.
    CGraphicsObject_OrderedPrimitiveList& operator=(const CGraphicsObject_OrderedPrimitiveList& other);

    CGraphicsObjectBase* Duplicate() const override;
    // One atom per batch, also those past the ones in use.
    void GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom>>& atoms) override;
    // Draws the batch of the atom's index; with ClearAfterRender everything is cleared once every batch in use
    // has been drawn.
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;
    void CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const override;

    // Through the ordered add, so that they are drawn and cleared with the rest.
    void AddTrianglePrimitives(const std::vector<CTrianglePrimitive>& triangles,
                               CResourceObject_Material& material) override;
    void ClearAllBuffers() override;

    const std::vector<CPrimitiveList*>& GetOrderedLists() const { return OrderedLists; }
    const std::vector<unsigned int>& GetRenderedFlags() const { return RenderedFlags; }
    unsigned int GetNumListsInUse() const { return NumListsInUse; }

protected:
    CPrimitiveList* BatchForAdding(CResourceObject_Material& material) override
    {
        return CurrentPrimitiveList(material);
    }

private:
    // The batch being filled for the material: the last in use when it has the material, else the next one.
    CPrimitiveList* CurrentPrimitiveList(CResourceObject_Material& material);
    void DeleteOrderedLists();

    std::vector<CPrimitiveList*> OrderedLists;
    std::vector<unsigned int> RenderedFlags;
    unsigned int NumListsInUse = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_OrderedPrimitiveList)
