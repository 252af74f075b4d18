#include "framework/graphics/DebugRender.h"

#include "framework/graphics/GraphicsObject_Debug.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
// Nothing draws the default text yet, so the queue is bounded rather than left to grow frame after frame.
const size_t MaxDefaultTextLines = 256;

std::vector<CDebugRender::CTextLine>& DefaultTextLines()
{
    static std::vector<CDebugRender::CTextLine> lines;
    return lines;
}
} // namespace

void CDebugRender::DrawText(const CString& text, const CColor& color, CGraphicsObject_DebugText*)
{
    std::vector<CTextLine>& lines = DefaultTextLines();
    if (lines.size() >= MaxDefaultTextLines)
        lines.erase(lines.begin());
    lines.push_back(CTextLine{text, color});
}

const std::vector<CDebugRender::CTextLine>& CDebugRender::GetDefaultTextLines()
{
    return DefaultTextLines();
}

void CDebugRender::ClearDefaultTextLines()
{
    DefaultTextLines().clear();
}

CGraphicsObject_Debug* CDebugRender::DefaultDebugRenderer = nullptr;

void CDebugRender::DrawLine(const C3DVector& start, const C3DVector& end, const CColor& startColor,
                            const CColor& endColor, bool, CGraphicsObject_Debug* target)
{
    if (!target)
        target = DefaultDebugRenderer;
    if (target)
        target->DrawLine(CGraphicsObject_Debug::CDebugVertex(start, C2DVector(0.0f, 0.0f), startColor),
                         CGraphicsObject_Debug::CDebugVertex(end, C2DVector(0.0f, 0.0f), endColor), nullptr, false);
}

void CDebugRender::DrawLine(const C3DVector& start, const C3DVector& end, const CColor& color, bool depthTest,
                            CGraphicsObject_Debug* target)
{
    DrawLine(start, end, color, color, depthTest, target);
}

void CDebugRender::DrawSpline(const CSplineBase<C3DVector>& spline, float step, const CColor& color, bool depthTest,
                              CGraphicsObject_Debug* target)
{
    // Written so that NaN takes the smallest step.
    step = step >= 0.000001f ? std::min(step, 1.0f) : 0.000001f;
    const unsigned int count = spline.GetNumPoints();
    for (unsigned int segment = 0; segment + 1 < count; ++segment)
    {
        C3DVector previous, tangent;
        if (!spline.Evaluate(0.0f, segment, previous, tangent))
            continue;
        const unsigned int steps = static_cast<unsigned int>(std::ceil(1.0f / step));
        for (unsigned int i = 1; i <= steps; ++i)
        {
            C3DVector point;
            if (!spline.Evaluate(std::min(1.0f, static_cast<float>(i) * step), segment, point, tangent))
                break;
            DrawLine(previous, point, color, depthTest, target);
            previous = point;
        }
    }
}
