#pragma once
// Turns a level into navigation data for one path-data world object: walls become boundary edges, a flood fill from
// the object's position over the physics world finds the walkable nodes, and touching walls (and, when asked, nodes)
// are merged. The result is a new registered "pathdata" resource that the object then uses.
//
// [SECTION] CPathBuilderEventListener
// [SECTION] CPathBuilder

#include "framework/core/SharedObject.h"
#include "framework/core/BaseString.h"
#include "framework/math/Vector.h"

#include <vector>

class CGameComponent_PhysicsSystem;
class CPhysicsElementBase;
class CPhysicsWorldBase;
class CResourceObject_PathData;
class CWorld;
class CWorldObject_PathData;

// [SECTION] CPathBuilderEventListener

// Kept by a build; nothing is called on it.
class CPathBuilderEventListener
{
public:
    virtual ~CPathBuilderEventListener() = default;
};

// [SECTION] CPathBuilder

class CPathBuilder : public CSharedObject
{
public:
    CPathBuilder();
    ~CPathBuilder() override;

    // Fills the object's navigation data. The object's current data (or a fresh unregistered "temp_pathdata") is the
    // working data that BuildData consumes. Nothing happens for a null object or one in no world.
    void Build(CWorldObject_PathData* pathDataObject, CPathBuilderEventListener* listener);
    // The base builds nothing.
    virtual bool BuildData(CWorldObject_PathData* pathDataObject, CResourceObject_PathData* workingData);

    // Clear the blocking flag of elements that should not count as level walls for the build, and set it again.
    void PreBuild(CWorldObject_PathData* pathDataObject);
    void PostBuild(CWorldObject_PathData* pathDataObject);

    // Merges touching boundary edges whose normals agree.
    void SimplifyBoundaries(CResourceObject_PathData* data);
    bool IsEdgeCollapseable(unsigned int keep, unsigned int remove, const CResourceObject_PathData& data,
                            float maxEdgeLength) const;
    bool GetCollapseCandidate(unsigned int node, const CResourceObject_PathData& data, float maxEdgeLength,
                              unsigned int& candidate) const;

    static float ManhattanDis(const C3DVector& v);
    // The progress hook; it shows nothing.
    virtual void UpdateProgress(float fraction, const CString& text);

    // The physics world of the object's world, or null.
    static CPhysicsWorldBase* GetPhysicsWorld(const CWorld& world);

    bool SimplifyGraphSwitch = true;
    // cos(859.43665 rad) in single precision: normals less than about 77.9 degrees apart merge.
    float BoundaryMergeThreshold;

protected:
    // Weak, so an element removed before PostBuild is skipped.
    std::vector<CWeakPointer<CPhysicsElementBase>> SuspendedElements;
    CPathBuilderEventListener* Listener = nullptr;
};
