#pragma once
// An outline for 2D vector drawing: sub-paths of lines, quadratic and cubic curves and elliptical arcs, in whatever
// space its owner uses (font units for glyphs, canvas units for drawing). Commands are appended in drawing order.

#include "framework/core/BaseString.h"
#include "framework/math/Vector.h"

#include <list>

class CResourceObject_ScalableFont;

class C2DVectorGraphicsPath
{
public:
    enum EPointType
    {
        PT_StartPath = 0,
        PT_MoveTo = 1,
        PT_LineTo = 2,
        PT_QuadraticTo = 3,
        PT_CubicTo = 4,
        PT_ArcTo = 5,
        PT_EndPath = 6,
    };

    // One command; values the command does not use stay zero.
    class CPathPoint
    {
    public:
        C2DVector Point;
        // Quadratic control point, first cubic control point, or the radii of an arc.
        C2DVector ControlPoint1;
        C2DVector ControlPoint2;
        float ArcAngle = 0.0f;
        bool LargeArcFlag = false;
        bool SweepFlag = false;
        int Type = PT_StartPath;
    };

    void StartPath(C2DVector const& point);
    void MoveTo(C2DVector const& point);
    void LineTo(C2DVector const& point);
    void QuadraticTo(C2DVector const& point, C2DVector const& control);
    void CubicTo(C2DVector const& point, C2DVector const& control1, C2DVector const& control2);
    // An SVG-style elliptical arc from the previous point to point.
    void ArcTo(C2DVector const& point, C2DVector const& radius, float angle, bool largeArc, bool sweep);
    // Closes the current sub-path.
    void EndPath();

    void AddRectangle(C2DVector const& corner, float width, float height);
    void AddCircle(C2DVector const& center, float radius);
    void AddEllipse(C2DVector const& center, float radiusX, float radiusY);
    // Appends a copy of source with every point and control point scaled by scale, then moved by offset; arc radii,
    // angles and flags are copied as they are.
    void AddSubPath(C2DVector const& offset, C2DVectorGraphicsPath const& source, C2DVector const& scale);
    // The glyph outlines of text (one glyph per byte) with the baseline at position.y, size in drawing units.
    void AddText(C2DVector const& position, CBaseString<char, wchar_t> const& text,
                 CResourceObject_ScalableFont const& font, float size);

    // Appends "(x,y)" with three decimals and a line break for every command's point.
    void GetDataAsString(CBaseString<char, wchar_t>& out) const;

    const std::list<CPathPoint>& GetPoints() const { return Points; }
    bool IsEmpty() const { return Points.empty(); }

private:
    CPathPoint& Append(int type, C2DVector const& point);

    std::list<CPathPoint> Points;
};
