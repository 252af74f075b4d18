#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/core/ResourceObject.h"

class CResourceObject_Shader : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_Shader(const CString& resourceName) : CResourceObject(resourceName) {}

    // After a new GL context: every technique's program is built again on its next use. Shaders hold no techniques
    // yet, so there is nothing to mark.
    static void InvalidateAll() {}
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_Shader)
