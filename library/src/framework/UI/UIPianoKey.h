#pragma once
// One key of the on-screen piano: a button that carries the note it plays.

#include "framework/UI/UIButton.h"

class CUIPianoKey : public CUIButton
{
public:
    DECLARE_OBJECT_CLASS()

    CUIPianoKey() : CUIButton(CString("button")) {}

    CUIWidget* CloneWidget() const override { return new CUIPianoKey(*this); }

    int note = 60;
};

DECLARE_OBJECT_CLASS_RECORD(CUIPianoKey)
