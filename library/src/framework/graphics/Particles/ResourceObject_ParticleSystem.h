#pragma once
// A particle system as read from and written to its "ptx" file. It holds the object attributes for now; its emitter
// definitions come with the particle runtime.

#include "framework/core/ResourceObject.h"

class CResourceObject_ParticleSystem : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_ParticleSystem(const CString& resourceName) : CResourceObject(resourceName) {}

    // Through the particle system reader's writer.
    bool WriteToFile(const CFile& file) const override;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_ParticleSystem)
