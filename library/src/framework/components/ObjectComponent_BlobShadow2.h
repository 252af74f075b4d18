#pragma once
// A blob shadow that draws itself: the shadow-receiving shapes found below the owner are drawn again with this
// component's material, whose texture coordinates come from world positions so that one texture square 2r wide lies
// centred under the owner.

#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/graphics/GraphicsObject_ReRenderer.h"

#include <vector>

class CObjectComponent_BlobShadow2 : public CObjectComponent_GraphicShape
{
public:
    DECLARE_OBJECT_CLASS()

    // Its own shapes receive no shadows.
    explicit CObjectComponent_BlobShadow2(const CIndexedString& name);

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // Slot 0 is the re-renderer; there is no other.
    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int index) override;
    // Hands the re-renderer the shapes below when they changed and centres the texture under the owner. Nothing
    // without the re-renderer or a material in slot 0.
    void OnOwnerMove() override;

    // Appends the slot-0 drawables of the shadow-receiving shapes of other objects hit by a box of half-size r swept
    // 500 units down the owner's up axis, once per hit.
    void GetAffectedGraphicsObjects(std::vector<CGraphicsObjectBase*>& list) const;
    // Sorts the list by address; true when it differs from the list last handed over.
    bool HasAffectedGraphicsObjectsChanged(std::vector<CGraphicsObjectBase*>& list) const;

    float GetRadius() const { return Radius; }
    void SetRadius(float radius) { Radius = radius; }
    CGraphicsObject_ReRenderer* GetReRenderer() const { return ReRenderer.Get(); }

    static constexpr float SweepLength = 500.0f;
    static constexpr unsigned int SweepFlags = 0x2f;

private:
    float Radius;
    CSmartPointer<CGraphicsObject_ReRenderer> ReRenderer;
    // Sorted by address; not owned, only compared.
    std::vector<CGraphicsObjectBase*> AffectedGraphicsObjects;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_BlobShadow2)
