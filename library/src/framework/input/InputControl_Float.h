/*
 * Value is public for direct writing; Reset sets it to 0, not to the constructor's value.
 */
#pragma once
// An axis control: tilt, cursor positions.

#include "framework/input/InputControlBase.h"

class CInputControl_Float : public CInputControlBase
{
public:
    explicit CInputControl_Float(const CString& name, float value = 0.0f) : CInputControlBase(name), Value(value) {}

    void Reset() override { Value = 0.0f; }

    float Value;
};
