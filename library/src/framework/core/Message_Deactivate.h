#pragma once
// Asks the receiver to close, stop or otherwise switch itself off.

#include "framework/core/MessageBase.h"

class CMessage_Deactivate : public CMessageBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CMessage_Deactivate(const CIndexedString& name) : CMessageBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CMessage_Deactivate)
