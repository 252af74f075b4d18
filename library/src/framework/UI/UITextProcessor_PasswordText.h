#pragma once
// Shows every character of the text as the mask character.

#include "framework/UI/UITextProcessor.h"

class CUITextProcessor_PasswordText : public CUITextProcessor
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUITextProcessor_PasswordText(const CIndexedString& name) : CUITextProcessor(name) { State = '*'; }

    CString ProcessText(const CString& text) override;
    char GetMaskCharacter() const { return static_cast<char>(State); }
};

DECLARE_OBJECT_CLASS_RECORD(CUITextProcessor_PasswordText)
