#pragma once
// A blinking cursor after the text: shown for 0.3 s, hidden for 0.3 s.

#include "framework/UI/UITextProcessor.h"

class CUITextProcessor_AddCursor : public CUITextProcessor
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUITextProcessor_AddCursor(const CIndexedString& name) : CUITextProcessor(name) { State = 1; }

    // A long frame flips the cursor as often as the time it covers.
    void Update(float dt) override;
    CString ProcessText(const CString& text) override;
    bool IsVisible() const { return State != 0; }
    float GetBlinkTime() const { return Time; }

    static constexpr float BlinkPeriod = 0.3f;
};

DECLARE_OBJECT_CLASS_RECORD(CUITextProcessor_AddCursor)
