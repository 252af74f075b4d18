#pragma once
// A physics material as read from its "pmat" file. It holds the object attributes for now; physics adds its
// surface values. It has no WriteToFile of its own: callers write it through CFileReader_PhysicsMaterial::WriteFile.

#include "framework/core/ResourceObject.h"

class CResourceObject_PhysicsMaterial : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_PhysicsMaterial(const CString& resourceName) : CResourceObject(resourceName) {}
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_PhysicsMaterial)
