#pragma once
// The collision world over a 20 by 20 grid of the X-Y plane, centred on the origin.

#include "framework/physics/PhysicsWorldBase.h"

template <typename T> class CObjectGridPartition2D;

class CPhysicsWorld_Simple : public CPhysicsWorldBase
{
public:
    DECLARE_OBJECT_CLASS()

    // The grid covers worldSize by worldSize; the partition size is not used.
    explicit CPhysicsWorld_Simple(const CIndexedString& name, float worldSize = 100000.0f,
                                  float partitionSize = 5000.0f);
    // The grid goes, and with it its references to the elements still in it.
    ~CPhysicsWorld_Simple() override;

    CPhysicsWorld_Simple(const CPhysicsWorld_Simple&) = delete;
    CPhysicsWorld_Simple& operator=(const CPhysicsWorld_Simple&) = delete;

    // Only simple elements live here: another kind is reported and refused.
    bool AddElement(CPhysicsElementBase& element) override;
    // True also for an element that was never added; it no longer points at this world either way.
    bool RemoveElement(CPhysicsElementBase& element) override;
    bool UpdateElement(CPhysicsElementBase& element) override;
    bool RayCast(CPhysicsRayBase& ray, CSpatialSearchResults<CPhysicsElementBase>& results) const override;

private:
    CObjectGridPartition2D<CPhysicsElementBase>* Grid = nullptr;
};

DECLARE_OBJECT_CLASS_RECORD(CPhysicsWorld_Simple)
