#pragma once
// Line segments in the X-Y plane for flat, top-down collision, with the same kind of box tree as the 3D mesh: built
// from a list of lines or from a 2D vector scene, whose paths become loops of lines. The mesh does not change after
// construction.

#include "framework/core/ResourceObject.h"
#include "framework/math/Line.h"
#include "framework/physics/CollisionMeshNode.h"

#include <agg_trans_affine.h>

#include <memory>
#include <vector>

class C2DVectorGraphicsSceneElement;
class CResourceObject_2DVectorGraphicsScene;

class CResourceObject_CollisionMesh2D : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    typedef TCollisionMeshNode<CResourceObject_CollisionMesh2D> CCollisionMeshNode;

    // An empty mesh without a tree.
    explicit CResourceObject_CollisionMesh2D(const CString& resourceName);
    explicit CResourceObject_CollisionMesh2D(const std::vector<C2DLine>& lines);
    // The scene's paths as loops of lines, in the mesh's y-up frame.
    explicit CResourceObject_CollisionMesh2D(const CResourceObject_2DVectorGraphicsScene& scene);
    ~CResourceObject_CollisionMesh2D() override;

    CResourceObject_CollisionMesh2D(const CResourceObject_CollisionMesh2D&) = delete;
    CResourceObject_CollisionMesh2D& operator=(const CResourceObject_CollisionMesh2D&) = delete;

    // Appends the lines of the element and everything below it; transform is the element's whole transform, size
    // the scene's (the scene's y runs down, the mesh's up). Curves become one line each.
    void ParseElement(C2DVectorGraphicsSceneElement* element, agg::trans_affine transform, const C2DVector& size);
    // Whether the lines run clockwise in a y-up frame.
    static bool HasCWOrientation(std::vector<C2DLine>& lines);
    void CalculateBoundingBox();
    void BuildCollisionTree();

    // The nearest hit, its line in HitIndex; read the result only after a true answer.
    bool RayCast(const CPhysicsRayBase& ray, CRayCastResult& result) const;
    // Appends every line the ray meets.
    bool RayCastDontStop(const CPhysicsRayBase& ray, std::vector<unsigned int>& hits) const;

    const std::vector<C2DLine>& GetLines() const { return Lines; }
    // Both ends of every line at z = 0, 400 deep about it.
    const C3DBox& GetBounds() const { return Bounds; }
    const CCollisionMeshNode* GetRoot() const { return Root.get(); }

    static int CollisionTreeNodeDebugLevel;

private:
    friend CCollisionMeshNode;

    void AddToBounds(unsigned int index, C3DBox& bounds) const;
    // A valid box is widened to z from -200 to 200.
    void FinishNodeBounds(C3DBox& bounds) const;
    C3DVector GetCentre(unsigned int index) const;
    bool RayCastLeaf(const std::vector<unsigned int>& indices, const CPhysicsRayBase& ray,
                     CRayCastResult& result) const;
    bool ItemHit(unsigned int index, const CPhysicsRayBase& ray) const;
    static bool StopsAtFirstHit(const CPhysicsRayBase&) { return false; }
    void CheckNodeAnswer(bool hit, const CRayCastResult& result) const;

    // Appends a loop's lines clockwise and empties it.
    void CloseLoop(std::vector<C2DLine>& loop);

    std::vector<C2DLine> Lines;
    C3DBox Bounds;
    std::unique_ptr<CCollisionMeshNode> Root;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_CollisionMesh2D)
