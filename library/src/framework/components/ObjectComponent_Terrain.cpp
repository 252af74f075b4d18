/*
 * Shows a heightmap as a grid of drawable chunks, bakes their ground texture, and exports the same
 * ground and its plants as meshes. Setting a heightmap or a terrain rebuilds the chunks, which
 * share one group and know their four neighbours; setting a terrain also refreshes the materials.
 * The bake combines named textures with the lightmap, and its result reaches the materials through
 * FinalTexture. The export reads heightmap and terrain values directly and needs neither chunks
 * nor bake. Chunks are given a plain pointer to the group, so they must be detached before it is
 * replaced or destroyed.
 */
#include "framework/components/ObjectComponent_Terrain.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceObject.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/ResourceObject_TriangleMesh.h"
#include "framework/graphics/ResourceObject_TerrainMaterial.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/graphics/TerrainGroup.h"
#include "framework/graphics/TextureUtil.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The class record is built by the central registration unit.

const char* const CObjectComponent_Terrain::DefaultTerrainMaterialFile = "resources/basic/terrain/grass01.tmat";
// Copied into material slot 0 while the component has no terrain resource.
const char* const CObjectComponent_Terrain::DefaultMaterialFile = "resources/basic/materials/defaultterrain.mat";
// Given to a material that arrives without a shader at index 0.
const char* const CObjectComponent_Terrain::DefaultShaderFile = "resources/Shaders/OpaqueTerrain.shd";

namespace
{
// The slot names are function-local statics, built at first use, so they do not depend on the
// order in which static objects of different source files are constructed.
const CIndexedString& TerrainName()
{
    static const CIndexedString name(CString("terrain"), CIndexedString::NoNumber);
    return name;
}
const CIndexedString& CombinedName()
{
    static const CIndexedString name(CString("combined"), CIndexedString::NoNumber);
    return name;
}
const CIndexedString& BlendName()
{
    static const CIndexedString name(CString("terrainblend"), CIndexedString::NoNumber);
    return name;
}

// Gives null for an empty path and, through dynamic_cast, for a resource of another type. Callers
// must therefore treat null as an ordinary result.
template <class T> T* LoadResource(const CString& path, const CClass& resourceClass)
{
    if (path.empty())
        return nullptr;
    return dynamic_cast<T*>(CResourceObject::ResourceManager.GetResource(CFile(path), resourceClass, true));
}

CXmlElement* AddChild(CXmlElement& parent, const char* tag)
{
    auto* child = new CXmlElement(CString(tag));
    parent.addChildElement(child);
    return child;
}

// A null resource gives an empty string, which LoadResource in turn reads as no resource, so an
// unset reference can be written and read back without a special case.
CString RelativePath(const CResourceObject* resource)
{
    return resource ? resource->GetFileSource().GetRelativePathName(false) : CString::EmptyString;
}

const char* const SourceFile = "library/src/framework/components/ObjectComponent_Terrain";

float Clamp01(float value)
{
    return std::min(std::max(value, 0.0f), 1.0f);
}

// A mesh being built: positions with one colour and one texture coordinate each, triangles over them.
struct SMeshBuild
{
    std::vector<C3DVector> Positions;
    std::vector<CColor> Colors;
    std::vector<C2DVector> UVs;
    std::vector<unsigned> Indices;

    // The three arrays grow together, so one index addresses the position, texture coordinate and
    // colour of the same vertex. Adding to just one of them would shift every later vertex.
    void Add(const C3DVector& position, const C2DVector& uv, const CColor& color)
    {
        Positions.push_back(position);
        UVs.push_back(uv);
        Colors.push_back(color);
    }
    void Triangle(unsigned a, unsigned b, unsigned c)
    {
        Indices.insert(Indices.end(), {a, b, c});
    }
    // Colours per corner, the texture coordinates indexed like the positions, every triangle of the one material.
    CResourceObject_TriangleMesh* ToTriangleMesh(const CString& name, unsigned material) const
    {
        // The raw mesh takes a colour for each triangle corner while the build keeps one for each
        // vertex, so the colours are expanded through the indices: triangle 0, 2, 1 gives the
        // colours of vertices 0, 2 and 1 in that order.
        std::vector<CColor> corners;
        corners.reserve(Indices.size());
        for (unsigned index : Indices)
            corners.push_back(Colors[index]);
        CResourceObject_RawTriangleMesh raw(name);
        // Normals and vertex influences are passed empty. There is one texture coordinate set, and
        // the material list has one entry per triangle, hence the division by 3.
        raw.SetMeshData(Positions, Indices, std::vector<C3DVector>(), corners,
                        std::vector<std::vector<C2DVector>>(1, UVs), std::vector<std::vector<unsigned>>(1, Indices),
                        std::vector<unsigned>(Indices.size() / 3, material), std::vector<CVertexInfluences>());
        return new CResourceObject_TriangleMesh(raw);
    }
};

// The heightmap's grid as the export reads it: samples, cell size, vertical scale and the slope factor 160 / c (0
// for a grid without a cell size, which has no slopes to measure).
struct SGrid
{
    // Slope turns a difference of raw height samples into the measure used by the shading and
    // plant tests. With a cell size of 40 it is 4, so a step of 0.1 between samples counts as 0.4.
    // Vertical plays no part in it.
    explicit SGrid(const CResourceObject_Heightmap& heightmap)
        : Width(heightmap.GetWidth()), Height(heightmap.GetHeight()), Cell(heightmap.GetHorizontalScale()),
          Vertical(heightmap.GetVerticalScale()), Slope(Cell > 0.0f ? 160.0f / Cell : 0.0f)
    {
    }
    unsigned int Width, Height;
    // Cell must stay declared before Slope: members are initialised in declaration order, and
    // Slope is computed from Cell.
    float Cell, Vertical, Slope;
};

// The bake reads its sources' pixels on the CPU. A texture drawn before (the mini-map draws the valley's ground)
// dropped them once it was uploaded: they are read from its file again.
void RestorePixelsToBake(CResourceObject_Texture& texture, const CObjectComponent_Terrain& terrain)
{
    if (!texture.RestoreImageData())
        CLogOutput::OutputString(CString::Printf("WARNING: terrain %s bakes texture %s without its pixels\n",
                                                 terrain.GetName().GetString().c_str(),
                                                 texture.GetResourceName().c_str()));
}

void ReportMissingTerrainMaterial(const CResourceObject_Terrain& terrain, unsigned int index, int line)
{
    RQAssert(false, "terrain_mat", SourceFile, line, "Assert! terrain_mat: %s has no terrain material %u\n",
             terrain.GetResourceName().c_str(), index);
    RQDebugBreak();
}

// An entry of a shared random table; the walks run past its end and start again.
template <size_t N> float TableAt(const float (&table)[N], size_t index)
{
    return table[index % N];
}
} // namespace

CObjectComponent_Terrain::CObjectComponent_Terrain(const CIndexedString& name) : CObjectComponent_GraphicShape(name)
{
    SetRotation(CQuaternion());
    SetPriorityGroup(CString("PRIORITY_GROUP_WORLD_PRE"));
}

CObjectComponent_Terrain::~CObjectComponent_Terrain()
{
    // A chunk someone else still holds must not keep pointing at the group.
    for (const CSmartPointer<CGraphicsObject_Terrain>& chunk : Chunks)
        if (chunk && chunk->GetGroup() == Group.get())
            chunk->SetGroup(nullptr);
    // The group can go now that no chunk in the list refers to it. The resource pointers are
    // released after it.
    Group.reset();
    FinalTexture = nullptr;
    BaseTexture = nullptr;
    Lightmap = nullptr;
    Foliage = nullptr;
    Chunks.clear();
    Terrain = nullptr;
    Heightmap = nullptr;
}

// [SECTION] Resources and chunks

void CObjectComponent_Terrain::SetHeightmapResource(CResourceObject_Heightmap* heightmap)
{
    // Stored first because CreateChunkGraphicsObjects reads the member. With null that call
    // returns at once, so the existing chunks stay and the loop below hands them the null
    // heightmap.
    Heightmap = heightmap;
    CreateChunkGraphicsObjects();
    for (const CSmartPointer<CGraphicsObject_Terrain>& chunk : Chunks)
        chunk->SetHeightMap(heightmap);
}

void CObjectComponent_Terrain::SetTerrainResource(CResourceObject_Terrain* terrain)
{
    // The order matters: the chunks are rebuilt for the heightmap, then given the terrain, and the
    // materials come last because SetTerrainMaterials writes into the slots of the chunks that
    // exist at that moment.
    Terrain = terrain;
    CreateChunkGraphicsObjects();
    // By index and held: a chunk's scene graph may call back into this component.
    for (size_t i = 0; i < Chunks.size(); ++i)
        if (const CSmartPointer<CGraphicsObject_Terrain> chunk = Chunks[i])
            chunk->SetTerrainResource(terrain);
    SetTerrainMaterials();
}

// Reaches the chunks that exist at the call. The bake and the materials are not redone here;
// BuildFinalTexture and SetTerrainMaterials use the member when they next run.
void CObjectComponent_Terrain::SetLightmap(CResourceObject_Texture* lightmap)
{
    Lightmap = lightmap;
    for (const CSmartPointer<CGraphicsObject_Terrain>& chunk : Chunks)
        chunk->SetLightmap(lightmap);
}

void CObjectComponent_Terrain::EnableDynamicHeightmap(bool)
{
    OnOwnerMove();
}

// No default drawable is offered for a slot, because CreateChunkGraphicsObjects fills the slots
// itself.
CGraphicsObjectBase* CObjectComponent_Terrain::CreateDefaultGraphicsObject(unsigned int)
{
    return nullptr;
}

void CObjectComponent_Terrain::ReleaseChunks()
{
    // Taken out of the list first: clearing a slot can call back into this component.
    std::vector<CSmartPointer<CGraphicsObject_Terrain>> old;
    // The swap leaves Chunks empty during the loop, while the local list keeps the old chunks
    // alive until all their links are cut.
    old.swap(Chunks);
    for (unsigned int i = 0; i < old.size(); ++i)
    {
        CGraphicsObject_Terrain* chunk = old[i].Get();
        if (!chunk)
            continue;
        // Every slot of an old chunk is cleared, in a scene graph or not, so a smaller grid leaves none behind.
        if (GetGraphicsObject(i) == chunk)
            SetGraphicsObject(nullptr, i);
        else if (CSceneGraph* graph = chunk->GetSceneGraph())
            graph->RemoveGraphicsObject(*chunk);
        // Group still has to be the old group here, or the comparison fails and the chunk keeps a
        // pointer to an object about to be destroyed. Neighbour links are cleared as well, since a
        // chunk held elsewhere can outlive the grid it belonged to.
        if (chunk->GetGroup() == Group.get())
            chunk->SetGroup(nullptr);
        for (unsigned int side = 0; side < 4; ++side)
            chunk->SetNeighbour(side, nullptr);
    }
}

void CObjectComponent_Terrain::CreateChunkGraphicsObjects()
{
    if (!Heightmap)
        return;
    ReleaseChunks();
    // Replaced after ReleaseChunks has detached the old chunks from the previous group, which this
    // assignment destroys.
    Group = std::make_unique<CTerrainGroup>();
    // Division rounded up, so a partly filled last column or row still gets a chunk: a width of
    // ChunkSize gives one column, ChunkSize + 1 gives two, and 0 gives none.
    const unsigned int chunksX = (ChunkSize + Heightmap->GetWidth() - 1) / ChunkSize;
    const unsigned int chunksY = (ChunkSize + Heightmap->GetHeight() - 1) / ChunkSize;
    std::vector<CSmartPointer<CGraphicsObject_Terrain>> made(static_cast<size_t>(chunksX) * chunksY);
    for (unsigned int cy = 0; cy < chunksY; ++cy)
        for (unsigned int cx = 0; cx < chunksX; ++cx)
        {
            CSmartPointer<CGraphicsObject_Terrain> chunk =
                new CGraphicsObject_Terrain(Class_CGraphicsObjectBase.GetUniqueObjectName());
            // Each chunk is given a full-sized range, even in the last column or row, where it can
            // reach past the heightmap's edge.
            chunk->SetTileClipRange(cx * ChunkSize, cy * ChunkSize, ChunkSize, ChunkSize);
            chunk->SetHeightMap(Heightmap.Get());
            chunk->SetGroup(Group.get());
            made[static_cast<size_t>(cy) * chunksX + cx] = chunk;
        }
    // Looks up a chunk by column and row in the row-by-row list, with null for anything outside
    // the grid. Both coordinates must be tested: a column equal to chunksX would otherwise read
    // the first chunk of the next row.
    auto at = [&](unsigned int cx, unsigned int cy) -> CGraphicsObject_Terrain* {
        return cx < chunksX && cy < chunksY ? made[static_cast<size_t>(cy) * chunksX + cx].Get() : nullptr;
    };
    // A second pass, because a chunk's right and lower neighbours do not exist yet while the first
    // pass is creating it. The links run both ways, with sides 0 and 1 for the rows before and
    // after, and 2 and 3 for the columns before and after.
    for (unsigned int cy = 0; cy < chunksY; ++cy)
        for (unsigned int cx = 0; cx < chunksX; ++cx)
        {
            CGraphicsObject_Terrain* chunk = at(cx, cy);
            // Unsigned wrap past 0 lands outside the grid, so the first row and column get null.
            chunk->SetNeighbour(0, at(cx, cy - 1));
            chunk->SetNeighbour(1, at(cx, cy + 1));
            chunk->SetNeighbour(2, at(cx - 1, cy));
            chunk->SetNeighbour(3, at(cx + 1, cy));
        }
    // Stored before the chunks are placed, so a call back into the component finds the complete,
    // linked grid. The local list keeps each chunk alive even if such a call replaces Chunks.
    Chunks = made;
    // Placed last, by index from the kept list: joining a scene graph may call back into this component.
    for (unsigned int i = 0; i < made.size(); ++i)
        SetGraphicsObject(made[i].Get(), i);
    // Chunks made after activation start where the owner is, as the shape placed the ones before them.
    OnOwnerMove();
}

// [SECTION] Texture bake and materials

void CObjectComponent_Terrain::BuildDefaultTerrainTexture()
{
    if (!Heightmap)
        return;
    // The texture is square and sized by the longer side of the heightmap. A heightmap of at most
    // one sample per side keeps the minimum of 2 x 2.
    const unsigned int most = std::max(Heightmap->GetWidth(), Heightmap->GetHeight());
    unsigned int side = 2;
    if (most > 1)
        side = 2 * CGraphicsObject_Terrain::GetTextureSpan(most, most);
    BaseTexture = new CResourceObject_Texture(CString("TerrainTexture"), side, side, PF_RGBA8888);
    BaseTexture->ResetImage(CColor(1.0f, 0.8f, 0.5f, 1.0f));
    // Put into the named slot too, so the next lookup of the base texture finds this one instead
    // of building another.
    SetNamedTexture(TerrainName(), BaseTexture.Get());
}

void CObjectComponent_Terrain::BuildFinalTexture()
{
    // Both a base and a lightmap are needed. A missing base is replaced by a plain one, but
    // without a lightmap the method stops there, leaving an earlier FinalTexture and the materials
    // as they were.
    BaseTexture = GetNamedTexture(TerrainName());
    if (!BaseTexture)
        BuildDefaultTerrainTexture();
    if (!BaseTexture || !Lightmap)
        return;
    // Gathered in number order, which is also the painting order, so a higher number lies over a
    // lower one. Gaps are allowed: with just terrainlayer0 and terrainlayer3 present, two layers
    // are painted.
    std::vector<CResourceObject_Texture*> layers;
    for (int n = 0; n <= 9; ++n)
        if (CResourceObject_Texture* layer =
                GetNamedTexture(CIndexedString(CString::Printf("terrainlayer%d", n), CIndexedString::NoNumber)))
            layers.push_back(layer);
    CResourceObject_Texture* const blend = GetNamedTexture(BlendName());
    RestorePixelsToBake(*BaseTexture, *this);
    RestorePixelsToBake(*Lightmap, *this);
    for (CResourceObject_Texture* source : layers)
        RestorePixelsToBake(*source, *this);
    if (blend)
        RestorePixelsToBake(*blend, *this);
    // Each axis takes the larger of the two sizes: a 512 x 256 lightmap with a 256 x 1024 base
    // gives a 512 x 1024 result. Layers and the blend texture do not affect the size.
    const unsigned int width = std::max(Lightmap->GetWidth(), BaseTexture->GetWidth());
    const unsigned int height = std::max(Lightmap->GetHeight(), BaseTexture->GetHeight());

    // Holds the old bake past the next assignment so that its file source can be passed on. A bake
    // that had a real file keeps it, and one made in memory stays without.
    const CSmartPointer<CResourceObject_Texture> previous = FinalTexture;
    FinalTexture = new CResourceObject_Texture(CString("TerrainTexture"), width, height, PF_RGBA8888);
    if (previous && previous->GetFileSource().GetFullPathName().compare(CFile::NonExistant.GetFullPathName(), true) != 0)
        FinalTexture->SetFileSource(previous->GetFileSource());
    CResourceObject_Texture& target = *FinalTexture;
    // The first pass copies the base into the target, colour and alpha, by passing it as both
    // inputs. Later passes read the target as their first input and build on what is already
    // there.
    CTextureUtil::CombineTextures(target, *BaseTexture, *BaseTexture, CTextureUtil::COMBINE_First,
                                  CTextureUtil::COMBINE_First);
    // In these calls the first mode is for colour and the second for alpha. A 32-bit layer is laid
    // over the ground, while a layer of another depth modulates it by its red channel. Alpha is
    // left alone.
    for (const CResourceObject_Texture* layer : layers)
        CTextureUtil::CombineTextures(target, target, *layer,
                                      layer->GetBitsPerPixel() == 32 ? CTextureUtil::COMBINE_SecondOverFirst
                                                                     : CTextureUtil::COMBINE_ModulateBySecondRed,
                                      CTextureUtil::COMBINE_First);
    // The lightmap comes after the layers so that it shades them too. It also replaces the alpha
    // with its own, which is why the blend texture, whose alpha is to win, must follow it and
    // changes no colour.
    CTextureUtil::CombineTextures(target, target, *Lightmap, CTextureUtil::COMBINE_Multiply,
                                  CTextureUtil::COMBINE_Second);
    if (blend)
        CTextureUtil::CombineTextures(target, target, *blend, CTextureUtil::COMBINE_First,
                                      CTextureUtil::COMBINE_Second);
    // Under this name PostSerialize can find the bake and WriteToXML can recognise it. The
    // materials are refreshed last, since they take their texture from FinalTexture.
    SetNamedTexture(CombinedName(), FinalTexture.Get());
    FinalTexture->Invalidate();
    SetTerrainMaterials();
}

void CObjectComponent_Terrain::SetTerrainMaterials()
{
    // Without a terrain resource there is one slot, for the default material. With one, there is a
    // slot for each of its materials, and a terrain with none leaves the chunks' slots untouched.
    unsigned int count = 1;
    if (Terrain)
    {
        count = Terrain->GetNumMaterials();
        if (count == 0)
            return;
    }
    for (unsigned int i = 0; i < count; ++i)
    {
        // The first chunk's slot stands for all chunks. A material already there is kept and the
        // source is looked up just for an empty slot, so the one instance found or copied here
        // ends up shared by every chunk. Because it is a copy, setting the shader and texture
        // below does not alter the loaded resource.
        CSmartPointer<CResourceObject_Material> material = GetMaterial(i, 0);
        if (!material)
        {
            const CResourceObject_Material* source = nullptr;
            if (Terrain)
            {
                // An empty entry or a terrain material without a material leaves the slot empty.
                const CResourceObject_TerrainMaterial* terrainMaterial = Terrain->GetMaterial(i);
                source = terrainMaterial ? terrainMaterial->GetMaterial() : nullptr;
            }
            else
            {
                source = LoadResource<CResourceObject_Material>(CString(DefaultMaterialFile),
                                                                Class_CResourceObject_Material);
            }
            // Copied whole: a material's Duplicate copies only its object base and would lose every pass.
            if (source)
                material = new CResourceObject_Material(*source);
        }
        if (material)
        {
            if (!material->GetShaderResource(0))
                material->SetShaderResource(
                    LoadResource<CResourceObject_Shader>(CString(DefaultShaderFile), Class_CResourceObject_Shader), 0);
            // The bake is preferred and the bare lightmap stands in until there is one. With
            // neither, null is still assigned if the material has a texture, so that an old one is
            // cleared.
            CResourceObject_Texture* texture = FinalTexture ? FinalTexture.Get() : Lightmap.Get();
            if (texture || material->GetTexture(0, 0))
                material->SetTexture(texture, 0, 0);
        }
        // Runs for a null material as well, which empties slot i in every chunk.
        for (unsigned int j = 0; j < Chunks.size(); ++j)
            SetMaterial(i, material.Get(), j);
    }
}

// [SECTION] XML and activation

void CObjectComponent_Terrain::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_GraphicShape::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Heightmap"))
        {
            // A missing path or a resource that cannot be used leaves the present heightmap in
            // place; the lightmap below is handled the same way.
            if (CResourceObject_Heightmap* heightmap = LoadResource<CResourceObject_Heightmap>(
                    child->getStringAttribute("Resource", CString::EmptyString), Class_CResourceObject_Heightmap))
                SetHeightmapResource(heightmap);
        }
        else if (child->hasTagName("Terrain"))
        {
            // The terrain is found (or made) at activation; the file named here is not read.
            SetTerrainResource(nullptr);
        }
        else if (child->hasTagName("Lightmap"))
        {
            if (CResourceObject_Texture* lightmap = LoadResource<CResourceObject_Texture>(
                    child->getStringAttribute("Resource", CString::EmptyString), Class_CResourceObject_Texture))
                SetLightmap(lightmap);
        }
    }
    // While no terrain is held, this builds the chunks and gives slot 0 the default material, also
    // for data that has no Terrain element. A terrain set earlier is left alone in that case.
    if (!Terrain)
        SetTerrainResource(nullptr);
}

void CObjectComponent_Terrain::WriteToXML(CXmlElement& element, bool full) const
{
    // The base class must write first, because the NamedTextures element edited below is looked up
    // in what it has written.
    CObjectComponent_GraphicShape::WriteToXML(element, full);
    // The bake made in memory has no file to name: it is made again from the sources when the state is read.
    const CResourceObject_Texture* combined = GetNamedTexture(CombinedName());
    CXmlElement* textures = element.getChildByName(CString("NamedTextures"));
    if (textures && combined && RelativePath(combined).empty())
        if (CXmlElement* entry = textures->FindElementWithAttributeValue(CString("name"), CombinedName().GetString()))
            textures->removeChildElement(entry, true);
    // All three elements are written even when unset, with an empty Resource, which ReadFromXML
    // takes as nothing to load.
    AddChild(element, "Heightmap")->setAttribute(CString("Resource"), RelativePath(Heightmap.Get()));
    AddChild(element, "Terrain")->setAttribute(CString("Resource"), RelativePath(Terrain.Get()));
    AddChild(element, "Lightmap")->setAttribute(CString("Resource"), RelativePath(Lightmap.Get()));
}

void CObjectComponent_Terrain::PostSerialize()
{
    // A combined texture already in its named slot is adopted as the finished bake, with no new
    // combining. Otherwise the bake is made from its sources.
    if (CResourceObject_Texture* combined = GetNamedTexture(CombinedName()))
    {
        FinalTexture = combined;
        SetTerrainMaterials();
        return;
    }
    BuildFinalTexture();
}

void CObjectComponent_Terrain::OnActivate()
{
    CObjectComponent_GraphicShape::OnActivate();
    BaseTexture = GetNamedTexture(TerrainName());
    // A terrain that is already set is kept, so repeated activation does not replace it with a new
    // one.
    if (!Heightmap || Terrain)
        return;
    const CString path = Heightmap->GetFileSource().GetRelativePathName(false);
    // The first occurrence, matched exactly.
    const char* found = std::strstr(path.c_str(), "_heightmap.hmp");
    if (!found)
        return;
    // Everything from the match onward is replaced, so levels/a_heightmap.hmp gives
    // levels/a_terrain.ter.
    const CString terrainPath =
        path.substr(0, static_cast<unsigned int>(found - path.c_str())) + CString("_terrain.ter");
    auto* grass = LoadResource<CResourceObject_TerrainMaterial>(CString(DefaultTerrainMaterialFile),
                                                                Class_CResourceObject_TerrainMaterial);
    const CFile terrainFile(terrainPath);
    // A new terrain with one point per heightmap sample, named after the derived file. It is
    // registered and filled with the default ground at full weight before SetTerrainResource
    // builds materials from it; if that ground fails to load, it goes in unfilled.
    CSmartPointer<CResourceObject_Terrain> terrain = new CResourceObject_Terrain(
        CResourceObject::GetResourceNameForFile(terrainFile), Heightmap->GetWidth(), Heightmap->GetHeight());
    terrain->SetFileSource(terrainFile);
    CResourceObject::ResourceManager.RegisterResource(*terrain);
    if (grass)
        terrain->FillMaterial(1.0f, *grass);
    SetTerrainResource(terrain.Get());
}

void CObjectComponent_Terrain::GetDebugText(std::vector<CString>& lines) const
{
    // Calls CObjectBase directly, so text from the classes in between is not included.
    CObjectBase::GetDebugText(lines);
    CString line("Terrain: ");
    if (Heightmap)
        line += Heightmap->GetFileSource().GetDebugLine();
    if (Terrain)
        line += CString(", ") + Terrain->GetFileSource().GetDebugLine();
    lines.push_back(line);
}

// [SECTION] Mesh export

CSmartPointer<CResourceObject_SegmentedMesh>
CObjectComponent_Terrain::GenerateTerrainMeshResource(CSmartPointer<CResourceObject_SegmentedMesh>* foliage)
{
    // Returns null without both resources, and then leaves the caller's foliage pointer unchanged.
    if (!Terrain || !Heightmap)
        return nullptr;
    CGraphicsObject_Terrain::InitRandomNumbers();
    const CResourceObject_Heightmap& heightmap = *Heightmap;
    const SGrid grid(heightmap);
    const unsigned int width = grid.Width, height = grid.Height;
    const float cell = grid.Cell, vertical = grid.Vertical, slope = grid.Slope;

    const CString name = CString("landscapemesh_from_") + heightmap.GetResourceName();
    CSmartPointer<CResourceObject_SegmentedMesh> ground = new CResourceObject_SegmentedMesh(name);
    CResourceObject::ResourceManager.RegisterResource(*ground);
    const unsigned int materials = Terrain->GetNumMaterials();
    // Each terrain material gets two sub-meshes: number 2i holds its share on level ground and 2i
    // + 1 its share on slopes. Three materials thus give six, numbered 0 to 5.
    ground->SetNumBones(static_cast<int>(2 * materials));
    for (unsigned int j = 0; j < 2 * materials; ++j)
    {
        const CResourceObject_TerrainMaterial* material = Terrain->GetMaterial(j / 2);
        if (!material)
        {
            // Skipped, its sub-mesh left unset, so the others keep their numbers.
            ReportMissingTerrainMaterial(*Terrain, j / 2, 270);
            continue;
        }
        const float tile = material->GetTextureTileSize();
        // Texture coordinates are world distance divided by tile size: at x = 300 with a tile of
        // 200, u is 1.5. A tile size of 0 or less gives 0 everywhere instead of a division by
        // zero.
        const float perTile = tile > 0.0f ? 1.0f / tile : 0.0f;
        const bool slopes = (j & 1u) != 0;
        SMeshBuild build;
        build.Positions.reserve(static_cast<size_t>(width) * height);
        for (unsigned int y = 0; y < height; ++y)
            for (unsigned int x = 0; x < width; ++x)
            {
                const float h = heightmap.GetHeight(static_cast<int>(x), static_cast<int>(y));
                // Slope is measured along x against the sample to the left; the first column has
                // none and counts as level.
                const float d = x > 0 ? h - heightmap.GetHeight(static_cast<int>(x) - 1, static_cast<int>(y)) : 0.0f;
                const float steep = Clamp01(std::fabs(d) * slope);
                const float share = slopes ? steep : 1.0f - steep;
                // The material's weight is split between the two sub-meshes and shaded by the
                // signed slope, so rising ground is brighter than falling ground. With cell size
                // 40, weight 1 and d = 0.1, steep is 0.4 and the brightness 1.05, giving 0.63 in
                // the level mesh and 0.42 in the slope mesh. With d = -0.1 the brightness is 0.25,
                // giving 0.15 and 0.1.
                const float v = Clamp01(share * Terrain->GetValue(j / 2, x, y) * (0.65f + d * slope));
                const float wx = static_cast<float>(x) * cell, wy = static_cast<float>(y) * cell;
                build.Add(C3DVector(wx, wy, h * vertical), C2DVector(wx * perTile, wy * perTile), CColor(v, v, v, 1.0f));
            }
        // By the colour channels: the alpha is always 1.
        auto shows = [&](unsigned a, unsigned b, unsigned c) {
            for (unsigned corner : {a, b, c})
            {
                const CColor& colour = build.Colors[corner];
                if (std::max(std::max(colour.r, colour.g), colour.b) > 0.0001f)
                    return true;
            }
            return false;
        };
        // Written as y + 1 < height because height - 1 would wrap around for an empty grid. With a
        // width of 3, the first cell has a = 0 and b = 3 and gives triangles 0, 4, 3 and 0, 1, 4,
        // which share the diagonal and have the same winding.
        for (unsigned int y = 0; y + 1 < height; ++y)
            for (unsigned int x = 0; x + 1 < width; ++x)
            {
                const unsigned a = y * width + x, b = (y + 1) * width + x;
                const unsigned triangles[2][3] = {{a, b + 1, b}, {a, a + 1, b + 1}};
                for (const unsigned(&t)[3] : triangles)
                    if (j == 0 || shows(t[0], t[1], t[2]))
                        build.Triangle(t[0], t[1], t[2]);
            }
        ground->AddSubMesh(j, build.ToTriangleMesh(name + "Sub_mesh", j), 0);
    }

    // Made and registered whether or not the caller asks for it. It starts without sub-meshes, and
    // each call below appends those of one terrain material.
    CSmartPointer<CResourceObject_SegmentedMesh> plants = new CResourceObject_SegmentedMesh(name + "_Foliage");
    CResourceObject::ResourceManager.RegisterResource(*plants);
    for (unsigned int i = 0; i < materials; ++i)
        GenerateFoliageSubMesh(i, plants.Get());
    if (foliage)
        *foliage = plants;
    return ground;
}

void CObjectComponent_Terrain::GenerateFoliageSubMesh(unsigned int materialIndex,
                                                      CResourceObject_SegmentedMesh* foliageMesh)
{
    if (!foliageMesh || !Heightmap || !Terrain)
        return;
    const CResourceObject_TerrainMaterial* material = Terrain->GetMaterial(materialIndex);
    if (!material)
    {
        ReportMissingTerrainMaterial(*Terrain, materialIndex, 431);
        return;
    }
    if (!material->HasFoliage())
        return;
    CGraphicsObject_Terrain::InitRandomNumbers();
    const float(&offsets)[CGraphicsObject_Terrain::NumRandomNumbers] = CGraphicsObject_Terrain::TerrainRandomOffsets;
    const float(&scales)[CGraphicsObject_Terrain::NumRandomNumbers] = CGraphicsObject_Terrain::TerrainRandomScales;
    const CResourceObject_Heightmap& heightmap = *Heightmap;
    const SGrid grid(heightmap);
    const unsigned int width = grid.Width, height = grid.Height;
    const float cell = grid.Cell, vertical = grid.Vertical, slope = grid.Slope;
    const float spacing = 40.0f;
    // The grid positions gx, gy = 0, 40, ... below (W - 1) c and (H - 1) c, counted first: the cell size comes from
    // a file, and a walk it drives must end.
    auto steps = [&](unsigned int samples) -> unsigned int {
        // The zero test comes first because samples - 1 would wrap. For 65 samples of size 100 the
        // span is 6400, giving 160 steps from 0 to 6360. The cap lies one above the limit tested
        // next, so an oversized or infinite span still converts to an integer and is then refused.
        const double span = samples > 0 ? static_cast<double>(samples - 1) * cell : 0.0;
        return span > 0.0 ? static_cast<unsigned int>(std::min(std::ceil(span / spacing), 16777217.0)) : 0u;
    };
    const unsigned int stepsX = steps(width), stepsY = steps(height);
    // Each axis is tested as well as the product, which is taken in 64 bits so that it cannot
    // overflow. A grid of 4096 x 4096 is just accepted and one of 5000 x 5000 is refused.
    if (stepsX > 16777216u || stepsY > 16777216u ||
        static_cast<unsigned long long>(stepsX) * stepsY > 16777216ull)
    {
        CLogOutput::Printf("WARNING: terrain %s: a foliage grid of %u x %u positions is too large; no foliage made\n",
                           Terrain->GetResourceName().c_str(), stepsX, stepsY);
        return;
    }
    // World units per terrain point along each axis.
    const float pointX = Terrain->GetWidth() > 0 ? static_cast<float>(width) * cell / Terrain->GetWidth() : 0.0f;
    // The terrain may have another resolution than the heightmap: 64 samples of size 100 over 128
    // terrain points make 50 units per point, so position 120 falls on point 2.
    const float pointY = Terrain->GetHeight() > 0 ? static_cast<float>(height) * cell / Terrain->GetHeight() : 0.0f;
    // A point jittered before the origin reads terrain point 0; no negative value becomes an index.
    auto pointIndex = [](float position, float size) -> unsigned int {
        // Written as negated comparisons so that NaN is caught here as well. Further down, a
        // quotient too large for 32 bits becomes the largest index, because converting it directly
        // would be undefined.
        if (!(size > 0.0f) || !(position > 0.0f))
            return 0;
        const float q = position / size;
        return q < 4294967040.0f ? static_cast<unsigned int>(q) : 0xFFFFFFFFu;
    };

    const std::vector<CResourceObject_TerrainMaterial::CFoliageData>& types = material->GetFoliageTypes();
    for (unsigned int f = 0; f < types.size(); ++f)
    {
        const CResourceObject_TerrainMaterial::CFoliageData& type = types[f];
        // A type without a material is passed over before a sub-mesh number is taken, so the
        // numbers stay without gaps.
        if (!type.Material)
            continue;
        // The bone count doubles as the number of sub-meshes so far and is thus the next free
        // index. It is raised at the end of the loop, once the mesh for this type is ready.
        const unsigned int subMesh = static_cast<unsigned int>(std::max(foliageMesh->GetNumBones(), 0));
        std::unique_ptr<CResourceObject_RawTriangleMesh> model;
        if (type.Mesh && type.Mesh->GetNumSubMeshes() > 0 && type.Mesh->GetSubMesh(0))
        {
            // A private copy of the type's first sub-mesh, so its material indices can be changed
            // to the new sub-mesh number without touching the loaded mesh.
            model = std::make_unique<CResourceObject_RawTriangleMesh>(*type.Mesh->GetSubMesh(0));
            model->MaterialIndices.assign(model->GetNumTriangles(), subMesh);
        }
        CResourceObject_RawTriangleMesh merged(CString("_raw"));
        SMeshBuild quads;
        // Starts again for each type, so all types test the same jittered positions with the same
        // random values and compare the same draw with their own number.
        size_t r = 0;
        for (unsigned int iy = 0; iy < stepsY; ++iy)
        {
            const float gy = static_cast<float>(iy) * spacing;
            float previous1 = 0.0f, previous2 = 0.0f;
            // Six table entries belong to each position: two for the jitter, then one each for the
            // choice of type, the height, the width and the turn of a model. The step is in the
            // loop header so that a position skipped by continue still uses up its six and does
            // not shift the rest.
            for (unsigned int ix = 0; ix < stepsX; ++ix, r += 6)
            {
                const float gx = static_cast<float>(ix) * spacing;
                const float px = gx + spacing * TableAt(offsets, r);
                const float py = gy + spacing * TableAt(offsets, r + 1);
                const float h1 = heightmap.GetHeight(C3DVector(px, py, 0.0f));
                const float h2 = heightmap.GetHeight(C3DVector(px, py + spacing, 0.0f));
                const float d1 = (h1 - previous1) * slope;
                const float d2 = (h2 - previous2) * slope;
                // Updated before the tests below, so the next slope is measured from the
                // neighbouring position even if nothing grows there.
                previous1 = h1;
                previous2 = h2;
                const unsigned int tx = pointIndex(px, pointX), ty = pointIndex(py, pointY);
                // Plants grow where this material is the strongest at the terrain point, which
                // keeps the plants of two materials from sharing a spot.
                if (Terrain->GetStrongestMaterial(tx, ty) != material ||
                    material->GetRandomFoliageType(2.0f * TableAt(offsets, r + 2) + 0.5f) != f)
                    continue;
                const float weight = Terrain->GetValue(materialIndex, tx, ty);
                if (!(weight > 0.1f))
                    continue;
                // The mean of three slopes: along x at both sampled heights, and between those
                // heights along y. Values of 0.2, 0.1 and 0.15 give 0.15, which passes. The
                // negated comparison also rejects NaN.
                const float steep = (std::fabs(d1) + std::fabs(d2) + std::fabs((h2 - h1) * slope)) / 3.0f;
                if (!(steep < 0.25f))
                    continue;
                if (model)
                {
                    // The model is turned about the vertical axis by a random part of a full
                    // circle and set at the mean of the two sampled heights. All copies go into
                    // one mesh, so the type still needs a single sub-mesh.
                    CMatrix4 place(CMatrix3(CQuaternion(C3DVector(0.0f, 0.0f, 1.0f),
                                                        6.28318530718f * TableAt(offsets, r + 5))));
                    place.SetTranslation(C3DVector(px, py, (h1 + h2) * 0.5f * vertical));
                    merged.Merge(*model, place);
                    continue;
                }
                // The foot of the plant takes the ground's brightness, blended between the two
                // slopes by the jitter within a cell. The tip lies halfway from there to white: a
                // foot of 0.65 gives a tip of 0.825.
                const float t = cell > 0.0f ? Clamp01(spacing * TableAt(offsets, r + 1) / cell) : 0.0f;
                const float bottom = (0.65f + d1) + ((0.65f + d2) - (0.65f + d1)) * t;
                const float top = bottom + (1.0f - bottom) * 0.5f;
                const float halfWidth = TableAt(scales, r + 4) * type.Width * 0.5f;
                // Plants get shorter with lower weight and steeper ground. The steepness test
                // above keeps the slope factor over one half: at 0.15 it is 0.7.
                const float plant = weight * (1.0f - 2.0f * steep) * TableAt(scales, r + 3) * type.Height;
                const CColor low(bottom, bottom, bottom, 1.0f), high(top, top, top, 1.0f);
                const float z1 = h1 * vertical, z2 = h2 * vertical;
                // Two upright quads crossing at the position, one along y and one along x, so the
                // plant does not vanish when seen edge-on from either direction. Each plant costs
                // eight vertices and four triangles.
                const C3DVector along[2] = {C3DVector(0.0f, halfWidth, 0.0f), C3DVector(-halfWidth, 0.0f, 0.0f)};
                for (const C3DVector& side : along)
                {
                    const C3DVector at(px, py, 0.0f);
                    // Read before the four corners are added, so the triangles below refer to this
                    // quad and share its diagonal from q to q + 2.
                    const unsigned q = static_cast<unsigned>(quads.Positions.size());
                    quads.Add(at + side + C3DVector(0.0f, 0.0f, z2), C2DVector(0.0f, 1.0f), low);
                    quads.Add(at + side + C3DVector(0.0f, 0.0f, z2 + plant), C2DVector(0.0f, 0.0f), high);
                    quads.Add(at - side + C3DVector(0.0f, 0.0f, z1 + plant), C2DVector(1.0f, 0.0f), high);
                    quads.Add(at - side + C3DVector(0.0f, 0.0f, z1), C2DVector(1.0f, 1.0f), low);
                    quads.Triangle(q, q + 2, q + 1);
                    quads.Triangle(q, q + 3, q + 2);
                }
            }
        }
        CSmartPointer<CResourceObject_TriangleMesh> made =
            model ? new CResourceObject_TriangleMesh(merged) : quads.ToTriangleMesh(CString("_raw"), subMesh);
        // The count is raised before the sub-mesh is added at the last index. This happens even if
        // no plant passed the tests, so the type keeps its number with an empty mesh.
        foliageMesh->SetNumBones(static_cast<int>(subMesh + 1));
        foliageMesh->AddSubMesh(subMesh, made.Get(), 0);
    }
}
