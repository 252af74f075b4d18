#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/GraphicsObject_SkeletalMesh.h"

class CGraphicsObject_SegmentedMesh : public CGraphicsObject_SkeletalMesh
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_SegmentedMesh(const CIndexedString& name) : CGraphicsObject_SkeletalMesh(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_SegmentedMesh)
