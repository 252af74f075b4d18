/*
 * Records drawing commands in one list and builds every larger shape from the same few primitives.
 * Rectangles and ellipses go through the public commands, while text copies ready glyph outlines
 * in through AddSubPath. No geometry is flattened or checked here: a curve or arc keeps its
 * parameters, and its start is simply the point of the command before it, so the order of calls is
 * the shape.
 */
#include "framework/graphics/2DVectorGraphicsPath.h"

#include "framework/graphics/ResourceObject_ScalableFont.h"

// The returned reference lets the caller fill in the extra values of curves and arcs. It stays
// valid as the path grows, because a std::list never moves its elements.
C2DVectorGraphicsPath::CPathPoint& C2DVectorGraphicsPath::Append(int type, C2DVector const& point)
{
    Points.emplace_back();
    CPathPoint& added = Points.back();
    added.Type = type;
    added.Point = point;
    return added;
}

void C2DVectorGraphicsPath::StartPath(C2DVector const& point)
{
    Append(PT_StartPath, point);
}

void C2DVectorGraphicsPath::MoveTo(C2DVector const& point)
{
    Append(PT_MoveTo, point);
}

void C2DVectorGraphicsPath::LineTo(C2DVector const& point)
{
    Append(PT_LineTo, point);
}

void C2DVectorGraphicsPath::QuadraticTo(C2DVector const& point, C2DVector const& control)
{
    Append(PT_QuadraticTo, point).ControlPoint1 = control;
}

void C2DVectorGraphicsPath::CubicTo(C2DVector const& point, C2DVector const& control1, C2DVector const& control2)
{
    CPathPoint& added = Append(PT_CubicTo, point);
    added.ControlPoint1 = control1;
    added.ControlPoint2 = control2;
}

void C2DVectorGraphicsPath::ArcTo(C2DVector const& point, C2DVector const& radius, float angle, bool largeArc,
                                  bool sweep)
{
    CPathPoint& added = Append(PT_ArcTo, point);
    added.ControlPoint1 = radius;
    added.ArcAngle = angle;
    added.LargeArcFlag = largeArc;
    added.SweepFlag = sweep;
}

void C2DVectorGraphicsPath::EndPath()
{
    Append(PT_EndPath, C2DVector());
}

void C2DVectorGraphicsPath::AddRectangle(C2DVector const& corner, float width, float height)
{
    StartPath(corner);
    LineTo(corner + C2DVector(width, 0.0f));
    LineTo(corner + C2DVector(width, height));
    LineTo(corner + C2DVector(0.0f, height));
    LineTo(corner);
    EndPath();
}

void C2DVectorGraphicsPath::AddCircle(C2DVector const& center, float radius)
{
    AddEllipse(center, radius, radius);
}

// Two half arcs are needed because an SVG arc that ends where it starts draws nothing. With centre
// (0,0) and radii 2 and 1 the path runs from (2,0) to (-2,0) and back; equal sweep flags make the
// second half take the opposite side.
void C2DVectorGraphicsPath::AddEllipse(C2DVector const& center, float radiusX, float radiusY)
{
    const C2DVector radius(radiusX, radiusY);
    StartPath(center + C2DVector(radiusX, 0.0f));
    ArcTo(center + C2DVector(-radiusX, 0.0f), radius, 0.0f, true, false);
    ArcTo(center + C2DVector(radiusX, 0.0f), radius, 0.0f, true, false);
    EndPath();
}

void C2DVectorGraphicsPath::AddSubPath(C2DVector const& offset, C2DVectorGraphicsPath const& source,
                                       C2DVector const& scale)
{
    // Copied first: the source may be this path.
    std::list<CPathPoint> copied(source.Points);
    for (CPathPoint& point : copied)
    {
        // Scaling comes before the move, so offset is in the units of this path and not of the
        // source.
        point.Point = point.Point * scale + offset;
        if (point.Type == PT_QuadraticTo || point.Type == PT_CubicTo)
            point.ControlPoint1 = point.ControlPoint1 * scale + offset;
        if (point.Type == PT_CubicTo)
            point.ControlPoint2 = point.ControlPoint2 * scale + offset;
    }
    // Splicing moves the list nodes over without a second copy and leaves the temporary empty.
    Points.splice(Points.end(), copied);
}

void C2DVectorGraphicsPath::AddText(C2DVector const& position, CBaseString<char, wchar_t> const& text,
                                    CResourceObject_ScalableFont const& font, float size)
{
    if (text.empty() || !font.CheckOutlinesUsable(false))
        return;
    // Glyph metrics are in units of the font's own size. Drawing at 16 from a font of size 64
    // gives 0.25, so an advance of 40 moves the pen by 10.
    const float scale = size / font.GetFontSize();
    float penX = position.X;
    for (unsigned int i = 0; i < text.length(); ++i)
    {
        // Signed bytes: 128-255 become negative codes, which map to glyph 0.
        const wchar_t character = static_cast<wchar_t>(static_cast<signed char>(text[i]));
        const CScalableGlyph* glyph = font.GetGlyph(character);
        // The negative y scale turns the outline over about the baseline: at scale 0.5 an outline
        // point (10,20) lands 5 right of the offset and 10 less than position.Y. A glyph without
        // an outline adds no commands but still advances the pen below.
        if (!glyph->Outline.IsEmpty())
            AddSubPath(C2DVector(penX + glyph->LeftSideBearing * scale, position.Y), glyph->Outline,
                       C2DVector(scale, -scale));
        penX += glyph->AdvanceWidth * scale;
    }
}

void C2DVectorGraphicsPath::GetDataAsString(CBaseString<char, wchar_t>& out) const
{
    // The whole path becomes one line, with the break after the last command; an empty path adds
    // just the break.
    for (const CPathPoint& point : Points)
        out += CBaseString<char, wchar_t>::Printf("(%.3f,%.3f)", static_cast<double>(point.Point.X),
                                                  static_cast<double>(point.Point.Y));
    out += "\n";
}
