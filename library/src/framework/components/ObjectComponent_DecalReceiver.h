#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/components/ObjectComponent_SkeletalMesh.h"

class CObjectComponent_DecalReceiver : public CObjectComponent_SkeletalMesh
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_DecalReceiver(const CIndexedString& name) : CObjectComponent_SkeletalMesh(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_DecalReceiver)
