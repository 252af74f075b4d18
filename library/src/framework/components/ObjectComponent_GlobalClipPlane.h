#pragma once
// Enables one of the four global clip planes of the scene graph that draws its owner's world, from activation to
// deactivation. An index outside 0 to 3 (the initial -1 included) does nothing.

#include "framework/core/ObjectComponentBase.h"
#include "framework/math/Vector.h"

class CSceneGraph;

class CObjectComponent_GlobalClipPlane : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_GlobalClipPlane(const CIndexedString& name) : CObjectComponentBase(name) {}

    // The scene graph of the owner's world; null without owner, world or registration.
    CSceneGraph* GetSceneGraph() const;
    void OnActivate() override;
    // Disables the plane in the scene graph it was enabled in: at a level change the world lets go of its scene
    // graph before its objects are deactivated, and the plane must not clip the next level.
    void OnDeactivate() override;
    // "x", "y", "z", "w" (0 each) and "index" (0) on the element; an active plane changes only at its next
    // activation.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    int GetIndex() const { return Index; }
    const C4DVector& GetPlane() const { return Plane; }

private:
    int Index = -1;
    C4DVector Plane;
    // Where the plane was enabled and under which index; not owned.
    CSceneGraph* EnabledIn = nullptr;
    int EnabledIndex = -1;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_GlobalClipPlane)
