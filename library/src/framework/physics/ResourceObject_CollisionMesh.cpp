/*
 * Gathers triangles from raw meshes, posed segmented meshes, heightmaps or plain lists into one
 * flat list and answers ray queries over it. Merge, SetData and the two vertex changes all finish
 * with Rebuild, which makes the box tree and the bounds anew from that list. Queries start at
 * Root; the tree is handed this mesh and works with triangle indices, while the geometry stays
 * here. Texture coordinates run beside the triangles, three for each triangle or none at all.
 */
#include "framework/physics/ResourceObject_CollisionMesh.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/math/Matrix.h"

// The class record is built by the central registration unit.

int CResourceObject_CollisionMesh::CollisionTreeNodeDebugLevel = 0;

namespace
{
char const* const SourceFile = "library/src/framework/physics/ResourceObject_CollisionMesh";
} // namespace

CResourceObject_CollisionMesh::CResourceObject_CollisionMesh(const CString& resourceName)
    : CResourceObject(resourceName)
{
}

CResourceObject_CollisionMesh::CResourceObject_CollisionMesh(const CResourceObject_RawTriangleMesh& rawMesh)
    : CResourceObject(CString::EmptyString)
{
    SetName(Class_CResourceObject.GetUniqueObjectName());
    Merge(rawMesh, CMatrix4::IdentityMatrix);
}

CResourceObject_CollisionMesh::CResourceObject_CollisionMesh(const CResourceObject_RawSegmentedMesh& rawMesh)
    : CResourceObject(static_cast<const CResourceObject&>(rawMesh)), Source(&rawMesh)
{
    CSkeletalMesh_Pose const* pose = rawMesh.GetSkeletalPose();
    RQWarning(pose != nullptr, "skeletal_pose", SourceFile, 93, "Assert!");
    if (!pose)
    {
        // Without a pose no sub-mesh can be placed, so the list stays empty, and Rebuild still
        // runs over it.
        Rebuild();
        return;
    }
    for (unsigned int i = 0; i < rawMesh.GetNumSubMeshes(); ++i)
    {
        CResourceObject_RawTriangleMesh const* subMesh = rawMesh.GetSubMesh(i);
        if (!subMesh)
            continue;
        int const boneIndex = static_cast<int>(rawMesh.GetBoneIndexForSubMesh(i));
        CMatrix4 boneMatrix;
        bool inPose;
        {
            // One lock spans the range test and the read, so the bone list cannot change between
            // them while writers take the same lock. The matrix is copied out so that Merge, with
            // its tree build, runs after the lock is released.
            CThreadCriticalSection::CScopedLock const lock(pose->GetCriticalSection());
            inPose = boneIndex >= 0 && boneIndex < pose->GetNumBones();
            RQWarning(inPose, "(bone_index>=0) && (bone_index<(int)Bones.size())", SourceFile, 105, "Assert!");
            if (inPose)
                boneMatrix = pose->GetBoneData(boneIndex)->AbsoluteMatrix;
        }
        if (inPose)
            Merge(*subMesh, boneMatrix);
    }
    // Merge has already rebuilt after each placed sub-mesh. This covers the case where none was
    // placed and Root is still null.
    if (!Root)
        Rebuild();
}

CResourceObject_CollisionMesh::CResourceObject_CollisionMesh(const CResourceObject_Heightmap& heightmap)
    : CResourceObject(static_cast<const CResourceObject&>(heightmap))
{
    std::vector<CTriangle> triangles;
    int const width = static_cast<int>(heightmap.GetWidth());
    int const rows = static_cast<int>(heightmap.GetHeight());
    float const spacing = heightmap.GetHorizontalScale();
    float const vertical = heightmap.GetVerticalScale();
    auto height = [&](int column, int row) { return heightmap.GetHeight(column, row) * vertical; };
    // The guard matters for the cast: with no rows, rows - 1 is -1 and would turn into a huge
    // size_t.
    if (rows > 1)
        triangles.reserve(static_cast<size_t>(rows - 1) * static_cast<size_t>(width) * 2);
    for (int r = 1; r < rows; ++r)
    {
        float const y0 = static_cast<float>(r - 1) * spacing;
        float const y1 = static_cast<float>(r) * spacing;
        for (int c = 0; c < width; ++c)
        {
            float const x0 = static_cast<float>(c) * spacing;
            float const x1 = static_cast<float>(c + 1) * spacing;
            // Corners of one grid cell, named by column then row. With a spacing of 2, c = 1 and r
            // = 1 give X from 2 to 4 and Y from 0 to 2.
            C3DVector const p00(x0, y0, height(c, r - 1));
            C3DVector const p10(x1, y0, height(c + 1, r - 1));
            C3DVector const p11(x1, y1, height(c + 1, r));
            C3DVector const p01(x0, y1, height(c, r));
            // Both triangles use the edge from p00 to p11, so the cell has no gap along its
            // diagonal even when its four heights are not in one plane.
            triangles.emplace_back(p00, p10, p11);
            triangles.emplace_back(p00, p11, p01);
        }
    }
    SetData(triangles);
}

CResourceObject_CollisionMesh::~CResourceObject_CollisionMesh() = default;

void CResourceObject_CollisionMesh::Merge(const CResourceObject_RawTriangleMesh& rawMesh, const CMatrix4& matrix)
{
    // An empty mesh passes the size test as 0 == 0, so the first merge can bring coordinates in.
    // Once triangles without them are in the list, the test fails for later merges and the
    // coordinates stay away.
    bool const withCoordinates =
        !rawMesh.UVSets.empty() && TextureCoordinates.size() == Triangles.size() * 3;
    if (!withCoordinates)
        TextureCoordinates.clear();
    size_t const positions = rawMesh.Vertices.size();
    // Rounds down to whole triangles: 8 indices give 6 corners, and the last two are ignored.
    size_t const corners = rawMesh.VertexIndices.size() - rawMesh.VertexIndices.size() % 3;
    Triangles.reserve(Triangles.size() + corners / 3);
    if (withCoordinates)
        TextureCoordinates.reserve(TextureCoordinates.size() + corners);
    for (size_t corner = 0; corner < corners; corner += 3)
    {
        unsigned int const* index = &rawMesh.VertexIndices[corner];
        // A triangle naming a position that is not there is left out, with its coordinates.
        if (index[0] >= positions || index[1] >= positions || index[2] >= positions)
            continue;
        Triangles.emplace_back(matrix.TransformPoint(rawMesh.Vertices[index[0]]),
                               matrix.TransformPoint(rawMesh.Vertices[index[1]]),
                               matrix.TransformPoint(rawMesh.Vertices[index[2]]));
        if (withCoordinates)
            for (unsigned int k = 0; k < 3; ++k)
                TextureCoordinates.push_back(rawMesh.GetCornerUV(0, static_cast<unsigned int>(corner) + k));
    }
    Rebuild();
}

void CResourceObject_CollisionMesh::Merge(const CResourceObject_CollisionMesh& other, const CMatrix4& matrix)
{
    bool const withCoordinates = TextureCoordinates.size() == Triangles.size() * 3 &&
                                 !other.Triangles.empty() &&
                                 other.TextureCoordinates.size() == other.Triangles.size() * 3;
    if (!withCoordinates)
        TextureCoordinates.clear();
    // Read by index: other may be this mesh.
    size_t const count = other.Triangles.size();
    // The count is taken before the loop, since a mesh merged into itself grows as it is read and
    // a live size would never be reached. Reserving first also keeps the reference to the source
    // triangle valid while appending.
    Triangles.reserve(Triangles.size() + count);
    for (size_t i = 0; i < count; ++i)
    {
        CTriangle const& source = other.Triangles[i];
        Triangles.push_back(source.Transform(matrix));
        if (withCoordinates)
            for (size_t k = 0; k < 3; ++k)
                TextureCoordinates.push_back(other.TextureCoordinates[i * 3 + k]);
    }
    Rebuild();
}

void CResourceObject_CollisionMesh::SetData(const std::vector<CTriangle>& triangles)
{
    Triangles = triangles;
    // The old coordinates belong to the replaced triangles. If they stayed and the new list had
    // the same length, Merge would take them for matching ones.
    TextureCoordinates.clear();
    Rebuild();
}

void CResourceObject_CollisionMesh::TransformVertices(const CMatrix4& matrix)
{
    for (CTriangle& triangle : Triangles)
        triangle = triangle.Transform(matrix);
    Transformed = true;
    Rebuild();
}

void CResourceObject_CollisionMesh::ScaleVertices(const C3DVector& scale)
{
    for (CTriangle& triangle : Triangles)
    {
        for (C3DVector& corner : triangle.Points)
            corner = corner * scale;
        // The corners were written in place, so the triangle has to be updated before its plane is
        // used again, as RayCastLeaf does for the facing test.
        triangle.Update();
    }
    Transformed = true;
    Rebuild();
}

void CResourceObject_CollisionMesh::Rebuild()
{
    BuildCollisionTree();
    CalculateBoundingBox();
}

void CResourceObject_CollisionMesh::CalculateBoundingBox()
{
    // Starts from a fresh box because adding corners can only grow it; after a shrinking change
    // the old extent would remain. With no triangles the default box is the answer.
    Bounds = C3DBox();
    for (unsigned int i = 0; i < Triangles.size(); ++i)
        AddToBounds(i, Bounds);
}

void CResourceObject_CollisionMesh::BuildCollisionTree()
{
    // Frees the old tree before the new one is built, so the two are never held at once.
    Root.reset();
    Root.reset(CCollisionMeshNode::Build(static_cast<unsigned int>(Triangles.size()), *this));
}

void CResourceObject_CollisionMesh::AddToBounds(unsigned int index, C3DBox& bounds) const
{
    for (C3DVector const& corner : Triangles[index].Points)
        bounds += corner;
}

C3DVector CResourceObject_CollisionMesh::GetCentre(unsigned int index) const
{
    // The mean of the three corners: (0,0,0), (3,0,0) and (0,3,0) give (1,1,0).
    C3DVector const* p = Triangles[index].Points;
    return C3DVector((p[0].X + p[1].X + p[2].X) / 3.0f, (p[0].Y + p[1].Y + p[2].Y) / 3.0f,
                     (p[0].Z + p[1].Z + p[2].Z) / 3.0f);
}

bool CResourceObject_CollisionMesh::RayCast(const CPhysicsRayBase& ray, CRayCastResult& result) const
{
    // A mesh made from a name alone has no tree yet; it answers false and leaves the result
    // untouched.
    return Root && Root->RayCast(ray, result, 0, *this);
}

bool CResourceObject_CollisionMesh::RayCastDontStop(const CPhysicsRayBase& ray, std::vector<unsigned int>& hits) const
{
    return Root && Root->RayCastDontStop(ray, hits, 0, *this);
}

bool CResourceObject_CollisionMesh::RayCastLeaf(const std::vector<unsigned int>& indices, const CPhysicsRayBase& ray,
                                                CRayCastResult& result) const
{
    // On a miss the time stays at -1, which is smaller than a real hit's, so a caller must test
    // the return value before comparing times. HitBox, HitPrimitive and HitElement are not written
    // here.
    result.HitTime = -1.0f;
    result.HitNormal = C3DVector();
    result.HitIndex = -1;
    // Without the flag a triangle is skipped when ray and normal point the same way. A ray going
    // down (0,0,-1) against a normal of (0,0,1) gives -1 and is tested; a product of 0 is tested
    // too.
    bool const twoSided = (ray.Flags & CPhysicsRayBase::Flag_TwoSidedTriangles) != 0;
    bool hit = false;
    for (unsigned int index : indices)
    {
        CTriangle const& triangle = Triangles[index];
        // Met from behind: the ray runs along the normal.
        if (!twoSided && (ray.Delta | triangle.Plane.Normal) > 0.0f)
            continue;
        CRayCastResult local;
        if (!ray.Intersection(triangle, local))
            continue;
        // The hit flag is needed because no time of 0 or more is below the starting -1. On equal
        // times the earlier index is kept.
        if (!hit || local.HitTime < result.HitTime)
        {
            result.HitTime = local.HitTime;
            result.HitNormal = local.HitNormal;
            result.HitIndex = static_cast<int32_t>(index);
        }
        hit = true;
        // Ends with the first hit in index order, which need not be the nearest one in this leaf.
        if (StopsAtFirstHit(ray))
            break;
    }
    return hit;
}

bool CResourceObject_CollisionMesh::ItemHit(unsigned int index, const CPhysicsRayBase& ray) const
{
    // No facing test is made here, unlike in RayCastLeaf, and the details of the hit are dropped.
    CRayCastResult local;
    return ray.Intersection(Triangles[index], local);
}

bool CResourceObject_CollisionMesh::GetSourceTriangleAndSubMeshIndex(unsigned int triangle, unsigned int& subMesh,
                                                                     unsigned int& subMeshTriangle) const
{
    CResourceObject_RawSegmentedMesh const* source = Source.Get();
    if (!source)
        return false;
    // Walks the sub-meshes with a running start index. With sub-meshes of 10 and 5 triangles,
    // triangle 12 fails the first range, then matches the second with start 10, giving sub-mesh 1
    // and triangle 2. On a failed search subMesh ends as the number of sub-meshes and
    // subMeshTriangle is not written.
    unsigned int start = 0;
    for (subMesh = 0; subMesh < source->GetNumSubMeshes(); ++subMesh)
    {
        CResourceObject_RawTriangleMesh const* mesh = source->GetSubMesh(subMesh);
        unsigned int const count = mesh ? static_cast<unsigned int>(mesh->VertexIndices.size() / 3) : 0;
        if (triangle >= start && triangle - start < count)
        {
            subMeshTriangle = triangle - start;
            return true;
        }
        start += count;
    }
    return false;
}
