#pragma once
// A game message received over the network for one world object, handed to its HandleMessage.

#include "framework/core/MessageBase.h"

class CMessage_Network : public CMessageBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CMessage_Network(const CIndexedString& name) : CMessageBase(name) {}

    // The received bytes, header first; not owned, and valid only during the HandleMessage call that delivers them.
    const unsigned char* Data = nullptr;
    unsigned int Size = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CMessage_Network)
