#pragma once
// A widget painted with the fingers: a tap leaves a dot, a drag a brush stroke that narrows as the finger speeds up.
// Every pointer has its own stroke. The picture lives in a software-drawn texture of the canvas's own, made again at
// every resize (the painting is lost then). The brush colour comes from a vector property of the game's property
// tree, or is picked at random for each stroke.

#include "framework/UI/UIWidget.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

class CGameFramework;
class CProperty;
class CResourceObject_DynamicTexture;

class CUIPaintCanvas : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    // Strokes kept, indexed by pointer number; events of higher pointers are ignored.
    static const int NumStrokes = 10;

    // Takes input and can be dragged over; the XML may change both.
    explicit CUIPaintCanvas(const CString& name);
    explicit CUIPaintCanvas(const CIndexedString& name) : CUIPaintCanvas(name.GetString()) {}
    // The widget's settings and the colour property path; the copy paints on a texture of its own from its first
    // resize, with no strokes under way.
    CUIPaintCanvas(const CUIPaintCanvas& other);
    ~CUIPaintCanvas() override;

    CUIWidget* CloneWidget() const override { return new CUIPaintCanvas(*this); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void Update(float dt) override;
    bool OnMouseDown(const CUIMouseEvent& event) override;
    bool OnMouseUp(const CUIMouseEvent& event) override;
    bool OnMouseDrag(const CUIMouseEvent& event) override;
    void OnResize() override;
    C2DVector DragThreshold() const override { return C2DVector(0.5f, 0.5f); }
    bool CanDragInto() const override { return true; }

    // Null until the first resize.
    CResourceObject_DynamicTexture* GetTexture() const { return Texture.Get(); }
    const CColor& GetBrushColor() const { return BrushColor; }
    const CString& GetColorPropertyPath() const { return ColorPropertyPath; }

    struct CStroke
    {
        bool Down = false;
        bool HasPrevious = false;
        bool HasEarlier = false;
        bool HasDirection = false;
        float Width = 0.0f;
        C2DVector Previous;
        C2DVector Earlier;
        C2DVector Normal;
        C2DVector Direction;
        float WidthFactor = 0.0f;
        bool Dragged = false;
    };
    // Null for a pointer index out of range.
    const CStroke* GetStroke(int pointer) const;

private:
    CStroke* StrokeOf(const CUIMouseEvent& event);
    // Texels per widget unit in x and y; false while there is nothing to paint on.
    bool GetScale(C2DVector& scale) const;
    C2DVector ToTexture(const CUIMouseEvent& event, const C2DVector& scale) const;
    // Fill and line settings in the brush colour, the line then white, as every paint starts.
    void PrepareBrush();

    CSmartPointer<CResourceObject_DynamicTexture> Texture;
    // The extent the texture was made for: a placement that keeps it (a move) keeps the painting.
    C2DVector TextureExtent;
    CStroke Strokes[NumStrokes];
    CString ColorPropertyPath;
    // Owned by the game's property tree, which keeps it for its whole life: held only while that game lives.
    CProperty* ColorProperty = nullptr;
    CWeakPointer<CGameFramework> ColorPropertyGame;
    CColor BrushColor = CColor(0.0f, 0.0f, 0.0f, 0.0f);
};

DECLARE_OBJECT_CLASS_RECORD(CUIPaintCanvas)
