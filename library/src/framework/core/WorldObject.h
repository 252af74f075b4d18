/*
 * Adds a class record and hands the name on; transform, components, update and XML form come from
 * the base.
 */
#pragma once
// The plain concrete world object.

#include "framework/core/WorldObjectBase.h"

class CWorldObject : public CWorldObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CWorldObject(const CIndexedString& name) : CWorldObjectBase(name) {}
    ~CWorldObject() override = default;
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObject)
