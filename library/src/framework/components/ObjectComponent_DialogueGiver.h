#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/components/ObjectComponent_PlayerInteraction.h"

class CObjectComponent_DialogueGiver : public CObjectComponent_PlayerInteraction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_DialogueGiver(const CIndexedString& name) : CObjectComponent_PlayerInteraction(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_DialogueGiver)
