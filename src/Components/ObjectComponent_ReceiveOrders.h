#pragma once
// A marker without behaviour: objects that take orders carry it, and scripts and code find them by its class.

#include "framework/core/ObjectComponentBase.h"

class CObjectComponent_ReceiveOrders : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_ReceiveOrders(const CIndexedString& name) : CObjectComponentBase(name) {}
    ~CObjectComponent_ReceiveOrders() override = default;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_ReceiveOrders)
