#include "framework/components/ObjectComponent_2DTileMap.h"

#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/core/ResourceObject.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

namespace
{
const char* const TileShaderPath = "resources/shaders/default_unlit_fogoff.shd";
const char* const DefaultShadowMaterialPath = "resources/basic/materials/flatcolor_multiply.mat";
// Pulls each tile's texture rectangle in so linear filtering never samples the neighbouring tile.
const float TexelInset = 1.0f / 2048.0f;
const unsigned int TileEntry = 0;
const unsigned int LightingEntry = 1;

CResourceObject_Material* LoadMaterial(const CString& path)
{
    if (path.empty())
        return nullptr;
    return dynamic_cast<CResourceObject_Material*>(
        CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_Material, false));
}
} // namespace

CObjectComponent_2DTileMap::CObjectComponent_2DTileMap(const CIndexedString& name)
    : CObjectComponent_GraphicShape(name)
{
    // Two empty entries; the drawables are made on activation.
    SetGraphicsObject(nullptr, LightingEntry);
}

CObjectComponent_2DTileMap::~CObjectComponent_2DTileMap()
{
    if (TileMap)
        TileMap->UnregisterChangeListener(this);
}

void CObjectComponent_2DTileMap::SetTileMapResource(CResourceObject_2DTileMap* map)
{
    // Held first: the new map may be the bound one, whose last owner is this component.
    const CSmartPointer<CResourceObject_2DTileMap> held(map);
    if (TileMap)
        TileMap->UnregisterChangeListener(this);
    TileMap = held;
    ClearMaterials();
    if (!map)
        return;
    CResourceObject_Shader* shader = dynamic_cast<CResourceObject_Shader*>(CResourceObject::ResourceManager.GetResource(
        CFile(CString(TileShaderPath)), Class_CResourceObject_Shader, false));
    for (unsigned int k = 0; k < map->GetNumTileSheets(); ++k)
    {
        if (CResourceObject_2DTileSheet* sheet = map->GetTileSheet(k))
        {
            auto* material = new CResourceObject_Material(*CSceneGraph::GetDefaultMaterial());
            material->EnableBackfaceCulling(false, 0);
            material->SetShaderResource(shader, 0);
            material->SetTexture(sheet->GetTexture(), 0, 0);
            material->SetFilterMode(FILTER_Linear, FILTER_Linear, FILTER_Linear, 0, 0);
            SetMaterial(k, material, TileEntry);
        }
        RenderDataDirty = true;
    }
    map->RegisterChangeListener(this);
}

void CObjectComponent_2DTileMap::BuildRenderData(const CResourceObject_2DTileMap& map,
                                                 CGraphicsObject_PrimitiveList& list,
                                                 const std::vector<CResourceObject_Material*>& materials,
                                                 float tileSizeX, float tileSizeY)
{
    if (materials.empty())
        return;
    list.ClearAllBuffers();
    static const CIndexedString UIGroup(CString("PRIORITY_GROUP_UI"), CIndexedString::NoNumber);
    const bool ui = list.GetPriorityGroup() == UIGroup;
    const float w = tileSizeX;
    const float h = tileSizeY;
    const CColor white(1.0f, 1.0f, 1.0f, 1.0f);
    const unsigned int rows = map.GetHeight();
    const unsigned int columns = map.GetWidth();
    for (unsigned int i = 0; i < rows; ++i)
    {
        for (unsigned int j = 0; j < columns; ++j)
        {
            const CResourceObject_2DTileMap::CTile& tile = map.GetTile(j, i);
            if (tile.SheetIndex == 0 && tile.TileIndex == 0)
                continue;
            CResourceObject_Material* material = tile.SheetIndex < materials.size() ? materials[tile.SheetIndex] : nullptr;
            const CResourceObject_2DTileSheet* sheet = map.GetTileSheet(tile.SheetIndex);
            if (!material || !sheet)
                continue;
            const float x0 = j * w;
            const float x1 = x0 + w;
            const float y0 = ui ? i * h : -(i * h);
            const float y1 = ui ? y0 + h : y0 - h;
            const C2DVector uv = sheet->GetTileUVPos(tile.TileIndex);
            const C2DVector size = sheet->GetTileUVSize();
            const float u0 = uv.X + TexelInset;
            const float u1 = uv.X + size.X - TexelInset;
            const float v0 = uv.Y + TexelInset;
            const float v1 = uv.Y + size.Y - TexelInset;
            list.AddQuadPrimitive(CQuadPrimitive(C3DVector(x0, y0, 0.0f), C3DVector(x0, y1, 0.0f),
                                                 C3DVector(x1, y1, 0.0f), C3DVector(x1, y0, 0.0f), white, white,
                                                 white, white, C2DVector(u0, v0), C2DVector(u0, v1),
                                                 C2DVector(u1, v1), C2DVector(u1, v0)),
                                  *material);
        }
    }
    if (CSceneGraph* graph = list.GetSceneGraph())
        graph->UpdateTransform(list);
}

void CObjectComponent_2DTileMap::RebuildTiles()
{
    std::vector<CResourceObject_Material*> materials;
    GetMaterials(materials, TileEntry);
    BuildRenderData(*TileMap, *TileList, materials, TileSizeX, TileSizeY);
}

void CObjectComponent_2DTileMap::OnTileMapChange(CResourceObject_2DTileMap*)
{
    if (TileList && TileMap)
        RebuildTiles();
}

CGraphicsObjectBase* CObjectComponent_2DTileMap::CreateDefaultGraphicsObject(unsigned int index)
{
    if (index == TileEntry)
    {
        TileList = new CGraphicsObject_PrimitiveList(Class_CGraphicsObject_PrimitiveList.GetUniqueObjectName());
        TileList->BufferType = VBOTYPE_Dynamic;
        // Kept between frames until the map changes.
        TileList->ClearAfterRender = false;
        return TileList.Get();
    }
    if (index == LightingEntry)
    {
        LightingList = new CGraphicsObject_PrimitiveList(Class_CGraphicsObject_PrimitiveList.GetUniqueObjectName());
        LightingList->ClearAfterRender = false;
        return LightingList.Get();
    }
    return nullptr;
}

void CObjectComponent_2DTileMap::OnActivate()
{
    CObjectComponent_GraphicShape::OnActivate();
    if (!ShadowMaterial)
        ShadowMaterial = LoadMaterial(CString(DefaultShadowMaterialPath));
}

void CObjectComponent_2DTileMap::Update(float)
{
    SCOPE_TIMER(L"CObjectComponent_2DTileMap::Update");
    if (RenderDataDirty && TileMap && TileList)
    {
        RebuildTiles();
        RenderDataDirty = false;
    }
}

void CObjectComponent_2DTileMap::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_GraphicShape::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("TileMap"))
        {
            const CString path = child->getStringAttribute("resource", CString::EmptyString);
            if (!path.empty())
            {
                if (auto* map = dynamic_cast<CResourceObject_2DTileMap*>(CResourceObject::ResourceManager.GetResource(
                        CFile(path), Class_CResourceObject_2DTileMap, false)))
                    SetTileMapResource(map);
            }
            TileSizeX = child->getFloatAttribute("TileSizeX", TileSizeX);
            TileSizeY = child->getFloatAttribute("TileSizeY", TileSizeY);
            RenderDataDirty = true;
        }
        else if (child->hasTagName("ShadowMaterial"))
        {
            ShadowMaterial = LoadMaterial(child->getStringAttribute("resource", CString::EmptyString));
        }
    }
}

void CObjectComponent_2DTileMap::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_GraphicShape::WriteToXML(element, full);
    auto* map = new CXmlElement(CString("TileMap"));
    element.addChildElement(map);
    map->setAttribute(CString("resource"),
                      TileMap ? TileMap->GetFileSource().GetRelativePathName(false) : CString::EmptyString);
    map->setAttribute(CString("TileSizeX"), TileSizeX);
    map->setAttribute(CString("TileSizeY"), TileSizeY);
    auto* shadow = new CXmlElement(CString("ShadowMaterial"));
    element.addChildElement(shadow);
    if (ShadowMaterial)
        shadow->setAttribute(CString("resource"), ShadowMaterial->GetFileSource());
    else
        shadow->setAttribute(CString("resource"), CString::EmptyString);
}
