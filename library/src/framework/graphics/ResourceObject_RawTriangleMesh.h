#pragma once
// The editable, CPU-side form of a triangle mesh, kept the way OBJ files keep it: positions and texture coordinates
// shared through index lists, normals and colours once per triangle corner, a material per triangle and bone
// influences per position.

#include "framework/core/ResourceObject.h"
#include "framework/math/Box.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

#include <utility>
#include <vector>

class CMatrix4;
class CResourceObject_TriangleMesh;

constexpr int MAX_INFLUENCES_PER_VERTEX = 4;

// The bones that move one position; a bone index of -1 marks an unused slot.
class CVertexInfluences
{
public:
    int BoneIndices[MAX_INFLUENCES_PER_VERTEX] = {-1, -1, -1, -1};
    float Weights[MAX_INFLUENCES_PER_VERTEX] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class CResourceObject_RawTriangleMesh : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_RawTriangleMesh(const CString& resourceName);
    // The copy carries no vertex influences.
    CResourceObject_RawTriangleMesh(const CResourceObject_RawTriangleMesh& other);
    // An editable copy of a render-ready mesh, read back from its vertex buffers (an unnamed resource).
    explicit CResourceObject_RawTriangleMesh(const CResourceObject_TriangleMesh& mesh);

    // Replaces every list, reports lists that do not fit together, generates missing normals and the box.
    void SetMeshData(const std::vector<C3DVector>& vertices, const std::vector<unsigned>& vertexIndices,
                     const std::vector<C3DVector>& normals, const std::vector<CColor>& colors,
                     const std::vector<std::vector<C2DVector> >& uvSets,
                     const std::vector<std::vector<unsigned> >& uvIndexSets,
                     const std::vector<unsigned>& materialIndices,
                     const std::vector<CVertexInfluences>& vertexInfluences);

    // A mesh built with per-vertex colours and one coordinate per vertex: the colours are spread to the triangle
    // corners, and each of the uvSetCount sets holds the coordinates, indexed like the positions. No normals given.
    static CResourceObject_RawTriangleMesh* FromVertexLists(const CString& name,
                                                            const std::vector<C3DVector>& positions,
                                                            const std::vector<unsigned>& indices,
                                                            const std::vector<CColor>& vertexColors,
                                                            const std::vector<C2DVector>& uvs, unsigned uvSetCount);

    unsigned GetNumTriangles() const { return static_cast<unsigned>(VertexIndices.size() / 3); }
    // Normals, colours and the box are left as they are.
    void AddTriangle(unsigned a, unsigned b, unsigned c);
    // The last triangle takes the removed one's slot.
    void RemoveTriangle(unsigned triangle);
    // Replaces the lightest influence of the position when the new weight is heavier.
    void SetVertexBoneInfluence(unsigned vertex, int boneIndex, float weight);
    // The same rule on one record (the mesh readers fill records before they hand them over).
    static void ApplyInfluence(CVertexInfluences& influences, int boneIndex, float weight);
    void GenerateNormals();
    void CalculateBoundingBox();
    // Appends other with its positions moved by the matrix and its normals turned by it.
    void Merge(const CResourceObject_RawTriangleMesh& other, const CMatrix4& matrix);

    // Positions only; normals and the box stay.
    virtual void ScaleVertices(const C3DVector& scale);
    // The first triangle, in triangle order, that the segment crosses; time along the segment and its normal.
    virtual bool RayCast(const C3DVector& start, const C3DVector& end, float& time, C3DVector& normal);

    void GetDebugText(std::vector<CString>& lines) const override;

    // A corner's position, or (0, 0, 0) for an index past the positions.
    C3DVector GetCornerPosition(unsigned corner) const;
    // The coordinate of a corner in a set (through its index list when filled), or (0, 0) when there is none.
    C2DVector GetCornerUV(unsigned set, unsigned corner) const;
    // The chunks a render-ready form splits the mesh into: each material with its triangle count, in the order the
    // materials first appear; one chunk of material 0 for a mesh without triangles.
    std::vector<std::pair<unsigned, unsigned> > GetMaterialChunks() const;
    // The material of a triangle, 0 when the list does not hold one for it.
    unsigned GetTriangleMaterial(unsigned triangle) const
    {
        return triangle < MaterialIndices.size() ? MaterialIndices[triangle] : 0;
    }

    std::vector<C3DVector> Vertices;
    std::vector<C3DVector> Normals;
    std::vector<CColor> Colors;
    std::vector<unsigned> VertexIndices;
    std::vector<std::vector<C2DVector> > UVSets;
    std::vector<std::vector<unsigned> > UVIndexSets;
    std::vector<unsigned> MaterialIndices;
    std::vector<CVertexInfluences> VertexInfluences;
    C3DBox BoundingBox;

private:
    // Reports index lists that point past their lists or do not match the triangle count.
    void CheckMeshData() const;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_RawTriangleMesh)
