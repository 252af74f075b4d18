#pragma once
// The root of the components that show drawables in the scene graph of their owner's world. It reaches that scene
// graph and walks the drawables (index 0, 1, ... up to the first empty entry) for visibility and PVS volumes; where
// the drawables come from is the subclasses' business.

#include "framework/core/ObjectComponentBase.h"

class CGraphicsObjectBase;
class CPVSVolume;
class CSceneGraph;

class CObjectComponent_GraphicShapeBase : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_GraphicShapeBase(const CIndexedString& name) : CObjectComponentBase(name) {}

    bool HasSizeAndPosition() const override { return true; }

    virtual void SetGraphicsObject(CGraphicsObjectBase* object, unsigned int index) = 0;
    // Null past the end and for an empty entry.
    virtual CGraphicsObjectBase* GetGraphicsObject(unsigned int index) const = 0;

    // The scene graph registered for the owner's world; null without owner, world or registration.
    CSceneGraph* GetSceneGraph() const { return GetSceneGraphOf(*this); }
    static CSceneGraph* GetSceneGraphOf(const CObjectComponentBase& component);

    // Only the drawables' flags: what the component itself was told to show stays as it was.
    virtual void SetVisible(bool visible);
    // True when one walked drawable is visible.
    bool IsVisible() const;
    void AddToPVSVolume(CPVSVolume& volume);
    void RemoveFromPVSVolume(CPVSVolume& volume);

private:
    template <typename Action> void ForEachWalkedGraphicsObject(Action action) const;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_GraphicShapeBase)
