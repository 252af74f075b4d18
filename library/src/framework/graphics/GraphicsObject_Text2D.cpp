/*
 * Lays a line of text out as textured cells on every render and draws them as triangle strips.
 * RenderAtom locks its two vertex buffers, has FillVertices write the text and, if wanted, a
 * shifted shadow copy, then unlocks them and draws. Font and material are separate conditions for
 * drawing; SetFontResource tries to supply the material when slot 0 has none.
 */
#include "framework/graphics/GraphicsObject_Text2D.h"

#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/core/ResourceObject.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/ResourceObject_Material.h"

const char* const CGraphicsObject_Text2D::ShaderFile = "resources/Shaders/GrayscaleText.shd";

namespace
{
// Every text and shadow vertex lies at this depth.
const float TextDepth = 0.1f;
} // namespace

CGraphicsObject_Text2D::CGraphicsObject_Text2D(const CIndexedString& name) : CGraphicsObject_Shape2D(name)
{
}

CGraphicsObjectBase* CGraphicsObject_Text2D::Duplicate() const
{
    auto* copy = new CGraphicsObject_Text2D(Class_CGraphicsObjectBase.GetUniqueObjectName());
    // Settings are copied one by one, so a new field has to be added here too; the vertex buffers
    // are left out because each render refills them.
    copy->CopyShape(*this);
    copy->Text = Text;
    copy->Font = Font;
    copy->DrawShadow = DrawShadow;
    copy->TextColor = TextColor;
    copy->SizingMode = SizingMode;
    copy->LinesPerScreen = LinesPerScreen;
    return copy;
}

void CGraphicsObject_Text2D::SetFontResource(CResourceObject_Font* font)
{
    Font = font;
    if (!font || GetMaterial(0))
        return;
    CSmartPointer<CResourceObject_Material> material = CResourceObject_Material::CreateBlendedFromDefault(ShaderFile);
    if (!material)
        return;
    material->SetTexture(font->GetPage(0), 0, 0);
    SetMaterial(material.Get(), 0);
}

void CGraphicsObject_Text2D::FillVertices(const CClientView& view, CVertexBuffer& text, CVertexBuffer& shadow) const
{
    // Without a font the length is 0, so the loop below never reaches Font.
    const unsigned int length = Font ? Text.length() : 0;
    const float* rect = view.GetViewportRect();
    const float viewWidth = rect[2] - rect[0];
    const float viewHeight = rect[3] - rect[1];
    float aspect = view.GetAspectRatio();
    if (aspect <= 0.0f)
        aspect = 1.0f;

    float x0 = Position.X, w = 0.0f, h = 0.0f;
    const float y = Position.Y;
    if (SizingMode == 0)
    {
        // Ten characters in a box 0.5 wide get cells of 0.05.
        w = length != 0 ? Size.X / static_cast<float>(length) : 0.0f;
        h = Size.Y;
    }
    else if (SizingMode == 1 && LinesPerScreen != 0)
    {
        // With 25 lines and an aspect ratio of 1.6, h is 0.04 and w is 0.025. The x position is
        // divided by the aspect as well, so it shares one scale with the cell width.
        h = 1.0f / static_cast<float>(LinesPerScreen);
        w = h / aspect;
        x0 = Position.X / aspect;
    }

    text.Reallocate(4 * length);
    if (DrawShadow)
        shadow.Reallocate(4 * length);
    // Dividing by the viewport's size keeps the shadow's shift the same in viewport units at every
    // resolution; an empty viewport gives no shift.
    const float dx = viewWidth > 0.0f ? 4.0f / viewWidth : 0.0f;
    const float dy = viewHeight > 0.0f ? 4.0f / viewHeight : 0.0f;
    const CColor shadowColor(0.0f, 0.0f, 0.0f, TextColor.a);
    for (unsigned int i = 0; i < length; ++i)
    {
        // Signed, as the font expects: bytes past 127 come out as its glyph 0.
        const wchar_t c = static_cast<wchar_t>(static_cast<signed char>(Text[i]));
        C2DVector a, b, cc, d;
        Font->GetTextureCoordinates(c, a, b, cc, d, nullptr);
        const float x = x0 + static_cast<float>(i) * w;
        const unsigned int v = 4 * i;
        // Strip order: both corners at x, then both at x + w, which is why cc is written before b.
        CGraphicsObject_Debug::WriteVertex(text, v, C3DVector(x, y, TextDepth), TextColor, a);
        CGraphicsObject_Debug::WriteVertex(text, v + 1, C3DVector(x, y + h, TextDepth), TextColor, cc);
        CGraphicsObject_Debug::WriteVertex(text, v + 2, C3DVector(x + w, y, TextDepth), TextColor, b);
        CGraphicsObject_Debug::WriteVertex(text, v + 3, C3DVector(x + w, y + h, TextDepth), TextColor, d);
        if (!DrawShadow)
            continue;
        const float sx = x + dx, sy = y - dy;
        CGraphicsObject_Debug::WriteVertex(shadow, v, C3DVector(sx, sy, TextDepth), shadowColor, a);
        CGraphicsObject_Debug::WriteVertex(shadow, v + 1, C3DVector(sx, sy + h, TextDepth), shadowColor, cc);
        CGraphicsObject_Debug::WriteVertex(shadow, v + 2, C3DVector(sx + w, sy, TextDepth), shadowColor, b);
        CGraphicsObject_Debug::WriteVertex(shadow, v + 3, C3DVector(sx + w, sy + h, TextDepth), shadowColor, d);
    }
}

void CGraphicsObject_Text2D::RenderAtom(const CClientView& view, const CSceneAtom*, bool)
{
    const CResourceObject_Material* material = GetMaterial(0);
    if (Text.empty() || !Font || !material)
        return;
    // Text is not empty here, so the count below cannot wrap. Three characters give 12 vertices
    // and 10 triangles: six in the cells and four flat ones in the two joins.
    const unsigned int length = Text.length();
    // One strip: the joins between cells have no area.
    const unsigned int triangles = 4 * length - 2;
    CVertexBuffer& text = TextVertices;
    CVertexBuffer& shadow = ShadowVertices;
    text.Lock();
    shadow.Lock();
    FillVertices(view, text, shadow);
    shadow.Unlock();
    text.Unlock();
    CClientRenderer::SetMaterial(*material);
    // Both strips lie at one depth, so the order of the draws is what puts the text over its
    // shadow.
    if (DrawShadow)
    {
        CClientRenderer::SetVertexBuffer(&shadow, 0, 0, -1);
        CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleStrip, 0, triangles);
    }
    CClientRenderer::SetVertexBuffer(&text, 0, 0, -1);
    CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleStrip, 0, triangles);
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
}
