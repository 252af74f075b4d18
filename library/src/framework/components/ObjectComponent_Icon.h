#pragma once
// A self-contained picture on a square at the owner's position: its own unlit, alpha-blended material with the
// "Image" texture, a size, an offset from its anchor (for a square lying flat), bounds of its own, and an optional
// tint by the scene lights around the owner, refreshed every 0.2 seconds. It reads and writes all its settings
// itself. Owner moves carry only the position over; the square never turns or scales with the owner.

#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/graphics/Interface_Colored.h"
#include "framework/math/Box.h"
#include "framework/math/Color.h"

class CGraphicsObject_SimpleBillboard;
class CResourceObject_Texture;

class CObjectComponent_Icon : public CObjectComponent_GraphicShape, public CInterface_Colored
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Icon(const CIndexedString& name);
    ~CObjectComponent_Icon() override;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // The lighting tint, when on.
    void Update(float dt) override;
    void OnOwnerMove() override;
    // The square and its material, the bounds (twice the square), and the fixed axes and centre offset of a square
    // lying flat.
    void OnActivate() override;
    // Starts the lighting timer at a random point of the interval, so that icons refresh in different frames.
    void OnBeginPlay() override;
    const C3DBox& GetBounds() const override { return Bounds; }
    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int index) override;

    // Also the texture of the square's first material, when there are both.
    void SetIconImage(CResourceObject_Texture* texture);
    CResourceObject_Texture* GetIconImage() const { return Image.Get(); }

    void SetColor(const CColor& color) override;
    const CColor& GetColor() const override { return Color; }

    CGraphicsObject_SimpleBillboard* GetBillboard() const { return Billboard.Get(); }
    bool IsCameraFacing() const { return CameraFacing; }
    bool DoesLighting() const { return DoLighting; }
    float GetSizeX() const { return SizeX; }
    float GetSizeY() const { return SizeY; }
    const C3DVector& GetCenterOffset() const { return CenterOffset; }

    // Seconds between lighting refreshes.
    static constexpr float LightingInterval = 0.2f;

private:
    CSmartPointer<CGraphicsObject_SimpleBillboard> Billboard;
    CSmartPointer<CResourceObject_Texture> Image;
    bool CameraFacing = true;
    bool DoLighting = false;
    float SizeX = 100.0f;
    float SizeY = 100.0f;
    C3DVector CenterOffset;
    CColor Color = CColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Seconds since the last lighting refresh.
    float LightingTimer = 0.0f;
    C3DBox Bounds;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Icon)
