#pragma once
// The collision world over a 20 by 20 grid of the X-Y plane, centred on the origin.

#include "framework/physics/PhysicsWorldBase.h"

template <typename T> class CObjectGridPartition2D;

class CPhysicsWorld_Simple : public CPhysicsWorldBase
{
public:
    DECLARE_OBJECT_CLASS()

    // The grid covers worldSize by worldSize in cells of worldSize / 20; the partition size is not used.
    explicit CPhysicsWorld_Simple(const CIndexedString& name, float worldSize = 100000.0f,
                                  float partitionSize = 5000.0f);
    // Every element still in the grid is taken out first, so none keeps pointing at a dead world.
    ~CPhysicsWorld_Simple() override;

    CPhysicsWorld_Simple(const CPhysicsWorld_Simple&) = delete;
    CPhysicsWorld_Simple& operator=(const CPhysicsWorld_Simple&) = delete;

    // Only simple elements live here: another kind is reported and refused. An element still in a world (this one
    // included) leaves it first, so it is never listed twice.
    bool AddElement(CPhysicsElementBase& element) override;
    // True also for an element that was never added; it no longer points at this world either way. An element of
    // another world is left alone: false.
    bool RemoveElement(CPhysicsElementBase& element) override;
    // False for an element that is not in this world's grid.
    bool UpdateElement(CPhysicsElementBase& element) override;
    unsigned int GetElementsInRadius(const C3DVector& centre, float radius,
                                     CSpatialSearchResults<CPhysicsElementBase>& results) const override;
    // In one walk of the grid boxes the queries cover.
    void GetElementsInRadii(const C3DVector* centres, const float* radii, unsigned int count,
                            CSpatialSearchResults<CPhysicsElementBase>* const* results) const override;
    unsigned int GetElementsInBox(const C3DBox& box, CSpatialSearchResults<CPhysicsElementBase>& results) const override;
    unsigned int GetAllElements(CSpatialSearchResults<CPhysicsElementBase>& results) const override;
    bool RayCast(const C3DVector& start, const C3DVector& end,
                 CSpatialSearchResults<CPhysicsElementBase>& results) const override;
    bool RayCast(CPhysicsRayBase& ray, CSpatialSearchResults<CPhysicsElementBase>& results) const override;
    // Works in the calling thread's pad of 16000 bytes, so a warm cast allocates nothing. A cast that does not fit
    // there is reported and run again on heap memory rather than answered short.
    bool RayCast(CPhysicsRayBase& ray, CRayCastResult& result) const override;
    // Grid lines and occupied cells on the default debug lines; elements into the scene graph registered for the
    // world.
    void RenderDebug(EPhysicsDebugRenderFlags flags) const override;

    const CObjectGridPartition2D<CPhysicsElementBase>& GetGrid() const { return *Grid; }

    // The nearest-hit cast's pad.
    static constexpr unsigned int RayCastPadSize = 16000;

private:
    CObjectGridPartition2D<CPhysicsElementBase>* Grid = nullptr;
};

DECLARE_OBJECT_CLASS_RECORD(CPhysicsWorld_Simple)
