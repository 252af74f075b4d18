#include "framework/graphics/DebugRender.h"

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
