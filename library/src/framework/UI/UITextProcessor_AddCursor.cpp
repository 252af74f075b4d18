#include "framework/UI/UITextProcessor_AddCursor.h"

#include <cmath>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUITextProcessor_AddCursor, &Class_CUITextProcessor,
                                       return new CUITextProcessor_AddCursor(Class_CObjectBase.GetUniqueObjectName());)

void CUITextProcessor_AddCursor::Update(float dt)
{
    Time += dt;
    if (!std::isfinite(Time) || Time < 0.0f)
        Time = 0.0f;
    // Whole blinks (an even number of flips) of a very long pause go at once, so the loop below stays short.
    const float blink = 2.0f * BlinkPeriod;
    if (Time > 64.0f * blink)
        Time -= std::floor(Time / blink) * blink;
    while (Time > BlinkPeriod)
    {
        Time -= BlinkPeriod;
        State = State ? 0 : 1;
    }
}

CString CUITextProcessor_AddCursor::ProcessText(const CString& text)
{
    if (!IsVisible())
        return text;
    CString shown(text);
    shown += '_';
    return shown;
}
