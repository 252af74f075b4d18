#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/components/ObjectComponent_GraphicShape.h"

class CObjectComponent_BlobShadow2 : public CObjectComponent_GraphicShape
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_BlobShadow2(const CIndexedString& name) : CObjectComponent_GraphicShape(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_BlobShadow2)
