#pragma once
// A triangle soup for collision and picking with a box tree over it: built from a raw mesh, from the sub-meshes of a
// segmented mesh placed by their bones, from a heightmap or from a plain list. RayCast finds the nearest hit,
// RayCastDontStop every triangle the ray meets. A mesh built from a segmented mesh can trace a triangle back to its
// sub-mesh while that mesh lives.

#include "framework/core/ResourceObject.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"
#include "framework/math/Triangle.h"
#include "framework/physics/CollisionMeshNode.h"

#include <memory>
#include <vector>

class CMatrix4;
class CResourceObject_Heightmap;
class CResourceObject_RawTriangleMesh;

class CResourceObject_CollisionMesh : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    typedef TCollisionMeshNode<CResourceObject_CollisionMesh> CCollisionMeshNode;

    // An empty mesh without a tree.
    explicit CResourceObject_CollisionMesh(const CString& resourceName);
    // The raw mesh's triangles as they stand.
    explicit CResourceObject_CollisionMesh(const CResourceObject_RawTriangleMesh& rawMesh);
    // Every sub-mesh placed by its bone's model-space matrix; the segmented mesh is kept as the source.
    explicit CResourceObject_CollisionMesh(const CResourceObject_RawSegmentedMesh& rawMesh);
    // Two triangles per grid cell, counter-clockwise seen from above.
    explicit CResourceObject_CollisionMesh(const CResourceObject_Heightmap& heightmap);
    ~CResourceObject_CollisionMesh() override;

    CResourceObject_CollisionMesh(const CResourceObject_CollisionMesh&) = delete;
    CResourceObject_CollisionMesh& operator=(const CResourceObject_CollisionMesh&) = delete;

    // Appends the other mesh's triangles moved by the matrix. Texture coordinates stay only while every triangle
    // has its three.
    void Merge(const CResourceObject_RawTriangleMesh& rawMesh, const CMatrix4& matrix);
    void Merge(const CResourceObject_CollisionMesh& other, const CMatrix4& matrix);
    // Replaces the triangles; no texture coordinates.
    void SetData(const std::vector<CTriangle>& triangles);
    // Both change the shared resource for every user and mark it transformed.
    void TransformVertices(const CMatrix4& matrix);
    void ScaleVertices(const C3DVector& scale);
    void CalculateBoundingBox();
    void BuildCollisionTree();

    // The nearest hit, its triangle in HitIndex; read the result only after a true answer.
    bool RayCast(const CPhysicsRayBase& ray, CRayCastResult& result) const;
    // Appends every triangle the ray meets, back faces too.
    bool RayCastDontStop(const CPhysicsRayBase& ray, std::vector<unsigned int>& hits) const;
    // The sub-mesh of the source segmented mesh a triangle came from and its index there; false once the source is
    // gone or for a triangle past its sub-meshes.
    bool GetSourceTriangleAndSubMeshIndex(unsigned int triangle, unsigned int& subMesh,
                                          unsigned int& subMeshTriangle) const;

    // The segmented mesh the triangles were built from, while it lives.
    const CResourceObject_RawSegmentedMesh* GetSource() const { return Source.Get(); }
    bool IsTransformed() const { return Transformed; }
    const std::vector<CTriangle>& GetTriangles() const { return Triangles; }
    const std::vector<C2DVector>& GetTextureCoordinates() const { return TextureCoordinates; }
    const C3DBox& GetBounds() const { return Bounds; }
    const CCollisionMeshNode* GetRoot() const { return Root.get(); }

    static int CollisionTreeNodeDebugLevel;

private:
    friend CCollisionMeshNode;

    // What the tree asks of its items.
    void AddToBounds(unsigned int index, C3DBox& bounds) const;
    void FinishNodeBounds(C3DBox&) const {}
    C3DVector GetCentre(unsigned int index) const;
    bool RayCastLeaf(const std::vector<unsigned int>& indices, const CPhysicsRayBase& ray,
                     CRayCastResult& result) const;
    bool ItemHit(unsigned int index, const CPhysicsRayBase& ray) const;
    static bool StopsAtFirstHit(const CPhysicsRayBase& ray)
    {
        return (ray.Flags & CPhysicsRayBase::Flag_StopAtFirstTriangle) != 0;
    }
    void CheckNodeAnswer(bool, const CRayCastResult&) const {}

    // The tree and the bounds after the triangles changed.
    void Rebuild();

    bool Transformed = false;
    std::vector<C2DVector> TextureCoordinates;
    std::vector<CTriangle> Triangles;
    C3DBox Bounds;
    std::unique_ptr<CCollisionMeshNode> Root;
    CWeakPointer<const CResourceObject_RawSegmentedMesh> Source;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_CollisionMesh)
