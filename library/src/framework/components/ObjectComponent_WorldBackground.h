#pragma once
// One textured quad behind everything in the screen-background group (the screen spans 0 to 1 on both axes),
// cropped to the aspect ratio of player 0's viewport: a wide view shows the middle 1 / a of the image's height, a
// narrow one the middle a of its width. The quad is rebuilt when that ratio changes.

#include "framework/components/ObjectComponent_GraphicShape.h"

#include "framework/graphics/GraphicsObject_PrimitiveList.h"

class CObjectComponent_WorldBackground : public CObjectComponent_GraphicShape
{
public:
    DECLARE_OBJECT_CLASS()

    // Material 0 becomes a copy of the scene graph's default material drawn with the backdrop shader.
    explicit CObjectComponent_WorldBackground(const CIndexedString& name);
    ~CObjectComponent_WorldBackground() override;

    // The graphic-shape XML, then "Position" and "Size"; the quad is not rebuilt.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Rebuilds the quad when player 0's viewport has another aspect ratio than the quad was built for.
    void Update(float dt) override;
    // A persistent primitive list in "PRIORITY_GROUP_SCREEN_BACKGROUND" holding the quad.
    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int index) override;

    // Stores the corner (z is the depth) and size, and rebuilds the quad when there is a drawable.
    void SetImageExtents(const C3DVector& position, const C2DVector& size);

    const C3DVector& GetImagePosition() const { return ImagePosition; }
    const C2DVector& GetImageSize() const { return ImageSize; }
    float GetAspectRatio() const { return AspectRatio; }
    CGraphicsObject_PrimitiveList* GetDrawable() const { return Drawable.Get(); }

    // Player 0's viewport ratio; 1 without one, and for a ratio that is not finite and positive.
    static float GetViewportAspectRatio(bool* found = nullptr);

private:
    C3DVector ImagePosition = C3DVector(0.0f, 0.0f, 0.99f);
    C2DVector ImageSize = C2DVector(1.0f, 1.0f);
    float AspectRatio = 1.0f;
    CSmartPointer<CGraphicsObject_PrimitiveList> Drawable;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_WorldBackground)
