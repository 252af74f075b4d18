#pragma once
// Draws other drawables a second time with its own material (slot 0): its atoms are the atoms those drawables make,
// given the re-renderer's material and filed in its priority group. It owns no geometry and is never culled.

#include "framework/graphics/GraphicsObjectBase.h"

#include <vector>

class CGraphicsObject_ReRenderer : public CGraphicsObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_ReRenderer(const CIndexedString& name);

    CGraphicsObjectBase* Duplicate() const override;
    // The atoms of every live object in order, each given this one's material.
    void GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom>>& atoms) override;
    // Never owns an atom: reported, draws nothing.
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;

    // Both replace the list (a null element stays an empty entry) and re-attach an attached re-renderer.
    void SetGraphicsObjects(const std::vector<CGraphicsObjectBase*>& objects);
    void SetGraphicsObjects(const std::vector<CWeakPointer<CGraphicsObjectBase>>& objects);
    const std::vector<CWeakPointer<CGraphicsObjectBase>>& GetGraphicsObjects() const { return GraphicsObjects; }

private:
    std::vector<CWeakPointer<CGraphicsObjectBase>> GraphicsObjects;
    bool Generating = false;
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_ReRenderer)
