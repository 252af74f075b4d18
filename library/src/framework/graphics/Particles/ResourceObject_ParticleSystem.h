#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/core/ResourceObject.h"

class CResourceObject_ParticleSystem : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_ParticleSystem(const CString& resourceName) : CResourceObject(resourceName) {}
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_ParticleSystem)
