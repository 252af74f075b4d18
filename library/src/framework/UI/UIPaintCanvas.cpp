/*
 * Turns pointer events into paint on a texture shown through the widget's own material. OnResize
 * makes both, and until it has run the mouse handlers only keep stroke state. Update copies the
 * colour property into BrushColor, which the strokes of all pointers share. A press resets its
 * stroke, drags collect points and fill a curved outline from three of them at a time, and the
 * release ends the stroke, filling a dot if no drag came. Points are stored in texture
 * coordinates, so drag lengths are measured in texels.
 */
#include "framework/UI/UIPaintCanvas.h"

#include "framework/core/Property.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/2DVectorGraphicsPath.h"
#include "framework/graphics/ResourceObject_DynamicTexture.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/math/RandomFraction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIPaintCanvas, &Class_CUIWidget, return new CUIPaintCanvas(CString("unnamed"));)

namespace
{
// Brush width in widget units at rest; a fast stroke narrows to half of it.
const float BrushWidth = 10.0f;
// A canvas texture side never exceeds this, whatever extent the widget is given.
const unsigned int MaxTextureSide = 4096;

// Rounds up to a power of two, at most MaxTextureSide: 300 gives 512 and 5000 gives 4096. The
// fraction is cut first, so 256.7 gives 256.
unsigned int TextureSideFor(float extent)
{
    // The negated comparison also catches NaN.
    if (!(extent >= 1.0f))
        return 1;
    // The limit is tested before the cast, since converting a float too large for unsigned int is
    // undefined.
    const unsigned int wanted =
        extent >= static_cast<float>(MaxTextureSide) ? MaxTextureSide : static_cast<unsigned int>(extent);
    unsigned int side = 1;
    while (side < wanted)
        side *= 2;
    return side;
}

float RandomChannel()
{
    return ::RandomFraction();
}

CProperty* FindColorProperty(CGameFramework& game, const CString& path)
{
    return game.GetGameProperties().GetProperty(path, PropertyType_Vector);
}
} // namespace

CUIPaintCanvas::CUIPaintCanvas(const CString& name) : CUIWidget(name)
{
    Draggable = true;
    ReceivesInput = true;
}

CUIPaintCanvas::~CUIPaintCanvas()
{
    Texture = nullptr;
}

CUIPaintCanvas::CUIPaintCanvas(const CUIPaintCanvas& other)
    : CUIWidget(other), ColorPropertyPath(other.ColorPropertyPath), BrushColor(other.BrushColor)
{
}

void CUIPaintCanvas::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidget::WriteToXML(element, full);
    element.setAttribute("color_property", ColorPropertyPath);
}

void CUIPaintCanvas::ReadFromXML(const CXmlElement& element)
{
    CUIWidget::ReadFromXML(element);
    ColorPropertyPath = element.getStringAttribute("color_property", CString::EmptyString);
    // Cleared before the lookup, so that a second read without a game keeps no pointer from the
    // earlier path.
    ColorProperty = nullptr;
    ColorPropertyGame = nullptr;
    if (CGameFramework* game = CGameFramework::Game.Get())
    {
        ColorProperty = FindColorProperty(*game, ColorPropertyPath);
        ColorPropertyGame = game;
    }
}

void CUIPaintCanvas::Update(float dt)
{
    CGameFramework* game = CGameFramework::Game.Get();
    // A property found in another game is dropped, so that the lookup below runs again in the
    // current one.
    if (ColorProperty && ColorPropertyGame.Get() != game)
        ColorProperty = nullptr;
    // While the path yields no vector, ColorProperty stays null and this lookup is repeated at
    // each update.
    if (!ColorProperty && !ColorPropertyPath.empty() && game)
    {
        ColorProperty = FindColorProperty(*game, ColorPropertyPath);
        if (!ColorProperty)
            ColorProperty = game->GetGameProperties().SetProperty(ColorPropertyPath, CProperty_Vector(C3DVector()));
        // A path holding another kind keeps it: that is no colour.
        if (ColorProperty && ColorProperty->GetType() != PropertyType_Vector)
            ColorProperty = nullptr;
        ColorPropertyGame = game;
    }
    if (ColorProperty)
    {
        const C3DVector& value = static_cast<CProperty_Vector*>(ColorProperty)->GetValue();
        BrushColor = CColor(value.X, value.Y, value.Z, 1.0f);
    }
    CUIWidget::Update(dt);
}

void CUIPaintCanvas::OnResize()
{
    CUIWidget::OnResize();
    const C2DVector extent = GetExtent();
    if (Texture && extent.X == TextureExtent.X && extent.Y == TextureExtent.Y)
        return;
    TextureExtent = extent;
    // An extent of 300 by 200 gives a 512 by 256 texture; GetScale makes up for the difference on
    // each axis.
    const unsigned int width = TextureSideFor(extent.X);
    const unsigned int height = TextureSideFor(extent.Y);

    Texture = new CResourceObject_DynamicTexture(CString("PaintCanvas"));
    Texture->Resize(width, height, 4);
    Texture->SetCanvasSize(static_cast<float>(width), static_cast<float>(height));
    Texture->ResetImage(GetColor());
    Texture->Invalidate();

    auto* material = new CResourceObject_Material(Class_CResourceObject_Material.GetUniqueObjectName());
    CResourceObject* shader = CResourceObject::ResourceManager.GetResource(
        CFile("resources/shaders/default_unlit_fogoff.shd"), Class_CResourceObject_Shader, false);
    material->SetShaderResource(dynamic_cast<CResourceObject_Shader*>(shader), 0);
    material->EnableAlphaBlend(true, 0);
    material->SetTexture(Texture.Get(), 0, 0);
    material->SetFilterMode(FILTER_Linear, FILTER_Disabled, FILTER_Linear, 0, 0);
    SetMaterial(material);
}

const CUIPaintCanvas::CStroke* CUIPaintCanvas::GetStroke(int pointer) const
{
    return pointer >= 0 && pointer < NumStrokes ? &Strokes[pointer] : nullptr;
}

CUIPaintCanvas::CStroke* CUIPaintCanvas::StrokeOf(const CUIMouseEvent& event)
{
    return event.PointerIndex >= 0 && event.PointerIndex < NumStrokes ? &Strokes[event.PointerIndex] : nullptr;
}

bool CUIPaintCanvas::GetScale(C2DVector& scale) const
{
    const C2DVector extent = GetExtent();
    if (!Texture || !(extent.X > 0.0f) || !(extent.Y > 0.0f))
        return false;
    scale = C2DVector(static_cast<float>(Texture->GetWidth()) / extent.X,
                      static_cast<float>(Texture->GetHeight()) / extent.Y);
    // A tiny positive extent can still overflow the division to infinity.
    return std::isfinite(scale.X) && std::isfinite(scale.Y);
}

// Takes the position relative to the widget, then scales it: 150 units from the left edge at scale
// 512 / 300 is texel 256.
C2DVector CUIPaintCanvas::ToTexture(const CUIMouseEvent& event, const C2DVector& scale) const
{
    const C2DVector origin = GetScreenRelativePosition();
    return C2DVector(scale.X * (event.Position.X - origin.X), scale.Y * (event.Position.Y - origin.Y));
}

// Uses Texture unchecked, so call it only after GetScale has returned true.
void CUIPaintCanvas::PrepareBrush()
{
    Texture->LineSettings.SetSolidColor(BrushColor);
    Texture->FillSettings.SetSolidColor(BrushColor);
    Texture->LineSettings.StrokeWidth = 1.0f;
    Texture->LineSettings.SetSolidColor(CColor(1.0f, 1.0f, 1.0f, 1.0f));
}

bool CUIPaintCanvas::OnMouseDown(const CUIMouseEvent& event)
{
    CStroke* stroke = StrokeOf(event);
    if (!stroke)
        return true;
    stroke->Down = true;
    if (!ColorProperty || static_cast<CProperty_Vector*>(ColorProperty)->GetValue().X < 0.0f)
    {
        const float red = RandomChannel();
        const float green = RandomChannel();
        const float blue = RandomChannel();
        BrushColor = CColor(red, green, blue, 1.0f);
    }
    // Zero lets the first segment start as a point, since the side offsets at its start are
    // multiplied by this factor.
    stroke->WidthFactor = 0.0f;
    stroke->Dragged = false;
    stroke->Width = BrushWidth;
    return true;
}

bool CUIPaintCanvas::OnMouseUp(const CUIMouseEvent& event)
{
    CStroke* stroke = StrokeOf(event);
    if (!stroke)
        return true;
    stroke->Down = false;
    // Without these resets the next stroke of this pointer would be joined to the end of this one.
    stroke->HasPrevious = false;
    stroke->HasEarlier = false;
    stroke->HasDirection = false;
    C2DVector scale;
    if (stroke->Dragged || !GetScale(scale))
        return true;
    // A tap: one dot.
    PrepareBrush();
    Texture->FillCircle(ToTexture(event, scale), scale.X * BrushWidth);
    Texture->Refresh();
    return true;
}

bool CUIPaintCanvas::OnMouseDrag(const CUIMouseEvent& event)
{
    CStroke* stroke = StrokeOf(event);
    if (!stroke || !stroke->Down)
        return true;
    // Set even when nothing can be painted, so that the release adds no dot after a drag.
    stroke->Dragged = true;
    C2DVector scale;
    if (!GetScale(scale))
        return true;
    const C2DVector point = ToTexture(event, scale);

    // Painting takes three points, and the last of them opens the next segment: drags p1 to p5
    // paint p1-p2-p3, then p3-p4-p5.
    if (stroke->HasPrevious && stroke->HasEarlier)
    {
        const C2DVector& previous = stroke->Previous;
        const C2DVector move = point - previous;
        const float length = std::sqrt(move.X * move.X + move.Y * move.Y);
        // A shorter move leaves both stored points unchanged, so slow moves add up until they
        // count. This also keeps zero out of the division below.
        if (!(length > 0.75f))
            return true;
        const C2DVector u = move * (1.0f / length);
        const C2DVector n(u.Y, -u.X);
        // Longer moves thin the brush: at scale 1 a move of 20 gives 10 - 2 = 8, and from 50 on it
        // stays at 5.
        const float w = BrushWidth * scale.X - std::min(0.5f * BrushWidth * scale.X, length / 10.0f);
        if (!stroke->HasDirection)
        {
            stroke->Normal = n;
            stroke->Direction = u;
        }
        // These references alias the stroke's fields, so the fields may change only after the path
        // is built.
        const C2DVector& N = stroke->Normal;
        const C2DVector& D = stroke->Direction;
        const float W = stroke->Width;
        const float K = stroke->WidthFactor;
        const C2DVector& P0 = stroke->Earlier;
        // Mean normal and mean width of the segment's two ends, for the control points beside the
        // previous point.
        const C2DVector M((u.Y + N.X) / 2.0f, (-u.X + N.Y) / 2.0f);
        const float w2 = (w + W * K) / 2.0f;

        // The segment from the earlier point through the previous one to this one, closed around the brush.
        C2DVectorGraphicsPath path;
        // Each curve takes a control point, then an end point. The outline runs from behind P0
        // along one side, round the tip at the new point and back along the other side.
        path.StartPath(P0 - W * D);
        path.QuadraticTo(P0 - K * W * N - W * D, P0 - K * W * N);
        path.QuadraticTo(previous - w2 * M + (length / 4.0f) * D, point - w * n);
        path.QuadraticTo(point - w * n + w * u, point + w * u);
        path.QuadraticTo(point + w * n + w * u, point + w * n);
        path.QuadraticTo(previous + w2 * M + (length / 4.0f) * D, P0 + K * W * N);
        path.QuadraticTo(P0 + K * W * N - W * D, P0 - W * D);
        path.EndPath();

        PrepareBrush();
        Texture->FillPath(C2DVector(0.0f, 0.0f), path);
        Texture->Refresh();

        // The next segment's P0 is this point, and with factor 1 its sides begin at point - w * n
        // and point + w * n, exactly where these ended.
        stroke->Normal = n;
        stroke->Direction = u;
        stroke->HasDirection = true;
        stroke->Width = w;
        stroke->WidthFactor = 1.0f;
        // Makes HasEarlier false below, so the next drag only stores its point and the one after
        // it can paint.
        stroke->HasPrevious = false;
    }
    stroke->HasEarlier = stroke->HasPrevious;
    stroke->HasPrevious = true;
    stroke->Earlier = stroke->Previous;
    stroke->Previous = point;
    return true;
}
