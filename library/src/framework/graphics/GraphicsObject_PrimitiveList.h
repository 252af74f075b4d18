#pragma once
// The primitive list with one batch per material: batches draw in material address order, not submission order.

#include "framework/graphics/GraphicsObject_PrimitiveListBase.h"

class CGraphicsObject_PrimitiveList : public CGraphicsObject_PrimitiveListBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_PrimitiveList(const CIndexedString& name);

    CGraphicsObjectBase* Duplicate() const override;
    // One atom per batch, remembered by the batch.
    void GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom>>& atoms) override;
    // Draws the batch of the atom's material; with ClearAfterRender it is emptied afterwards (bounds kept).
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;
    void CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const override;

    // Batches, materials and atoms stay, so refilling needs no re-attach.
    void ClearAllBuffers() override;

    // Empties the material's batch, if there is one.
    void ClearBuffers(const CResourceObject_Material& material);
    // Appends the sprites; the bounds grow when they are drawn.
    void AddPointSpritePrimitives(const std::vector<CPointSpritePrimitive>& sprites,
                                  CResourceObject_Material& material);
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_PrimitiveList)
