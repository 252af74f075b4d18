#pragma once
// Second base of the animation nodes that read a world object (its speed, its physics mode): the object is set by
// whoever owns the tree (a skeletal-mesh component sets its owner) and may go away at any time.

#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"

class CAnimationSource_WorldObjectReader
{
public:
    virtual ~CAnimationSource_WorldObjectReader() = default;

    void SetWorldObject(CWorldObjectBase* object) { WorldObject = object; }
    // Null once the object is gone.
    CWorldObjectBase* GetWorldObject() const { return WorldObject.Get(); }

private:
    CWeakPointer<CWorldObjectBase> WorldObject;
};
