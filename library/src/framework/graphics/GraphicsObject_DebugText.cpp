/*
 * Queues strings and draws them as textured quads, using the glyph metrics of a bitmap font and
 * the material in slot 0. The AddText overloads sort text into a screen list and a world list.
 * Render3D turns world entries into view positions in a third list, and Render draws the screen
 * list and then that one, so Render3D has to run first for world text to show in the same frame. A
 * drawn or dropped list goes through Recycle, which hands its strings to SpareTexts, and TakeText
 * gives them out again to later AddText calls.
 */
#include "framework/graphics/GraphicsObject_DebugText.h"

#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/ResourceObject_Material.h"

const char* const CGraphicsObject_DebugText::DefaultFontFile = "resources/fonts/Terminal_12.abc";
const char* const CGraphicsObject_DebugText::ShaderFile = "resources/Shaders/Default_Unlit_FogOff.shd";

CGraphicsObject_DebugText::CGraphicsObject_DebugText()
    : CGraphicsObjectBase(Class_CGraphicsObjectBase.GetUniqueObjectName())
{
    CResourceObject* found = CResourceObject::ResourceManager.GetResource(CFile(DefaultFontFile),
                                                                          Class_CResourceObject_Font, true);
    // The cast gives null for a missing resource or one of another type. The object then has no
    // font, and Render discards its lists until SetFontResource supplies one.
    if (auto* font = dynamic_cast<CResourceObject_Font*>(found))
        SetFontResource(font);
}

CGraphicsObjectBase* CGraphicsObject_DebugText::Duplicate() const
{
    // The constructor has already looked up the default font, and the assignments below replace
    // it. Queued entries are copied too, so both objects draw them, while SpareTexts and Vertices
    // stay separate for each object.
    auto* copy = new CGraphicsObject_DebugText();
    copy->CGraphicsObjectBase::operator=(*this);
    copy->FontResource = FontResource;
    copy->DrawShadow = DrawShadow;
    copy->ScreenTextObjects = ScreenTextObjects;
    copy->WorldTextObjects = WorldTextObjects;
    copy->ProjectedTextObjects = ProjectedTextObjects;
    return copy;
}

void CGraphicsObject_DebugText::SetFontResource(CResourceObject_Font* font)
{
    FontResource = font;
    // A null font leaves the material and its old texture in place; Render tests FontResource
    // itself and draws nothing.
    if (!font)
        return;
    // The material is made while slot 0 is empty. Later fonts keep it and just replace its
    // texture, so changes made to the material survive a change of font.
    if (!GetMaterial(0))
    {
        if (CSmartPointer<CResourceObject_Material> material =
                CResourceObject_Material::CreateBlendedFromDefault(ShaderFile))
        {
            // Text is never hidden by geometry.
            material->SetDepthTestFunction(RSZTEST_Always, 0);
            SetMaterial(material.Get(), 0);
        }
    }
    if (CResourceObject_Material* material = GetMaterial(0))
        material->SetTexture(font->GetPage(0), 0, 0);
}

void CGraphicsObject_DebugText::Recycle(std::vector<CTextObject>& list)
{
    // A burst of text keeps no more than this many strings once it is over.
    const size_t kept = 256;
    // Entries whose string owns no memory, such as those Render3D has moved from, are passed over.
    // Once 256 spares are held, the remaining strings are freed by clear().
    for (CTextObject& text : list)
        if (text.Text.capacity() > 0 && SpareTexts.size() < kept)
            SpareTexts.push_back(std::move(text.Text));
    list.clear();
}

CString CGraphicsObject_DebugText::TakeText(const CString& text)
{
    // The first spare the text fits in, else the last one.
    if (SpareTexts.empty())
        return text;
    // Starting from the last spare means that when none is large enough, the assignment below
    // grows that one instead of adding another string.
    size_t pick = SpareTexts.size() - 1;
    for (size_t i = 0; i < SpareTexts.size(); ++i)
        if (SpareTexts[i].capacity() > text.length())
        {
            pick = i;
            break;
        }
    CString spare = std::move(SpareTexts[pick]);
    // The last spare fills the gap, so nothing is shifted and the order of the spares is not kept.
    // The test avoids moving a string onto itself when the last one was picked.
    if (pick + 1 < SpareTexts.size())
        SpareTexts[pick] = std::move(SpareTexts.back());
    SpareTexts.pop_back();
    spare = text;
    return spare;
}

void CGraphicsObject_DebugText::AddText(const CString& text, const C3DVector& position, float scale,
                                        const CColor& color)
{
    WorldTextObjects.emplace_back(TakeText(text), position, scale, color);
    // Render3D skips entries without this mark. The constructor leaves it false, which is right
    // for screen text.
    WorldTextObjects.back().Is3D = true;
}

void CGraphicsObject_DebugText::AddText(const CString& text, float scale, const CColor& color)
{
    // The zero position asks Render for an automatic line, and Render then replaces the scale
    // given here with the global one.
    ScreenTextObjects.emplace_back(TakeText(text), C3DVector(0.0f, 0.0f, 0.0f), scale, color);
}

void CGraphicsObject_DebugText::AddText(const CString& text, const C2DVector& position, float scale,
                                        const CColor& color)
{
    ScreenTextObjects.emplace_back(TakeText(text), C3DVector(position.X, position.Y, 0.0f), scale, color);
}

C2DVector CGraphicsObject_DebugText::GetTextExtent(const CString& text, float scale) const
{
    if (!FontResource)
        return C2DVector(0.0f, 0.0f);
    // With a widest glyph of 8, a font size of 12 and a scale of 2, "abcd" measures 64 by 24. Line
    // breaks count as characters and the height stays that of one line.
    return C2DVector(FontResource->GetMaxWidth() * scale * static_cast<float>(text.length()),
                     FontResource->GetFontSize() * scale);
}

void CGraphicsObject_DebugText::Render(const CClientView& view, bool)
{
    // The material's depth test lets everything pass, so the order of drawing decides: projected
    // world text lands on top of screen text.
    Render(ScreenTextObjects, view);
    Render(ProjectedTextObjects, view);
}

void CGraphicsObject_DebugText::Render3D(const CClientView& view, bool)
{
    for (CTextObject& text : WorldTextObjects)
    {
        if (!text.Is3D)
            continue;
        C3DVector clip;
        view.TransformWorldToClip(clip, text.Position);
        // Perspective keeps what lies in front of the camera; an orthographic depth is a constant past the near plane.
        const bool visible = view.GetProjectionType() == 0 ? clip.Z > 0.0f
                                                           : clip.Z > view.GetNearPlane() || clip.Z > 0.0f;
        // The new entry has Is3D false, so Render takes its position as already projected. The
        // string is moved, not copied; entries that fail the test keep theirs for Recycle.
        if (visible)
            ProjectedTextObjects.emplace_back(std::move(text.Text), clip, text.ScaleX, text.Color);
    }
    Recycle(WorldTextObjects);
}

namespace
{
float GlobalTextScale()
{
    const CGameFramework* game = CGameFramework::Game.Get();
    // A missing game, or a scale that is zero, negative or not a number, gives 1, so automatic
    // lines never shrink to nothing.
    return game && game->GlobalTextScale > 0.0f ? game->GlobalTextScale : 1.0f;
}
} // namespace

void CGraphicsObject_DebugText::Render(std::vector<CTextObject>& texts, const CClientView& view)
{
    CResourceObject_Material* material = GetMaterial(0);
    const float* rect = view.GetViewportRect();
    const float width = rect[2] - rect[0];
    const float height = rect[3] - rect[1];
    // A view of no area has no pixels to place text by.
    if (!FontResource || !material || !(width > 0.0f) || !(height > 0.0f))
    {
        // The list is emptied even though nothing was drawn, or it would grow with each frame that
        // cannot show it.
        Recycle(texts);
        return;
    }
    CClientRenderer::SetMaterial(*material);
    CVertexBuffer& buffer = Vertices;
    CClientRenderer::SetVertexBuffer(&buffer, 0, 0, -1);

    // Font pixels become fractions of the view: a widest glyph of 8 in a view 800 wide advances
    // 0.01 per character.
    const float advance = FontResource->GetMaxWidth() / width;
    const float lineHeight = FontResource->GetFontSize() / height;
    // Where the next automatic line goes. It starts again on each call, so lines stack within one
    // list.
    float autoY = 0.02f;

    for (CTextObject& text : texts)
    {
        const char* characters = text.Text.c_str();
        const unsigned int length = text.Text.length();
        buffer.Lock();
        // Six vertices per character is the upper limit. Blanks and line breaks write none, so the
        // draw calls below count glyphs rather than characters.
        buffer.Reallocate(6 * length);

        float cellWidth = advance * text.ScaleX;
        float textLineHeight = lineHeight * text.ScaleY;
        if (text.Is3D)
            view.TransformWorldToClip(text.Position, C3DVector(text.Position));
        else if (text.Position.X == 0.0f && text.Position.Y == 0.0f)
        {
            // With a font size of 12, a view 600 high and a global scale of 1, successive lines
            // start at 0.02, 0.04 and 0.06.
            text.Position = C3DVector(0.02f, autoY, 0.0f);
            text.ScaleX = text.ScaleY = GlobalTextScale();
            cellWidth = advance * text.ScaleX;
            textLineHeight = lineHeight * text.ScaleY;
            autoY += textLineHeight;
        }

        // With a shadow the quads are first written in black at the text's own alpha, and
        // recoloured after the shadow is drawn.
        const CColor firstColor = DrawShadow ? CColor(0.0f, 0.0f, 0.0f, text.Color.a) : text.Color;
        unsigned int glyphs = 0;
        unsigned int column = 0;
        unsigned int line = 0;
        for (unsigned int i = 0; i < length; ++i)
        {
            // Going through unsigned char keeps bytes above 127 positive: 0xE9 becomes 233 instead
            // of a negative value.
            const wchar_t character = static_cast<unsigned char>(characters[i]);
            if (character == L' ' || character == L'\r' || character == L'\t')
            {
                ++column;
                continue;
            }
            if (character == L'\n')
            {
                ++line;
                column = 1;
                continue;
            }
            const CBitmapFontGlyph* glyph = FontResource->GetGlyph(character);
            // Each glyph is centred in a cell of fixed width. With X 0.1 and a cell of 0.01,
            // column 2 has its centre at 0.125. A character without a glyph gets a quad of no
            // width, which shows nothing but still takes up its column.
            const float half = glyph ? 0.5f * glyph->BoxWidth / width : 0.0f;
            const float centre = text.Position.X + column * cellWidth + cellWidth / 2.0f;
            const float left = centre - half, right = centre + half;
            const float top = text.Position.Y + line * textLineHeight;
            const float bottom = text.Position.Y + (line + 1) * textLineHeight;
            C2DVector uvTopLeft, uvTopRight, uvBottomLeft, uvBottomRight;
            FontResource->GetTextureCoordinates(character, uvTopLeft, uvTopRight, uvBottomLeft, uvBottomRight, nullptr);

            // Two triangles that share the diagonal from top left to bottom right. The texture
            // coordinates below must stay in the same corner order.
            const C3DVector corners[6] = {C3DVector(left, top, 0.0f),    C3DVector(left, bottom, 0.0f),
                                          C3DVector(right, bottom, 0.0f), C3DVector(left, top, 0.0f),
                                          C3DVector(right, bottom, 0.0f), C3DVector(right, top, 0.0f)};
            const C2DVector uvs[6] = {uvTopLeft, uvBottomLeft, uvBottomRight, uvTopLeft, uvBottomRight, uvTopRight};
            for (int v = 0; v < 6; ++v)
                CGraphicsObject_Debug::WriteVertex(buffer, 6 * glyphs + v, corners[v], firstColor, uvs[v]);
            ++glyphs;
            ++column;
        }
        buffer.Unlock();
        if (glyphs == 0)
            continue;

        if (DrawShadow)
        {
            CMatrix4 offset;
            // Positions are fractions of the view, so this moves the shadow by two pixels on both
            // axes: 0.0025 across a view 800 wide.
            offset.M[3][0] = 2.0f / width;
            offset.M[3][1] = 2.0f / height;
            CClientRenderer::SetWorldMatrix(offset);
            CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleList, 0, 2 * glyphs);
            // The offset must be gone before the second draw, or the text would land exactly on
            // its shadow.
            CClientRenderer::SetWorldMatrix(CMatrix4());
            buffer.Lock();
            // The quads stay where they are; just their depth and colour change, which saves
            // laying out the text twice.
            for (unsigned int v = 0; v < 6 * glyphs; ++v)
                CGraphicsObject_Debug::SetVertexDepthAndColor(buffer, v, 0.1f, text.Color);
            buffer.Unlock();
        }
        CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleList, 0, 2 * glyphs);
    }
    // Unbinds the member buffer so that later drawing does not go on using it.
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
    Recycle(texts);
}
