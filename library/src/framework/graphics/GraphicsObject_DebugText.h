#pragma once
// One frame's debug text of a scene graph: lines stacking down the left edge, text at a screen position and text
// anchored in the world. It draws outside the atoms: the scene graph projects the world text after its world groups
// (Render3D) and draws every list over the finished viewport (Render). Each list empties when drawn.

#include "Platform/opengles/VertexBuffer.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/ResourceObject_Font.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

#include <utility>
#include <vector>

class CClientView;

class CGraphicsObject_DebugText : public CGraphicsObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    class CTextObject
    {
    public:
        CTextObject(const CString& text, const C3DVector& position, float scale, CColor color)
            : Position(position), Text(text), Color(color), ScaleX(scale), ScaleY(scale)
        {
        }
        CTextObject(CString&& text, const C3DVector& position, float scale, CColor color)
            : Position(position), Text(std::move(text)), Color(color), ScaleX(scale), ScaleY(scale)
        {
        }

        // World position (3D text), 0..1 view units (screen text), or (0, 0, 0) for an automatic line.
        C3DVector Position;
        CString Text;
        CColor Color;
        float ScaleX;
        float ScaleY;
        bool Is3D = false;
    };

    // Named as a plain drawable; takes the default debug font when it loads.
    CGraphicsObject_DebugText();

    CGraphicsObjectBase* Duplicate() const override;

    // Keeps the font and puts its first page on the text material, made on the first font.
    void SetFontResource(CResourceObject_Font* font);
    CResourceObject_Font* GetFontResource() const { return FontResource.Get(); }

    // World-anchored text, projected by the next Render3D.
    void AddText(const CString& text, const C3DVector& position, float scale, const CColor& color);
    // An automatic line at the left edge.
    void AddText(const CString& text, float scale, const CColor& color);
    // Text at a position in 0..1 view units; exactly (0, 0) is an automatic line.
    void AddText(const CString& text, const C2DVector& position, float scale, const CColor& color);

    // Font pixels: every character counts as the widest glyph. (0, 0) without a font.
    C2DVector GetTextExtent(const CString& text, float scale) const;

    // The screen text, then the projected world text, in the view (0..1 units).
    virtual void Render(const CClientView& view, bool flag);
    // Projects the world text through the view for the next Render; the world list is emptied either way.
    virtual void Render3D(const CClientView& view, bool flag);
    // Draws one list in the view and empties it.
    virtual void Render(std::vector<CTextObject>& texts, const CClientView& view);
    // Drops every list without drawing, for a frame that has nowhere to draw them.
    void ClearTextObjects()
    {
        Recycle(ScreenTextObjects);
        Recycle(WorldTextObjects);
        Recycle(ProjectedTextObjects);
    }

    bool DrawShadow = true;

    const std::vector<CTextObject>& GetScreenTextObjects() const { return ScreenTextObjects; }
    const std::vector<CTextObject>& GetWorldTextObjects() const { return WorldTextObjects; }
    const std::vector<CTextObject>& GetProjectedTextObjects() const { return ProjectedTextObjects; }

    static const char* const DefaultFontFile;
    static const char* const ShaderFile;

private:
    CSmartPointer<CResourceObject_Font> FontResource;
    std::vector<CTextObject> ScreenTextObjects;
    std::vector<CTextObject> WorldTextObjects;
    std::vector<CTextObject> ProjectedTextObjects;
    // The texts of emptied lists, whose memory the next texts take over: debug text drawn every frame takes no new
    // block once warm.
    std::vector<CString> SpareTexts;
    // Empties the list into SpareTexts.
    void Recycle(std::vector<CTextObject>& list);
    // A copy of the text in a spare string when there is one.
    CString TakeText(const CString& text);
    // Refilled for every text; its memory only grows.
    CVertexBuffer Vertices{CVertexFormat(CGraphicsObject_Debug::VertexFormatFlags), VBOTYPE_Stream};
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_DebugText)
