#include "framework/components/ObjectComponent_Terrain.h"

#include "framework/core/LogOutput.h"
#include "framework/core/ResourceObject.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/ResourceObject_TerrainMaterial.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/graphics/TerrainGroup.h"
#include "framework/graphics/TextureUtil.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Quaternion.h"

#include <algorithm>
#include <cstring>

// The class record is built by the central registration unit.

const char* const CObjectComponent_Terrain::DefaultTerrainMaterialFile = "resources/basic/terrain/grass01.tmat";
const char* const CObjectComponent_Terrain::DefaultMaterialFile = "resources/basic/materials/defaultterrain.mat";
const char* const CObjectComponent_Terrain::DefaultShaderFile = "resources/Shaders/OpaqueTerrain.shd";

namespace
{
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

CString RelativePath(const CResourceObject* resource)
{
    return resource ? resource->GetFileSource().GetRelativePathName(false) : CString::EmptyString;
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
    Heightmap = heightmap;
    CreateChunkGraphicsObjects();
    for (const CSmartPointer<CGraphicsObject_Terrain>& chunk : Chunks)
        chunk->SetHeightMap(heightmap);
}

void CObjectComponent_Terrain::SetTerrainResource(CResourceObject_Terrain* terrain)
{
    Terrain = terrain;
    CreateChunkGraphicsObjects();
    // By index and held: a chunk's scene graph may call back into this component.
    for (size_t i = 0; i < Chunks.size(); ++i)
        if (const CSmartPointer<CGraphicsObject_Terrain> chunk = Chunks[i])
            chunk->SetTerrainResource(terrain);
    SetTerrainMaterials();
}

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

CGraphicsObjectBase* CObjectComponent_Terrain::CreateDefaultGraphicsObject(unsigned int)
{
    return nullptr;
}

void CObjectComponent_Terrain::ReleaseChunks()
{
    // Taken out of the list first: clearing a slot can call back into this component.
    std::vector<CSmartPointer<CGraphicsObject_Terrain>> old;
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
    Group = std::make_unique<CTerrainGroup>();
    const unsigned int chunksX = (ChunkSize + Heightmap->GetWidth() - 1) / ChunkSize;
    const unsigned int chunksY = (ChunkSize + Heightmap->GetHeight() - 1) / ChunkSize;
    std::vector<CSmartPointer<CGraphicsObject_Terrain>> made(static_cast<size_t>(chunksX) * chunksY);
    for (unsigned int cy = 0; cy < chunksY; ++cy)
        for (unsigned int cx = 0; cx < chunksX; ++cx)
        {
            CSmartPointer<CGraphicsObject_Terrain> chunk =
                new CGraphicsObject_Terrain(Class_CGraphicsObjectBase.GetUniqueObjectName());
            chunk->SetTileClipRange(cx * ChunkSize, cy * ChunkSize, ChunkSize, ChunkSize);
            chunk->SetHeightMap(Heightmap.Get());
            chunk->SetGroup(Group.get());
            made[static_cast<size_t>(cy) * chunksX + cx] = chunk;
        }
    auto at = [&](unsigned int cx, unsigned int cy) -> CGraphicsObject_Terrain* {
        return cx < chunksX && cy < chunksY ? made[static_cast<size_t>(cy) * chunksX + cx].Get() : nullptr;
    };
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
    const unsigned int most = std::max(Heightmap->GetWidth(), Heightmap->GetHeight());
    unsigned int side = 2;
    if (most > 1)
        side = 2 * CGraphicsObject_Terrain::GetTextureSpan(most, most);
    BaseTexture = new CResourceObject_Texture(CString("TerrainTexture"), side, side, PF_RGBA8888);
    BaseTexture->ResetImage(CColor(1.0f, 0.8f, 0.5f, 1.0f));
    SetNamedTexture(TerrainName(), BaseTexture.Get());
}

void CObjectComponent_Terrain::BuildFinalTexture()
{
    BaseTexture = GetNamedTexture(TerrainName());
    if (!BaseTexture)
        BuildDefaultTerrainTexture();
    if (!BaseTexture || !Lightmap)
        return;
    std::vector<CResourceObject_Texture*> layers;
    for (int n = 0; n <= 9; ++n)
        if (CResourceObject_Texture* layer =
                GetNamedTexture(CIndexedString(CString::Printf("terrainlayer%d", n), CIndexedString::NoNumber)))
            layers.push_back(layer);
    const unsigned int width = std::max(Lightmap->GetWidth(), BaseTexture->GetWidth());
    const unsigned int height = std::max(Lightmap->GetHeight(), BaseTexture->GetHeight());

    const CSmartPointer<CResourceObject_Texture> previous = FinalTexture;
    FinalTexture = new CResourceObject_Texture(CString("TerrainTexture"), width, height, PF_RGBA8888);
    if (previous && previous->GetFileSource().GetFullPathName().compare(CFile::NonExistant.GetFullPathName(), true) != 0)
        FinalTexture->SetFileSource(previous->GetFileSource());
    CResourceObject_Texture& target = *FinalTexture;
    CTextureUtil::CombineTextures(target, *BaseTexture, *BaseTexture, CTextureUtil::COMBINE_First,
                                  CTextureUtil::COMBINE_First);
    for (const CResourceObject_Texture* layer : layers)
        CTextureUtil::CombineTextures(target, target, *layer,
                                      layer->GetBitsPerPixel() == 32 ? CTextureUtil::COMBINE_SecondOverFirst
                                                                     : CTextureUtil::COMBINE_ModulateBySecondRed,
                                      CTextureUtil::COMBINE_First);
    CTextureUtil::CombineTextures(target, target, *Lightmap, CTextureUtil::COMBINE_Multiply,
                                  CTextureUtil::COMBINE_Second);
    if (const CResourceObject_Texture* blend = GetNamedTexture(BlendName()))
        CTextureUtil::CombineTextures(target, target, *blend, CTextureUtil::COMBINE_First,
                                      CTextureUtil::COMBINE_Second);
    SetNamedTexture(CombinedName(), FinalTexture.Get());
    FinalTexture->Invalidate();
    SetTerrainMaterials();
}

void CObjectComponent_Terrain::SetTerrainMaterials()
{
    unsigned int count = 1;
    if (Terrain)
    {
        count = Terrain->GetNumMaterials();
        if (count == 0)
            return;
    }
    for (unsigned int i = 0; i < count; ++i)
    {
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
            CResourceObject_Texture* texture = FinalTexture ? FinalTexture.Get() : Lightmap.Get();
            if (texture || material->GetTexture(0, 0))
                material->SetTexture(texture, 0, 0);
        }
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
    if (!Terrain)
        SetTerrainResource(nullptr);
}

void CObjectComponent_Terrain::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_GraphicShape::WriteToXML(element, full);
    AddChild(element, "Heightmap")->setAttribute(CString("Resource"), RelativePath(Heightmap.Get()));
    AddChild(element, "Terrain")->setAttribute(CString("Resource"), RelativePath(Terrain.Get()));
    AddChild(element, "Lightmap")->setAttribute(CString("resource"), RelativePath(Lightmap.Get()));
}

void CObjectComponent_Terrain::PostSerialize()
{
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
    if (!Heightmap || Terrain)
        return;
    const CString path = Heightmap->GetFileSource().GetRelativePathName(false);
    // The first occurrence, matched exactly.
    const char* found = std::strstr(path.c_str(), "_heightmap.hmp");
    if (!found)
        return;
    const CString terrainPath =
        path.substr(0, static_cast<unsigned int>(found - path.c_str())) + CString("_terrain.ter");
    auto* grass = LoadResource<CResourceObject_TerrainMaterial>(CString(DefaultTerrainMaterialFile),
                                                                Class_CResourceObject_TerrainMaterial);
    const CFile terrainFile(terrainPath);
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
    CObjectBase::GetDebugText(lines);
    CString line("Terrain: ");
    if (Heightmap)
        line += Heightmap->GetFileSource().GetDebugLine();
    if (Terrain)
        line += CString(", ") + Terrain->GetFileSource().GetDebugLine();
    lines.push_back(line);
}
