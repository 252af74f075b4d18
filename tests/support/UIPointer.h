#pragma once
// A left-button press or move of a pointer at a point on the screen, in UI units.

#include "framework/UI/UIWidgetComponent.h"

inline CUIMouseEvent At(float x, float y, int pointer = 0)
{
    return CUIMouseEvent(C2DVector(x, y), C2DVector(), CInputEvent(nullptr, EGameInputControl_Key_Mouse1_Left),
                         pointer);
}
