#pragma once
// Base of the processors that rewrite a text widget's shown text, in the widget's chain, one after another.

#include "framework/core/ObjectBase.h"

class CUITextProcessor : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUITextProcessor(const CIndexedString& name) : CObjectBase(name) {}

    virtual void Update(float) {}
    // The text as the next processor (or the layout) gets it.
    virtual CString ProcessText(const CString& text) = 0;

    // Made by code rather than read, so the widget does not write it.
    bool NotSaved = false;

protected:
    float Time = 0.0f;
    // Whatever the subclass keeps in one byte.
    unsigned char State = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CUITextProcessor)
