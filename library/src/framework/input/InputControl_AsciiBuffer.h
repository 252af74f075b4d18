#pragma once
// The text typed since the previous poll.

#include "framework/input/InputControlBase.h"

class CInputControl_AsciiBuffer : public CInputControlBase
{
public:
    explicit CInputControl_AsciiBuffer(const CString& name) : CInputControlBase(name) {}

    CString Text;
};
