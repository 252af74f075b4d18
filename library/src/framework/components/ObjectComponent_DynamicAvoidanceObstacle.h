#pragma once
// Marks its owner as a moving obstacle for avoiding movers. Registered and creatable by name; for now it only holds
// the owner's entry in its world's avoidance grid, which the avoidance world sets and clears.

#include "framework/core/ObjectComponentBase.h"

template <typename T> class CSpatialPartionerHandle;

class CObjectComponent_DynamicAvoidanceObstacle : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_DynamicAvoidanceObstacle(const CIndexedString& name) : CObjectComponentBase(name) {}

    // Not owning: the avoidance world owns the handle and clears it here before deleting it.
    CSpatialPartionerHandle<CWorldObjectBase>* GetGridHandle() const { return GridHandle; }
    void SetGridHandle(CSpatialPartionerHandle<CWorldObjectBase>* handle) { GridHandle = handle; }

private:
    CSpatialPartionerHandle<CWorldObjectBase>* GridHandle = nullptr;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_DynamicAvoidanceObstacle)
