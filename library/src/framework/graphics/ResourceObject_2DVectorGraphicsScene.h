#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/core/ResourceObject.h"

class CResourceObject_2DVectorGraphicsScene : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_2DVectorGraphicsScene(const CString& resourceName) : CResourceObject(resourceName) {}
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_2DVectorGraphicsScene)
