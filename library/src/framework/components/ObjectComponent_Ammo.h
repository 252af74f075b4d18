#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/core/ObjectComponentBase.h"

class CObjectComponent_Ammo : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Ammo(const CIndexedString& name) : CObjectComponentBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Ammo)
