#pragma once
// A terrain material, read from and written to its own "tmat" file. It holds the object attributes for now; the
// terrain adds its layers.

#include "framework/core/ResourceObject.h"

class CResourceObject_TerrainMaterial : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_TerrainMaterial(const CString& resourceName) : CResourceObject(resourceName) {}

    // Through the terrain material reader's writer.
    bool WriteToFile(const CFile& file) const override;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_TerrainMaterial)
