#pragma once
// The collision world of one game world: the physics elements in it and the queries over them, with the world's
// gravity and physics material.

#include "framework/core/ObjectBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"
#include "framework/physics/ResourceObject_PhysicsMaterial.h"

class C3DBox;
class CPhysicsElementBase;
class CPhysicsRayBase;
class CRayCastResult;
template <typename T> class CSpatialSearchResults;

class CPhysicsWorldBase : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Bits of RenderDebug's argument.
    enum EPhysicsDebugRenderFlags
    {
        PhysicsDebugRender_Grid = 1,
        PhysicsDebugRender_Elements = 2
    };

    explicit CPhysicsWorldBase(const CIndexedString& name) : CObjectBase(name) {}

    // Stores the vector and the axis it acts along: Z when it has a Z part, else Y when it has a Y part, else X.
    void SetAccelerationDueToGravity(const C3DVector& gravity);

    // The world has no step of its own: movers do the work.
    virtual void Update(float /*dt*/) {}
    virtual bool AddElement(CPhysicsElementBase& element) = 0;
    virtual bool RemoveElement(CPhysicsElementBase& element) = 0;
    // Follows the element's new bounds.
    virtual bool UpdateElement(CPhysicsElementBase& element) = 0;
    // These append to the results and return how many entries they hold afterwards.
    virtual unsigned int GetElementsInRadius(const C3DVector& centre, float radius,
                                             CSpatialSearchResults<CPhysicsElementBase>& results) const = 0;
    // One radius query per centre, results[i] for centres[i] and radii[i]; a world may answer them together.
    virtual void GetElementsInRadii(const C3DVector* centres, const float* radii, unsigned int count,
                                    CSpatialSearchResults<CPhysicsElementBase>* const* results) const
    {
        for (unsigned int i = 0; i < count; ++i)
            GetElementsInRadius(centres[i], radii[i], *results[i]);
    }
    virtual unsigned int GetElementsInBox(const C3DBox& box, CSpatialSearchResults<CPhysicsElementBase>& results) const = 0;
    virtual unsigned int GetAllElements(CSpatialSearchResults<CPhysicsElementBase>& results) const = 0;
    // Append every element the ray hits, nearest first; whether the results hold any entry. The first casts a bare
    // ray of the default flags.
    virtual bool RayCast(const C3DVector& start, const C3DVector& end,
                         CSpatialSearchResults<CPhysicsElementBase>& results) const = 0;
    virtual bool RayCast(CPhysicsRayBase& ray, CSpatialSearchResults<CPhysicsElementBase>& results) const = 0;
    // The nearest element hit; without a hit false, and the result is left as it was.
    virtual bool RayCast(CPhysicsRayBase& ray, CRayCastResult& result) const = 0;
    virtual void RenderDebug(EPhysicsDebugRenderFlags /*flags*/) const {}

    C3DVector AccelerationDueToGravity = C3DVector(0.0f, 0.0f, 1000.0f);
    // 0, 1 or 2 for X, Y or Z; as the default gravity sets it until the gravity is set.
    int GravityAxis = 2;
    CSmartPointer<CResourceObject_PhysicsMaterial> PhysicsMaterial;
};

DECLARE_OBJECT_CLASS_RECORD(CPhysicsWorldBase)
