#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/ResourceObject_RawTriangleMesh.h"

class CResourceObject_TriangleMesh : public CResourceObject_RawTriangleMesh
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_TriangleMesh(const CString& resourceName) : CResourceObject_RawTriangleMesh(resourceName) {}
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_TriangleMesh)
