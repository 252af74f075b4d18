#pragma once
// Debug drawing queued for the current frame: text on the default text queue, lines and splines on a debug drawable
// (the default one when none is given).

#include "framework/core/BaseString.h"
#include "framework/math/Color.h"
#include "framework/math/Spline.h"
#include "framework/math/Vector.h"

#include <vector>

class CGraphicsObject_Debug;
class CGraphicsObject_DebugText;

class CDebugRender
{
public:
    struct CTextLine
    {
        CString Text;
        CColor Color;
    };

    // Queues one line of text for this frame on the given text drawable, or on the default one when null.
    static void DrawText(const CString& text, const CColor& color, CGraphicsObject_DebugText* target);
    // The lines queued on the default text drawable since the last clear.
    static const std::vector<CTextLine>& GetDefaultTextLines();
    // Called once the frame's text has been drawn.
    static void ClearDefaultTextLines();

    static void DrawLine(const C3DVector& start, const C3DVector& end, const CColor& startColor, const CColor& endColor,
                         bool depthTest, CGraphicsObject_Debug* target);
    static void DrawLine(const C3DVector& start, const C3DVector& end, const CColor& color, bool depthTest,
                         CGraphicsObject_Debug* target);
    // Every segment as a chain of lines between points at parameter steps of step (clamped to 0.000001 .. 1).
    static void DrawSpline(const CSplineBase<C3DVector>& spline, float step, const CColor& color, bool depthTest,
                           CGraphicsObject_Debug* target);

    // Used when a line call names no drawable; with none set such calls draw nothing.
    static CGraphicsObject_Debug* DefaultDebugRenderer;
};
