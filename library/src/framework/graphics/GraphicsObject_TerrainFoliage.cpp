/*
 * Draws a terrain's foliage from two walks over the same sequence of materials and foliage types.
 * GenerateVertexBuffers fills the cross buffers, GenerateSceneAtoms makes the atoms, and both
 * count a running slot that ties an atom to its buffer entry. RenderAtom unpacks the atom's index
 * again: a type with a mesh is placed afresh on every draw, a type without one shows the quads
 * built earlier. The buffers must therefore be built before crossed quads can be drawn.
 */
#include "framework/graphics/GraphicsObject_TerrainFoliage.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/IndexBuffer.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_TerrainMaterial.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/math/Matrix.h"

#include <algorithm>
#include <cmath>
#include <limits>

// [SECTION] Placement
// [SECTION] Links and atoms
// [SECTION] Drawing
// [SECTION] Crossed quads

namespace
{
const char* const DrawableSource = "library/src/framework/graphics/Renderer/GraphicsObject_Terrain";
const char* const TerrainSource = "library/src/framework/graphics/ResourceObject_Terrain";

// Whether type t is listed by the material; reported (at the given line) when not.
bool HasFoliageType(const CResourceObject_TerrainMaterial& material, unsigned int t, int line)
{
    const bool inRange = t < material.GetFoliageTypes().size();
    RQWarning(inRange, "index<FoliageTypes.size()", TerrainSource, line, "Assert!");
    return inRange;
}

// The atom index's fields: type, terrain material, slot.
unsigned int TypeOf(unsigned int index)
{
    // Reverses the packing in GenerateSceneAtoms: type 2 of material 1 in slot 5 is 0x00050102,
    // which gives 2 here, 1 from MaterialOf and 5 from SlotOf.
    return index & 0xFFu;
}
unsigned int MaterialOf(unsigned int index)
{
    return (index >> 8) & 0xFFu;
}
unsigned int SlotOf(unsigned int index)
{
    return index >> 16;
}
} // namespace

// [SECTION] Placement

unsigned int TerrainFoliage::CellIndex(float position, float cellSize)
{
    const float q = position / cellSize;
    // The negated comparison also sends NaN here, along with zero and negative positions.
    if (!(q > 0.0f))
        return 0;
    // 4294967040 is the largest float below 2^32; converting a float that unsigned cannot hold is
    // undefined, so large quotients stop here.
    if (!(q < 4294967040.0f))
        return std::numeric_limits<unsigned int>::max();
    return static_cast<unsigned int>(q);
}

// [SECTION] Links and atoms

CGraphicsObject_TerrainFoliage::CGraphicsObject_TerrainFoliage(const CIndexedString& name)
    : CGraphicsObject_Terrain(name)
{
}

CGraphicsObject_TerrainFoliage::~CGraphicsObject_TerrainFoliage() = default;

CGraphicsObjectBase* CGraphicsObject_TerrainFoliage::Duplicate() const
{
    auto* copy = new CGraphicsObject_TerrainFoliage(Class_CGraphicsObjectBase.GetUniqueObjectName());
    CopyChunkTo(*copy);
    return copy;
}

void CGraphicsObject_TerrainFoliage::GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom>>& atoms)
{
    const CResourceObject_Terrain* terrain = GetTerrainResource();
    if (!terrain)
        return;
    // n is the slot. It must count exactly as GenerateVertexBuffers does, skipping the same
    // materials: with two types on material 0, none on 1 and three on 2, the types of material 2
    // take slots 2 to 4.
    unsigned int n = 0;
    for (unsigned int m = 0; m < terrain->GetNumMaterials(); ++m)
    {
        const CResourceObject_TerrainMaterial* terrainMaterial = terrain->GetMaterial(m);
        if (!terrainMaterial || !terrainMaterial->HasFoliage())
            continue;
        const unsigned int types = static_cast<unsigned int>(terrainMaterial->GetFoliageTypes().size());
        for (unsigned int t = 0; t < types; ++t, ++n)
        {
            // The index keeps eight bits for the type and the material; others cannot be told apart.
            if (t > 0xFFu || m > 0xFFu)
            {
                CLogOutput::Printf("WARNING: terrain foliage %s: type %u of terrain material %u cannot be drawn; "
                                   "only 256 of each are indexed\n",
                                   GetName().GetString().c_str(), t, m);
                // The loop header still advances n, so a skipped type keeps its slot and later
                // atoms still match their own buffers.
                continue;
            }
            CResourceObject_Material* material = GetMaterial(n);
            RQWarning(material == terrainMaterial->GetFoliageMaterial(t),
                      "material==terrain_mat->GetFoliageMaterial(i)", DrawableSource, 3613, "Assert!");
            atoms.push_back(new CSceneAtom(*this, GetOwnerView(), material, t | (m << 8) | (n << 16)));
        }
    }
}

// [SECTION] Drawing

void CGraphicsObject_TerrainFoliage::RenderAtom(const CClientView&, const CSceneAtom* atom, bool flag)
{
    const CResourceObject_Heightmap* heightmap = GetHeightMap();
    const CResourceObject_Terrain* terrain = GetTerrainResource();
    if (!heightmap || !terrain)
        return;
    if (const CResourceObject_Material* material = GetAtomMaterial(atom))
        CClientRenderer::SetMaterial(*material);
    const unsigned int index = atom ? atom->GetIndex() : 0;
    const unsigned int t = TypeOf(index);
    CResourceObject_TerrainMaterial* terrainMaterial = terrain->GetMaterial(MaterialOf(index));
    RQWarning(terrainMaterial != nullptr, "terrain_mat", DrawableSource, 3416, "Assert!");
    if (terrainMaterial && terrainMaterial->HasFoliage() && HasFoliageType(*terrainMaterial, t, 72))
    {
        // A type without a mesh draws the stored quads of its slot, and only if it has a foliage
        // material; a type with one needs no cross buffer.
        if (!terrainMaterial->GetFoliageTypes()[t].Mesh)
        {
            if (terrainMaterial->GetFoliageMaterial(t))
                RenderCrossAtom(SlotOf(index));
        }
        else
            RenderMeshAtom(atom, flag, t, terrainMaterial);
    }
    // Neither path unbinds what it has bound, so it is done here for both.
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
    CClientRenderer::SetIndexBuffer(nullptr);
}

void CGraphicsObject_TerrainFoliage::RenderCrossAtom(unsigned int n) const
{
    // An entry can exist without buffers: the list is sized first, and GenerateVertexBuffer may
    // return before it makes them.
    if (n >= CrossBuffers.size() || !CrossBuffers[n].VertexBuffer || !CrossBuffers[n].IndexBuffer)
        return;
    const CCrossBuffer& entry = CrossBuffers[n];
    CClientRenderer::SetVertexBuffer(entry.VertexBuffer.get(), 0, 0, -1);
    CClientRenderer::SetIndexBuffer(entry.IndexBuffer.get());
    if (entry.NumTriangles > 0)
        CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 0, entry.NumTriangles);
}

// Walks the whole placement grid on every draw and issues one draw call per plant, so the cost
// grows with the heightmap's area too. Only chunk 0 of submesh 0 is drawn.
void CGraphicsObject_TerrainFoliage::RenderMeshAtom(const CSceneAtom* atom, bool, unsigned int t,
                                                    CResourceObject_TerrainMaterial* terrainMaterial) const
{
    const CResourceObject_Heightmap* heightmap = GetHeightMap();
    const CResourceObject_Terrain* terrain = GetTerrainResource();
    if (!heightmap || !terrain || !terrainMaterial || !HasFoliageType(*terrainMaterial, t, 72))
        return;
    const CResourceObject_SegmentedMesh* mesh = terrainMaterial->GetFoliageTypes()[t].Mesh.Get();
    CResourceObject_TriangleMesh* subMesh = mesh ? mesh->GetSubMesh(0) : nullptr;
    CResourceObject_TriangleMesh::CMeshChunk* chunk = subMesh ? subMesh->GetChunk(0) : nullptr;
    const int m = terrain->GetMaterialIndex(*terrainMaterial);
    if (!chunk || m < 0)
        return;
    const bool indexed = chunk->IndexBuffer.GetSize() != 0;
    CClientRenderer::SetVertexBuffer(&chunk->VertexBuffer, 0, 0, -1);
    if (indexed)
        CClientRenderer::SetIndexBuffer(&chunk->IndexBuffer);
    const unsigned int triangles = subMesh->GetNumTriangles(0);
    const CMatrix4 atomTransform = atom ? atom->GetTransform() : CMatrix4();
    const float vertical = heightmap->GetVerticalScale();
    ForEachFoliagePoint(*heightmap, *terrain, static_cast<unsigned int>(m), t, [&](const SFoliagePoint& point) {
        // The walk moves Random on by 6, so each grid point has six table positions: 0 and 1
        // jitter it, 2 picks the type, 3 and 4 scale a quad's height and width, 5 turns a mesh.
        // Plants thus look the same on every draw with no state kept. An offset of 0.25 is a
        // quarter turn.
        const float angle = 2.0f * TerrainRandomOffsets[(point.Random + 5) % NumRandomNumbers] * PI;
        CMatrix4 instance(CMatrix3(CEulerRotation(angle, 0.0f, 0.0f)));
        // The plant stands midway between the height at its point and the one 40 units further
        // along y: heights 10 and 14 at a vertical scale of 0.5 give z = 6.
        instance.SetTranslation(C3DVector(point.X, point.Y, (point.H0 + point.H1) * 0.5f * vertical));
        CClientRenderer::SetWorldMatrix(instance * atomTransform);
        if (indexed)
            CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 0, triangles);
        else
            CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleList, 0, triangles);
    });
}

// [SECTION] Crossed quads

void CGraphicsObject_TerrainFoliage::GenerateVertexBuffers()
{
    const CResourceObject_Heightmap* heightmap = GetHeightMap();
    const CResourceObject_Terrain* terrain = GetTerrainResource();
    if (heightmap)
        UpdateBounds(*heightmap);
    if (!terrain)
        return;
    // Counted first because GenerateVertexBuffer refuses an n past the end of the list. Entries
    // that remain keep their buffer objects, which are refilled.
    size_t count = 0;
    for (unsigned int m = 0; m < terrain->GetNumMaterials(); ++m)
        if (const CResourceObject_TerrainMaterial* material = terrain->GetMaterial(m))
            if (material->HasFoliage())
                count += material->GetFoliageTypes().size();
    CrossBuffers.resize(count);
    unsigned int n = 0;
    for (unsigned int m = 0; m < terrain->GetNumMaterials(); ++m)
    {
        const CResourceObject_TerrainMaterial* material = terrain->GetMaterial(m);
        if (!material || !material->HasFoliage())
            continue;
        // Types with a mesh take an entry as well, which keeps n equal to the slot in the atoms.
        for (unsigned int t = 0; t < material->GetFoliageTypes().size(); ++t, ++n)
            GenerateVertexBuffer(n, t, material);
    }
}

// Walks the grid twice with the same arguments, once to count the plants and once to write them.
// The walk keeps nothing between calls, so both passes meet the same points in the same order and
// the buffers sized by the first fit the second.
void CGraphicsObject_TerrainFoliage::GenerateVertexBuffer(unsigned int n, unsigned int t,
                                                          const CResourceObject_TerrainMaterial* terrainMaterial)
{
    const CResourceObject_Heightmap* heightmap = GetHeightMap();
    const CResourceObject_Terrain* terrain = GetTerrainResource();
    if (n >= CrossBuffers.size() || !heightmap || !terrain || !terrainMaterial ||
        !HasFoliageType(*terrainMaterial, t, 73))
        return;
    const int m = terrain->GetMaterialIndex(*terrainMaterial);
    if (m < 0)
        return;
    CCrossBuffer& entry = CrossBuffers[n];
    if (!entry.VertexBuffer)
        entry.VertexBuffer = std::make_unique<CVertexBuffer>(CVertexFormat(CrossVertexFormat), VBOTYPE_Dynamic);
    if (!entry.IndexBuffer)
        entry.IndexBuffer = std::make_unique<CIndexBuffer>(VBOTYPE_Stream);
    // Sized for every used point, counted first, so that all rows land in one fill.
    unsigned int points = 0;
    ForEachFoliagePoint(*heightmap, *terrain, static_cast<unsigned int>(m), t,
                        [&](const SFoliagePoint&) { ++points; });
    // This only reports; the next line does the limiting. 8191 plants need 65528 vertices and
    // pass, 8192 need 65536 and lose one plant.
    RQWarning(8ull * points <= 65534ull, "num_vertices < 0xFFFF", DrawableSource, 3727, "Assert!");
    points = std::min(points, MaxCrossPoints);
    const CResourceObject_TerrainMaterial::CFoliageData& type = terrainMaterial->GetFoliageTypes()[t];
    const float c = heightmap->GetHorizontalScale();
    const float k = 160.0f / c;
    const float v = heightmap->GetVerticalScale();
    CVertexBuffer& vertices = *entry.VertexBuffer;
    CIndexBuffer& indices = *entry.IndexBuffer;
    vertices.Lock();
    indices.Lock();
    vertices.Reallocate(8 * points);
    indices.Reallocate(12 * points);
    CVertexBuffer::Iterator vertex = vertices.Begin();
    uint16_t* index = indices.GetIndexPtr(0);
    unsigned int used = 0;
    ForEachFoliagePoint(*heightmap, *terrain, static_cast<unsigned int>(m), t, [&](const SFoliagePoint& point) {
        // The walk cannot be stopped from inside, so plants past the limit are passed over here;
        // those dropped are the last in row order.
        if (used >= points)
            return;
        const unsigned int r = point.Random;
        const unsigned int N = NumRandomNumbers;
        const float hw = type.Width * TerrainRandomScales[(r + 4) % N] * 0.5f;
        // Plants shrink where the material is weaker or the ground steeper. The walk lets only
        // slopes below 0.25 through, so the slope factor stays above 0.5; a slope of 0.1 gives
        // 0.8.
        const float hq = point.Weight * (1.0f - 2.0f * point.Slope) * type.Height * TerrainRandomScales[(r + 3) % N];
        // Ground that rises from the previous grid point is shaded lighter, ground that falls
        // darker. On level ground a, b and g are 0.65, and the upper corners, halfway from g to 1,
        // get 0.825.
        const float a = (point.H0 - point.Previous0) * k + 0.65f;
        const float b = (point.H1 - point.Previous1) * k + 0.65f;
        const float f = std::min(std::max(TerrainRandomOffsets[(r + 1) % N], 0.0f), 1.0f);
        const float g = a + (b - a) * f;
        const float top = g + (1.0f - g) * 0.5f;
        const float px = point.X, py = point.Y, z0 = point.H0 * v, z1 = point.H1 * v;
        // The quad across y in the plane x = px, then the one across x in the plane y = py.
        const C3DVector corners[2][4] = {
            {C3DVector(px, py + hw, z1), C3DVector(px, py + hw, z1 + hq), C3DVector(px, py - hw, z0 + hq),
             C3DVector(px, py - hw, z0)},
            {C3DVector(px - hw, py, z1), C3DVector(px - hw, py, z1 + hq), C3DVector(px + hw, py, z0 + hq),
             C3DVector(px + hw, py, z0)}};
        // Bottom, top, top, bottom: the corners, shades and texture coordinates must keep the same
        // order.
        const float shades[4] = {g, top, top, g};
        const float uvs[4][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
        for (unsigned int quad = 0; quad < 2; ++quad)
        {
            // A plant takes eight consecutive vertices, four per quad. Quad 1 of plant 2 starts at
            // 20, and its triangles are 20, 21, 22 and 20, 22, 23.
            const uint16_t q = static_cast<uint16_t>(8 * used + 4 * quad);
            for (unsigned int corner = 0; corner < 4; ++corner, ++vertex)
            {
                vertex.Position() = corners[quad][corner];
                float* colour = vertex.Color<float>();
                colour[0] = colour[1] = colour[2] = shades[corner];
                colour[3] = 1.0f;
                float* uv = vertex.TexCoord<float>(0);
                uv[0] = uvs[corner][0];
                uv[1] = uvs[corner][1];
            }
            for (uint16_t i : {uint16_t(0), uint16_t(1), uint16_t(2), uint16_t(0), uint16_t(2), uint16_t(3)})
                *index++ = static_cast<uint16_t>(q + i);
        }
        ++used;
    });
    vertices.Unlock();
    indices.Unlock();
    // Two quads of two triangles per plant; with no plants the 0 makes RenderCrossAtom skip the
    // draw.
    entry.NumTriangles = 4 * used;
}
