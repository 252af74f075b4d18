#pragma once
// Physics data for the receiver; nothing sets or reads the data yet, so it carries none beyond the base.

#include "framework/core/MessageBase.h"

class CMessage_SetPhysicsData : public CMessageBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CMessage_SetPhysicsData(const CIndexedString& name) : CMessageBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CMessage_SetPhysicsData)
