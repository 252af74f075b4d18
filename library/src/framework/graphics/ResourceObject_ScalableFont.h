#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/ResourceObject_FontBase.h"

class CResourceObject_ScalableFont : public CResourceObject_FontBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_ScalableFont(const CString& resourceName) : CResourceObject_FontBase(resourceName) {}
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_ScalableFont)
