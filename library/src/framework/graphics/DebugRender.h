#pragma once
// Debug drawing queued for the current frame.

#include "framework/core/BaseString.h"
#include "framework/math/Color.h"

#include <vector>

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
};
