#pragma once
// An order whose meaning the receiving script decides.

#include "framework/core/MessageBase.h"

class CMessage_Order : public CMessageBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CMessage_Order(const CIndexedString& name) : CMessageBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CMessage_Order)
