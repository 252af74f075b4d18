#pragma once
// One line of text in a bitmap font as a row of equally wide cells, optionally over a dark shadow copy; placed by the
// shape's Position and Size in the user-interface group. No alignment, wrapping or kerning: every byte takes one
// cell.

#include "Platform/opengles/VertexBuffer.h"
#include "framework/graphics/GraphicsObject_Shape2D.h"
#include "framework/graphics/ResourceObject_Font.h"

class CGraphicsObject_Text2D : public CGraphicsObject_Shape2D
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_Text2D(const CIndexedString& name);

    CGraphicsObjectBase* Duplicate() const override;
    // The shadow strip (when on), then the text strip, with the material of slot 0; nothing without text, font or
    // that material.
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;

    void SetText(const CString& text) { Text = text; }
    const CString& GetText() const { return Text; }
    // Makes the text material only while slot 0 is empty; an existing material keeps its texture.
    void SetFontResource(CResourceObject_Font* font);
    CResourceObject_Font* GetFontResource() const { return Font.Get(); }

    // Lays the line out for the view into two locked buffers of the coloured, textured layout, four vertices a
    // character each; the shadow buffer is filled only with DrawShadow.
    void FillVertices(const CClientView& view, CVertexBuffer& text, CVertexBuffer& shadow) const;

    static const char* const ShaderFile;

    bool DrawShadow = true;
    // Its alpha is also the shadow's: a new text is invisible until given one.
    CColor TextColor = CColor(0.0f, 0.0f, 0.0f, 0.0f);
    // 0: the cells fill the shape's box; 1: cells 1/LinesPerScreen of the view high and square in pixels; other
    // values give empty cells.
    int SizingMode = 0;
    int LinesPerScreen = 25;

private:
    CString Text;
    CSmartPointer<CResourceObject_Font> Font;
    // Refilled on every render; their memory only grows.
    CVertexBuffer TextVertices{CVertexFormat(CGraphicsObject_Debug::VertexFormatFlags), VBOTYPE_Stream};
    CVertexBuffer ShadowVertices{CVertexFormat(CGraphicsObject_Debug::VertexFormatFlags), VBOTYPE_Stream};
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_Text2D)
