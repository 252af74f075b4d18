#pragma once
// A flat rectangle from the anchor point toward the owner's +X and +Y, textured with one material that repeats every
// tile size world units.

#include "framework/components/ObjectComponent_GraphicShape.h"

#include "framework/graphics/GraphicsObject_Plane.h"

class CObjectComponent_GraphicPlane : public CObjectComponent_GraphicShape
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_GraphicPlane(const CIndexedString& name) : CObjectComponent_GraphicShape(name) {}
    ~CObjectComponent_GraphicPlane() override;

    // A new plane, kept as this component's.
    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int index) override;
    // Sizes the plane in slot 0, first putting a new one there when the slot holds none (or another kind).
    void SetSize(float width, float length);
    // The graphic-shape XML, then "Size" and "Tiling" in document order.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    CGraphicsObject_Plane* GetPlane() const { return Plane.Get(); }
    float GetWidth() const { return Width; }
    float GetLength() const { return Length; }
    float GetTileSize() const { return TileSize; }

private:
    CSmartPointer<CGraphicsObject_Plane> Plane;
    float Width = 0.0f;
    float Length = 0.0f;
    float TileSize = 200.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_GraphicPlane)
