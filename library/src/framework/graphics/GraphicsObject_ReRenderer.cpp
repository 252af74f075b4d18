/*
 * Borrows the atoms of a list of weakly held drawables and swaps their material, so the drawables
 * themselves are left to do the drawing.
 */
#include "framework/graphics/GraphicsObject_ReRenderer.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"

CGraphicsObject_ReRenderer::CGraphicsObject_ReRenderer(const CIndexedString& name) : CGraphicsObjectBase(name)
{
    CullingEnabled = false;
}

CGraphicsObjectBase* CGraphicsObject_ReRenderer::Duplicate() const
{
    auto* copy = new CGraphicsObject_ReRenderer(Class_CGraphicsObjectBase.GetUniqueObjectName());
    // The qualified call copies only the base part, so the list needs its own line; the copy
    // refers to the same drawables, not to duplicates.
    copy->CGraphicsObjectBase::operator=(*this);
    copy->GraphicsObjects = GraphicsObjects;
    return copy;
}

void CGraphicsObject_ReRenderer::GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom>>& atoms)
{
    // Re-renderers that list each other would recurse without end.
    if (Generating)
        return;
    Generating = true;
    // Atoms already in the vector came from earlier callers and must keep their material: with 5
    // on entry and 3 added, only indices 5 to 7 are changed.
    const size_t first = atoms.size();
    // A drawable may drop out of the list while it makes its atoms; walk a copy.
    const std::vector<CWeakPointer<CGraphicsObjectBase>> objects = GraphicsObjects;
    for (const CWeakPointer<CGraphicsObjectBase>& entry : objects)
        if (CGraphicsObjectBase* object = entry.Get())
            object->GenerateSceneAtoms(atoms);
    Generating = false;
    // Runs after the nested calls, so when a listed object is itself a re-renderer, the outer
    // material replaces the inner one.
    CResourceObject_Material* material = GetMaterial(0);
    for (size_t i = first; i < atoms.size(); ++i)
        if (CSceneAtom* atom = atoms[i].Get())
            atom->SetMaterial(material);
}

void CGraphicsObject_ReRenderer::RenderAtom(const CClientView&, const CSceneAtom*, bool)
{
    RQWarning(false, "0", __FILE__, __LINE__, "Assert!");
    RQDebugBreak();
}

void CGraphicsObject_ReRenderer::SetGraphicsObjects(const std::vector<CGraphicsObjectBase*>& objects)
{
    // Each raw pointer becomes a weak entry, so listing a drawable does not keep it alive.
    GraphicsObjects.assign(objects.begin(), objects.end());
    Reattach();
}

void CGraphicsObject_ReRenderer::SetGraphicsObjects(const std::vector<CWeakPointer<CGraphicsObjectBase>>& objects)
{
    GraphicsObjects = objects;
    Reattach();
}
