#pragma once
// Asks the receiver to open, start or otherwise switch itself on.

#include "framework/core/MessageBase.h"

class CMessage_Activate : public CMessageBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CMessage_Activate(const CIndexedString& name) : CMessageBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CMessage_Activate)
