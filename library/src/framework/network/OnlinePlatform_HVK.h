#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/network/OnlinePlatform.h"

class COnlinePlatform_HVK : public COnlinePlatform
{
public:
    DECLARE_OBJECT_CLASS()

    explicit COnlinePlatform_HVK(const CIndexedString& name) : COnlinePlatform(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(COnlinePlatform_HVK)
