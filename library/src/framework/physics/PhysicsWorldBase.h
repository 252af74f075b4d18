#pragma once
// The collision world of one game world: the physics elements in it and the queries over them.

#include "framework/core/ObjectBase.h"

class CPhysicsElementBase;
class CPhysicsRayBase;
template <typename T> class CSpatialSearchResults;

class CPhysicsWorldBase : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CPhysicsWorldBase(const CIndexedString& name) : CObjectBase(name) {}

    virtual bool AddElement(CPhysicsElementBase& element) = 0;
    virtual bool RemoveElement(CPhysicsElementBase& element) = 0;
    // Follows the element's new bounds.
    virtual bool UpdateElement(CPhysicsElementBase& element) = 0;
    // Appends every element the ray hits, nearest first; whether the results hold any entry.
    virtual bool RayCast(CPhysicsRayBase& ray, CSpatialSearchResults<CPhysicsElementBase>& results) const = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CPhysicsWorldBase)
