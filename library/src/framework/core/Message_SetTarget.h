#pragma once
// Tells the receiver whom to go after.

#include "framework/core/MessageBase.h"
#include "framework/core/WorldObjectBase.h"

class CMessage_SetTarget : public CMessageBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CMessage_SetTarget(const CIndexedString& name) : CMessageBase(name) {}

    // The object the receiver should go after.
    CSmartPointer<CWorldObjectBase> Target;
};

DECLARE_OBJECT_CLASS_RECORD(CMessage_SetTarget)
