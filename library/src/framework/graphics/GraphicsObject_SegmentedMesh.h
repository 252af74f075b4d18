#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/GraphicsObject_Mesh.h"

class CGraphicsObject_SegmentedMesh : public CGraphicsObject_Mesh
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_SegmentedMesh(const CIndexedString& name) : CGraphicsObject_Mesh(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_SegmentedMesh)
