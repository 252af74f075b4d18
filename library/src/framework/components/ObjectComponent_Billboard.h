#pragma once
// A single textured square at the owner's position, drawn with the graphic shape's materials: it faces the camera,
// or lies flat in the world's XY plane. Owner moves carry only the position over; the square never turns or scales
// with the owner. Its colour is only stored (for procedural colour components) until SetColor pushes one.

#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/graphics/Interface_Colored.h"

class CGraphicsObject_SimpleBillboard;

class CObjectComponent_Billboard : public CObjectComponent_GraphicShape, public CInterface_Colored
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Billboard(const CIndexedString& name);
    ~CObjectComponent_Billboard() override;

    // The graphic-shape XML, then "CameraFacing", "Size" ("x", "y" defaulting to x) and "Color" (stored only).
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void OnOwnerMove() override;
    // A square lying flat gets its fixed axes.
    void OnActivate() override;
    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int index) override;

    void SetColor(const CColor& color) override;
    const CColor& GetColor() const override { return Color; }

    bool IsCameraFacing() const { return CameraFacing; }
    float GetSizeX() const { return SizeX; }
    float GetSizeY() const { return SizeY; }
    CGraphicsObject_SimpleBillboard* GetBillboard() const { return Billboard.Get(); }

    // What the icon shares: a new square of the size at the origin, unturned; reading "Size" (a live square is
    // resized at once).
    static CGraphicsObject_SimpleBillboard* MakeSquare(float sizeX, float sizeY);
    static void ReadSize(const CXmlElement& element, float& sizeX, float& sizeY, CGraphicsObject_SimpleBillboard* live);
    static void WriteSize(CXmlElement& element, float sizeX, float sizeY);
    // Lays a square that does not face the camera flat in the XY plane: its height along +Y, its width along -X.
    static void LayFlat(CGraphicsObject_SimpleBillboard& square);

private:
    CColor Color = CColor(0.0f, 0.0f, 0.0f, 0.0f);
    CSmartPointer<CGraphicsObject_SimpleBillboard> Billboard;
    bool CameraFacing = true;
    float SizeX = 100.0f;
    float SizeY = 100.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Billboard)
