#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/GraphicsObjectBase.h"

class CGraphicsObject_SkeletalMesh : public CGraphicsObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_SkeletalMesh(const CIndexedString& name) : CGraphicsObjectBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_SkeletalMesh)
