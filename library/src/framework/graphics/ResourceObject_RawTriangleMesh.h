#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/core/ResourceObject.h"

class CResourceObject_RawTriangleMesh : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_RawTriangleMesh(const CString& resourceName) : CResourceObject(resourceName) {}
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_RawTriangleMesh)
