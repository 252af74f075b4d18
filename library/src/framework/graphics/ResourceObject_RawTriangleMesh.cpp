/*
 * Stores and edits a triangle mesh in which corners index into shared positions and texture
 * coordinates, while normals and colours are held per corner and materials per triangle. Data
 * comes in as whole lists through SetMeshData or is read back from a render-ready mesh; both ways
 * generate missing normals and calculate the box. Optional lists may be empty, and bad indices are
 * reported but not repaired, so the corner getters check ranges and answer a default value. Merge,
 * AddTriangle and RemoveTriangle then change the lists in place.
 */
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"

#include "Platform/opengles/RenderReport.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/MeshUtil.h"
#include "framework/graphics/ResourceObject_TriangleMesh.h"
#include "framework/math/Matrix.h"
#include "framework/math/Triangle.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
// How many entries of the list name an element at or past count.
size_t CountOutOfRange(const std::vector<unsigned>& indices, size_t count)
{
    return static_cast<size_t>(
        std::count_if(indices.begin(), indices.end(), [count](unsigned index) { return index >= count; }));
}
} // namespace

CResourceObject_RawTriangleMesh::CResourceObject_RawTriangleMesh(const CString& resourceName)
    : CResourceObject(resourceName)
{
}

CResourceObject_RawTriangleMesh::CResourceObject_RawTriangleMesh(const CResourceObject_RawTriangleMesh& other)
    : CResourceObject(other)
{
    // The copy gets no bone influences. Going through SetMeshData also checks the lists again, and
    // generates normals if the source had none.
    SetMeshData(other.Vertices, other.VertexIndices, other.Normals, other.Colors, other.UVSets, other.UVIndexSets,
                other.MaterialIndices, std::vector<CVertexInfluences>());
}

// Unrolls the chunks into one position per corner, so index n names position n and no corner is
// shared. With chunks of 6 and 3 vertices, corners 0 to 5 come from the first and 6 to 8 from the
// second, which makes triangle 2.
CResourceObject_RawTriangleMesh::CResourceObject_RawTriangleMesh(const CResourceObject_TriangleMesh& mesh)
    : CResourceObject(CString::EmptyString)
{
    const unsigned chunks = mesh.GetNumMeshChunks();
    size_t total = 0;
    for (unsigned c = 0; c < chunks; ++c)
        total += mesh.GetNumVertices(c);
    // The first chunk's layout decides what is read from every chunk.
    const CResourceObject_TriangleMesh::CMeshChunk* first = mesh.GetChunk(0);
    const CVertexFormat format = first ? first->VertexBuffer.GetFormat() : CVertexFormat();
    Vertices.resize(total);
    if (format.HasColor())
        Colors.resize(total, CColor(0, 0, 0, 0));
    if (format.GetNumBoneInfluences() > 0)
        VertexInfluences.resize(total);
    MaterialIndices.resize(total / 3, 0);
    // Indexed chunks are not read back: their vertices are left at the origin.
    if (first && first->IndexBuffer.GetSize() == 0)
    {
        // Whole triangles only: 8 vertices give 6 corners, and reading stops there.
        const size_t corners = total / 3 * 3;
        VertexIndices.resize(corners);
        if (format.HasNormal())
            Normals.resize(corners);
        // Each texture-coordinate set gets a coordinate and an index per corner.
        UVSets.assign(format.GetNumTexCoordSets(), std::vector<C2DVector>(corners));
        UVIndexSets.assign(format.GetNumTexCoordSets(), std::vector<unsigned>(corners));
        size_t n = 0;
        for (unsigned c = 0; c < chunks; ++c)
        {
            const CResourceObject_TriangleMesh::CMeshChunk& chunk = *mesh.GetChunk(c);
            // Reading goes through the typed accessors, which expect the buffer locked.
            CVertexBuffer& buffer = const_cast<CVertexBuffer&>(chunk.VertexBuffer);
            // A chunk that refuses the read does not advance n, so the next chunk's vertices take
            // the places it would have filled.
            if (!RENDER_CHECK(buffer.IsLocklessReadAllowed(), "vert_buffer.IsLocklessReadAllowed()"))
                continue;
            buffer.Lock();
            for (CVertexBuffer::Iterator vertex = buffer.Begin(); vertex != buffer.End() && n < corners;
                 ++vertex, ++n)
            {
                VertexIndices[n] = static_cast<unsigned>(n);
                Vertices[n] = vertex.Position();
                if (!Colors.empty())
                {
                    const float* color = vertex.Color<float>();
                    Colors[n] = CColor(color[0], color[1], color[2], color[3]);
                }
                if (!Normals.empty())
                {
                    const float* normal = vertex.Normal<float>();
                    Normals[n] = C3DVector(normal[0], normal[1], normal[2]);
                }
                for (unsigned s = 0; s < UVSets.size(); ++s)
                {
                    const float* uv = vertex.TexCoord<float>(s);
                    UVSets[s][n] = C2DVector(uv[0], uv[1]);
                    UVIndexSets[s][n] = static_cast<unsigned>(n);
                }
                // Goes through ApplyInfluence, which keeps the strongest weights if the vertex
                // brings more than there are slots.
                for (unsigned k = 0; k < format.GetNumBoneInfluences() && !VertexInfluences.empty(); ++k)
                    ApplyInfluence(VertexInfluences[n], vertex.BoneIndex(k), vertex.BoneWeight<float>(k));
                // Written once per corner: n of 6, 7 and 8 all set triangle 2.
                MaterialIndices[n / 3] = chunk.MaterialIndex;
            }
            buffer.Unlock();
        }
    }
    // Reached when the layout has no normals, and also when the chunks were not read back.
    if (Normals.empty())
        GenerateNormals();
    CalculateBoundingBox();
}

// Builds a mesh from lists that share one index list. Colours arrive per vertex and are spread to
// corners, so 4 vertices used by 6 indices give 6 colours; an index past the colours gets a
// default one. Every texture-coordinate set receives the same coordinates and indices. The mesh is
// made with new and returned as a plain pointer, so the caller takes charge of its lifetime.
CResourceObject_RawTriangleMesh* CResourceObject_RawTriangleMesh::FromVertexLists(
    const CString& name, const std::vector<C3DVector>& positions, const std::vector<unsigned>& indices,
    const std::vector<CColor>& vertexColors, const std::vector<C2DVector>& uvs, unsigned uvSetCount)
{
    std::vector<CColor> colors;
    colors.reserve(indices.size());
    for (unsigned index : indices)
        colors.push_back(index < vertexColors.size() ? vertexColors[index] : CColor());
    auto* mesh = new CResourceObject_RawTriangleMesh(name);
    mesh->SetMeshData(positions, indices, std::vector<C3DVector>(), colors,
                      std::vector<std::vector<C2DVector> >(uvSetCount, uvs),
                      std::vector<std::vector<unsigned> >(uvSetCount, indices), std::vector<unsigned>(),
                      std::vector<CVertexInfluences>());
    return mesh;
}

void CResourceObject_RawTriangleMesh::SetMeshData(const std::vector<C3DVector>& vertices,
                                                  const std::vector<unsigned>& vertexIndices,
                                                  const std::vector<C3DVector>& normals,
                                                  const std::vector<CColor>& colors,
                                                  const std::vector<std::vector<C2DVector> >& uvSets,
                                                  const std::vector<std::vector<unsigned> >& uvIndexSets,
                                                  const std::vector<unsigned>& materialIndices,
                                                  const std::vector<CVertexInfluences>& vertexInfluences)
{
    // Copies first: the arguments may be this mesh's own lists.
    std::vector<C3DVector> newVertices(vertices);
    std::vector<unsigned> newVertexIndices(vertexIndices);
    std::vector<C3DVector> newNormals(normals);
    std::vector<CColor> newColors(colors);
    std::vector<std::vector<C2DVector> > newUVSets(uvSets);
    std::vector<std::vector<unsigned> > newUVIndexSets(uvIndexSets);
    std::vector<unsigned> newMaterialIndices(materialIndices);
    std::vector<CVertexInfluences> newVertexInfluences(vertexInfluences);
    // The swaps leave the old lists in the local copies, which free them on return.
    Vertices.swap(newVertices);
    VertexIndices.swap(newVertexIndices);
    Normals.swap(newNormals);
    Colors.swap(newColors);
    UVSets.swap(newUVSets);
    UVIndexSets.swap(newUVIndexSets);
    MaterialIndices.swap(newMaterialIndices);
    VertexInfluences.swap(newVertexInfluences);

    // Normals and colours are either absent or one per corner. A mismatch is reported and the
    // lists are kept as given.
    RENDER_CHECK(Normals.empty() || Normals.size() == VertexIndices.size(),
                 "(Normals.size()==0) || (Normals.size()==VertexIndices.size())");
    RENDER_CHECK(Colors.empty() || Colors.size() == VertexIndices.size(),
                 "(Colors.size()==0) || (Colors.size()==VertexIndices.size())");
    // A set without an index list gets an empty one, which GetCornerUV reads as the corner number
    // being the index.
    if (UVIndexSets.size() < UVSets.size())
        UVIndexSets.resize(UVSets.size());
    CheckMeshData();
    if (Normals.empty())
        GenerateNormals();
    CalculateBoundingBox();
}

// Writes a warning for each kind of mismatch, with a count instead of a line per bad index, and
// changes nothing.
void CResourceObject_RawTriangleMesh::CheckMeshData() const
{
    const char* name = GetResourceName().c_str();
    const size_t triangles = GetNumTriangles();
    const auto report = [name](const CString& problem) {
        CLogOutput::OutputString(CString("WARNING: raw mesh '") + name + "': " + problem + "\n");
    };
    if (const size_t bad = CountOutOfRange(VertexIndices, Vertices.size()))
        report(CString::Printf("%u position indices are past the %u positions", static_cast<unsigned>(bad),
                               static_cast<unsigned>(Vertices.size())));
    // An empty material list is valid; otherwise there must be exactly one entry per triangle.
    if (!MaterialIndices.empty() && MaterialIndices.size() != triangles)
        report(CString::Printf("%u material indices for %u triangles", static_cast<unsigned>(MaterialIndices.size()),
                               static_cast<unsigned>(triangles)));
    for (size_t s = 0; s < UVIndexSets.size(); ++s)
    {
        const std::vector<unsigned>& indices = UVIndexSets[s];
        const size_t coordinates = s < UVSets.size() ? UVSets[s].size() : 0;
        // Only a list that is too short is reported: 2 triangles need 6 indices, and extra ones
        // pass.
        if (!indices.empty() && indices.size() < 3 * triangles)
            report(CString::Printf("texture-coordinate set %u has %u indices for %u corners", static_cast<unsigned>(s),
                                   static_cast<unsigned>(indices.size()), static_cast<unsigned>(3 * triangles)));
        // An index list without a matching coordinate set counts as having 0 coordinates, so all
        // its indices are reported.
        if (const size_t bad = CountOutOfRange(indices, coordinates))
            report(CString::Printf("%u indices of texture-coordinate set %u are past its %u coordinates",
                                   static_cast<unsigned>(bad), static_cast<unsigned>(s),
                                   static_cast<unsigned>(coordinates)));
    }
}

C3DVector CResourceObject_RawTriangleMesh::GetCornerPosition(unsigned corner) const
{
    // Both steps are checked, the corner and the index it holds, since lists with bad indices are
    // accepted. RayCast relies on this.
    if (corner >= VertexIndices.size() || VertexIndices[corner] >= Vertices.size())
        return C3DVector();
    return Vertices[VertexIndices[corner]];
}

C2DVector CResourceObject_RawTriangleMesh::GetCornerUV(unsigned set, unsigned corner) const
{
    if (set >= UVSets.size())
        return C2DVector();
    // Without an index list the corner number is the index. With the list 4, 4, 2, corner 1 reads
    // coordinate 4; with an empty list it reads coordinate 1.
    size_t index = corner;
    if (set < UVIndexSets.size() && !UVIndexSets[set].empty())
    {
        if (corner >= UVIndexSets[set].size())
            return C2DVector();
        index = UVIndexSets[set][corner];
    }
    return index < UVSets[set].size() ? UVSets[set][index] : C2DVector();
}

// Counts triangles per material, in the order the materials first appear: triangles with materials
// 5, 2, 5 give the pairs (5, 2) and (2, 1). The map remembers where each material's pair sits in
// the result. The colour data sizes its buffers from these counts, so order and counts must stay
// in step with the triangle list.
std::vector<std::pair<unsigned, unsigned> > CResourceObject_RawTriangleMesh::GetMaterialChunks() const
{
    std::vector<std::pair<unsigned, unsigned> > chunks;
    // Only triangles below the triangle count take part, whatever the material list's length.
    std::map<unsigned, size_t> chunkOfMaterial;
    for (unsigned t = 0; t < GetNumTriangles(); ++t)
    {
        const unsigned material = GetTriangleMaterial(t);
        const auto found = chunkOfMaterial.find(material);
        if (found != chunkOfMaterial.end())
        {
            ++chunks[found->second].second;
            continue;
        }
        chunkOfMaterial[material] = chunks.size();
        chunks.emplace_back(material, 1);
    }
    // Callers can count on at least one chunk, here material 0 with no triangles.
    if (chunks.empty())
        chunks.emplace_back(0, 0);
    return chunks;
}

void CResourceObject_RawTriangleMesh::AddTriangle(unsigned a, unsigned b, unsigned c)
{
    VertexIndices.insert(VertexIndices.end(), {a, b, c});
    // An empty material list stays empty; one in use must keep an entry per triangle, so the new
    // triangle gets material 0.
    if (!MaterialIndices.empty())
        MaterialIndices.push_back(0);
    for (std::vector<unsigned>& indices : UVIndexSets)
        indices.insert(indices.end(), {0u, 0u, 0u});
}

// Fills the gap with the last triangle instead of shifting the rest, so the triangle order
// changes: removing triangle 1 of 4 puts triangle 3 in its place. Positions and texture
// coordinates stay, even if nothing uses them any more.
void CResourceObject_RawTriangleMesh::RemoveTriangle(unsigned triangle)
{
    const unsigned triangles = GetNumTriangles();
    if (triangle >= triangles)
        return;
    // Taken before the index list shrinks, so each list below is edited with the same triangle
    // numbers.
    const unsigned last = triangles - 1;
    // Moves the last triangle's entries (per entries each) into the removed slot, then drops the last entries.
    const auto moveLast = [triangle, last](auto& list, size_t per) {
        // A list too short to hold the last triangle has nothing to move. Removing the last
        // triangle itself needs no move either.
        if (triangle != last && list.size() >= (last + 1) * per)
            for (size_t k = 0; k < per; ++k)
                list[triangle * per + k] = list[last * per + k];
        // Empty lists stay empty, and one shorter than a single triangle's entries is emptied.
        if (!list.empty())
            list.resize(list.size() >= per ? list.size() - per : 0);
    };
    moveLast(VertexIndices, 3);
    moveLast(MaterialIndices, 1);
    for (std::vector<unsigned>& indices : UVIndexSets)
        moveLast(indices, 3);
}

// Keeps the strongest influences by replacing the lowest weight when the new one is higher. If the
// slots hold 0.5, 0.2 and 0.3, a weight of 0.25 replaces 0.2, while 0.1 is dropped. The weights
// are not rescaled to a sum of 1 afterwards.
void CResourceObject_RawTriangleMesh::ApplyInfluence(CVertexInfluences& influences, int boneIndex, float weight)
{
    float lowestWeight = 9999999.0f;
    int lowest = -1;
    for (int slot = 0; slot < MAX_INFLUENCES_PER_VERTEX; ++slot)
    {
        if (influences.Weights[slot] < lowestWeight)
        {
            lowestWeight = influences.Weights[slot];
            lowest = slot;
        }
    }
    // A weight equal to the lowest is dropped. The negated test drops NaN as well.
    if (!(weight > lowestWeight))
        return;
    // The index is still -1 if no stored weight was below the starting value, and must not be used
    // then.
    if (!RENDER_CHECK(lowest >= 0 && lowest < MAX_INFLUENCES_PER_VERTEX,
                      "(lowest_weight_index>=0) && (lowest_weight_index<MAX_INFLUENCES_PER_VERTEX)"))
        return;
    influences.BoneIndices[lowest] = boneIndex;
    influences.Weights[lowest] = weight;
}

void CResourceObject_RawTriangleMesh::SetVertexBoneInfluence(unsigned vertex, int boneIndex, float weight)
{
    // Also ends the call for a mesh without influences: the list is not grown here and must
    // already have an entry for the vertex.
    if (vertex >= VertexInfluences.size())
        return;
    RENDER_CHECK(boneIndex >= 0, "bone_index >= 0");
    ApplyInfluence(VertexInfluences[vertex], boneIndex, weight);
}

void CResourceObject_RawTriangleMesh::GenerateNormals()
{
    Normals.clear();
    CMeshUtil::GenerateNormals(Vertices, VertexIndices, Normals);
}

void CResourceObject_RawTriangleMesh::CalculateBoundingBox()
{
    BoundingBox = C3DBox();
    // Takes in every position, including those no triangle uses. Without positions the box stays
    // as constructed.
    for (const C3DVector& position : Vertices)
        BoundingBox += position;
}

// Appends the other mesh, moved by the matrix, and shifts its indices past the entries already
// here. A per-corner or per-triangle list that only one side has is filled with defaults for the
// other. Bone influences are not merged.
void CResourceObject_RawTriangleMesh::Merge(const CResourceObject_RawTriangleMesh& other, const CMatrix4& matrix)
{
    // A mesh merged into itself reads a snapshot of what it was.
    const CResourceObject_RawTriangleMesh* source = &other;
    CResourceObject_RawTriangleMesh snapshot(CString::EmptyString);
    if (&other == this)
    {
        snapshot.Vertices = Vertices;
        snapshot.Normals = Normals;
        snapshot.Colors = Colors;
        snapshot.VertexIndices = VertexIndices;
        snapshot.UVSets = UVSets;
        snapshot.UVIndexSets = UVIndexSets;
        snapshot.MaterialIndices = MaterialIndices;
        source = &snapshot;
    }
    // The old sizes are the offsets for everything appended, so they are read before any list
    // grows. With 4 positions here, index 2 of the source becomes 6.
    const size_t positions0 = Vertices.size();
    const size_t corners0 = VertexIndices.size();
    const size_t triangles0 = corners0 / 3;

    for (const C3DVector& p : source->Vertices)
        Vertices.push_back(matrix.TransformPoint(p));
    for (unsigned index : source->VertexIndices)
        VertexIndices.push_back(index + static_cast<unsigned>(positions0));
    const size_t corners = VertexIndices.size();

    if (!MaterialIndices.empty() || !source->MaterialIndices.empty())
    {
        // The resize covers both sides. Two triangles without materials merged with one of
        // material 7 give 0, 0, 7.
        MaterialIndices.resize(corners / 3, 0);
        for (size_t i = 0; i < source->MaterialIndices.size() && triangles0 + i < MaterialIndices.size(); ++i)
            MaterialIndices[triangles0 + i] = source->MaterialIndices[i];
    }
    if (!Colors.empty() || !source->Colors.empty())
    {
        // Corners without a colour turn white.
        Colors.resize(corners, CColor(1, 1, 1, 1));
        for (size_t i = 0; i < source->Colors.size() && corners0 + i < Colors.size(); ++i)
            Colors[corners0 + i] = source->Colors[i];
    }
    if (!Normals.empty() || !source->Normals.empty())
    {
        // Corners without a normal get the X axis, so the list again has one entry per corner.
        Normals.resize(corners, C3DVector(1, 0, 0));
        for (size_t i = 0; i < source->Normals.size() && corners0 + i < Normals.size(); ++i)
        {
            const C3DVector n = matrix.TransformVector(source->Normals[i]);
            // The matrix may scale, so the normal is brought back to length 1: a scale of 2 gives
            // a squared length of 4, and the division is by 2. Below 1e-8, a length under 0.0001,
            // the zero vector is stored instead of dividing by almost nothing.
            const float lengthSquared = n | n;
            Normals[corners0 + i] = lengthSquared < 1e-8f ? C3DVector::ZeroVector : n / std::sqrt(lengthSquared);
        }
    }
    const size_t sets = std::max(UVSets.size(), source->UVSets.size());
    UVSets.resize(sets);
    UVIndexSets.resize(sets);
    for (size_t s = 0; s < sets; ++s)
    {
        // The offset is per set, as sets may differ in size. With 10 coordinates in this set,
        // source index 3 becomes 13.
        const size_t coordinates0 = UVSets[s].size();
        if (s < source->UVSets.size())
            UVSets[s].insert(UVSets[s].end(), source->UVSets[s].begin(), source->UVSets[s].end());
        // Corners the source has no index for are left at coordinate 0.
        UVIndexSets[s].resize(corners, 0);
        if (s < source->UVIndexSets.size())
        {
            const std::vector<unsigned>& indices = source->UVIndexSets[s];
            // The second limit leaves out source indices beyond its last corner.
            for (size_t i = 0; i < indices.size() && corners0 + i < corners; ++i)
                UVIndexSets[s][corners0 + i] = indices[i] + static_cast<unsigned>(coordinates0);
        }
    }
    CalculateBoundingBox();
}

void CResourceObject_RawTriangleMesh::ScaleVertices(const C3DVector& scale)
{
    // Changes positions only. The box and normals keep their old values until CalculateBoundingBox
    // and GenerateNormals are called.
    for (C3DVector& position : Vertices)
        position = position * scale;
}

// Answers with the first triangle in list order that the line hits, which need not be the one
// nearest to the start. Time and normal are those the triangle test gives for that hit.
bool CResourceObject_RawTriangleMesh::RayCast(const C3DVector& start, const C3DVector& end, float& time,
                                              C3DVector& normal)
{
    const unsigned triangles = GetNumTriangles();
    for (unsigned k = 0; k < triangles; ++k)
    {
        const CTriangle triangle(GetCornerPosition(3 * k), GetCornerPosition(3 * k + 1), GetCornerPosition(3 * k + 2));
        if (triangle.LineIntersection(start, end, time, normal))
            return true;
    }
    return false;
}

void CResourceObject_RawTriangleMesh::GetDebugText(std::vector<CString>& lines) const
{
    CResourceObject::GetDebugText(lines);
    lines.push_back(CString::Printf("Vertices: %d Faces: %d", static_cast<int>(Vertices.size()),
                                    static_cast<int>(GetNumTriangles())));
}
