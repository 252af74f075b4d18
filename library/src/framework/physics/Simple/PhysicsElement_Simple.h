#pragma once
// The physics element of the simple collision world. It remembers its place in its world's grid.

#include "framework/physics/PhysicsElementBase.h"

template <typename T> class CSpatialPartionerHandle;

class CPhysicsElement_Simple : public CPhysicsElementBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CPhysicsElement_Simple(const CIndexedString& name) : CPhysicsElementBase(name) {}
    ~CPhysicsElement_Simple() override;

    CPhysicsElement_Simple(const CPhysicsElement_Simple&) = delete;
    CPhysicsElement_Simple& operator=(const CPhysicsElement_Simple&) = delete;

    bool RayCast(CPhysicsRayBase&, CRayCastResult&) const override { return false; }

    // The handle of the grid the element was last added to; null before that. The element owns it.
    CSpatialPartionerHandle<CPhysicsElementBase>* GetGridHandle() const { return GridHandle; }
    // Deletes the handle held before.
    void SetGridHandle(CSpatialPartionerHandle<CPhysicsElementBase>* handle);

private:
    CSpatialPartionerHandle<CPhysicsElementBase>* GridHandle = nullptr;
};

DECLARE_OBJECT_CLASS_RECORD(CPhysicsElement_Simple)
