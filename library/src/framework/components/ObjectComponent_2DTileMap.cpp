/*
 * Draws a tile map as two primitive lists: one textured quad per filled cell, kept until the map
 * changes, and over it a lighting overlay for the cells in view, refilled on each update. Binding
 * a map makes one material per tile sheet and marks the render data dirty; the next Update that
 * has a tile list builds the quads and the wall shadows. UpdateLighting then turns the player's
 * view into a box for BuildLightingRenderData. The shadows in TileLighting link the passes: the
 * static pass resets and writes them, and the overlay pass reads them and adds those on wall
 * faces.
 */
#include "framework/components/ObjectComponent_2DTileMap.h"

#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/WorldObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_Light.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The class record is built by the central registration unit.

namespace
{
const char* const TileShaderPath = "resources/shaders/default_unlit_fogoff.shd";
const char* const DefaultShadowMaterialPath = "resources/basic/materials/flatcolor_multiply.mat";
// Pulls each tile's texture rectangle in so linear filtering never samples the neighbouring tile.
const float TexelInset = 1.0f / 2048.0f;
// Indices of the component's two graphics entries. The materials are stored and fetched under
// TileEntry, and CreateDefaultGraphicsObject makes the matching list for each index.
const unsigned int TileEntry = 0;
const unsigned int LightingEntry = 1;
// A bit mask on a sheet's tile flags: flags of 6 mark a wall, flags of 5 do not.
const unsigned short WallFlag = 2;
// Serves both as the shadow at a corner beside a wall and as the base brightness of a wall cell.
const float WallShadow = 0.3f;
// The most cells one overlay covers (a view of 256 x 256 cells, some 110 MB of triangles and vertices).
const size_t MaxOverlayCells = 65536;
// The overlay lies over the tiles: toward the viewer in either mode.
const float OverlayDepth = 3.0f;

using CTile = CResourceObject_2DTileMap::CTile;
using CTileLighting = CObjectComponent_2DTileMap::CTileLighting;

// Tile 0 of sheet 0 marks an empty cell, so that tile cannot be drawn; tile 0 of any other sheet
// is an ordinary tile.
bool IsEmpty(const CTile& tile)
{
    return tile.SheetIndex == 0 && tile.TileIndex == 0;
}

// The sheet's flags decide, not the cell's copy; an empty cell is judged by sheet 0's tile 0.
bool IsWall(const CResourceObject_2DTileMap& map, const CTile& tile)
{
    // A cell whose sheet is null counts as no wall.
    const CResourceObject_2DTileSheet* sheet = map.GetTileSheet(tile.SheetIndex);
    return sheet && (sheet->GetTileFlags(tile.TileIndex) & WallFlag) != 0;
}

bool IsWall(const CResourceObject_2DTileMap& map, unsigned int x, unsigned int y)
{
    // Makes no bounds test: callers check that the neighbour exists before they ask.
    return IsWall(map, map.GetTile(x, y));
}

bool IsPrimitiveListInUIGroup(const CGraphicsObject_PrimitiveList& list)
{
    static const CIndexedString UIGroup(CString("PRIORITY_GROUP_UI"), CIndexedString::NoNumber);
    return list.GetPriorityGroup() == UIGroup;
}

// int(quotient) with the quotient clamped in float first, so a box far outside the map (or not finite) never converts
// out of int's range; the caller's clamp to the map gives the same cell as unclamped arithmetic would.
int TruncateToCells(float quotient, unsigned int cells)
{
    // The negated test sends NaN to -1 as well. With 40 cells a quotient of 1e12 becomes 40, which
    // ClampToCells turns into 39.
    if (!(quotient >= -1.0f))
        quotient = -1.0f;
    else if (quotient > static_cast<float>(cells))
        quotient = static_cast<float>(cells);
    return static_cast<int>(quotient);
}

// Needs at least one cell: with none, index 0 would come out as -1. BuildLightingRenderData leaves
// before this for an empty map.
int ClampToCells(int index, unsigned int cells)
{
    return index < 0 ? 0 : (index > static_cast<int>(cells) - 1 ? static_cast<int>(cells) - 1 : index);
}

// A light that reaches the view, placed relative to the list's origin. The inverse square of the
// range lets the falloff work on squared distances without a root: a range of 4 gives 0.0625, so
// at distance 2 the quotient is 0.25 and 75% of the colour arrives.
struct CUsedLight
{
    C3DVector Position;
    float InverseRangeSquared;
    CColor Color;
};

// What the overlay needs of one cell of the row it builds.
struct CCellLighting
{
    bool Empty = true;
    // Drawn: not empty, a sheet for it and a material to draw with.
    bool Drawn = false;
    // A wall face whose left or right half takes the shadow of a wall diagonally below it.
    bool FaceLeft = false;
    bool FaceRight = false;
    // 0 for a floor cell, WallShadow for a wall.
    float Brightness = 0.0f;
};

// Reused from frame to frame, so a warm overlay takes no heap block.
struct CLightingScratch
{
    std::vector<CUsedLight> Lights;
    std::vector<CCellLighting> Cells;
    // The light at the corners of the quarter cells, row by row; neighbouring quarters read the
    // same sample.
    std::vector<CColor> Samples;
    // Reported once until a view fits again.
    bool ReportedTooManyCells = false;
};

CLightingScratch& LightingScratch()
{
    // One set per thread, so builds on different threads do not share buffers. On one thread each
    // build overwrites the contents of the last, and nothing in it may be kept beyond the call.
    static thread_local CLightingScratch scratch;
    return scratch;
}

// A vertex's colour: the base brightness plus the light there, at most 1, less the shadow, which is its alpha.
inline CColor LitCorner(float brightness, const CColor& light, float shadow)
{
    // The cap comes before the shadow is taken off, so a shadow still shows in full light:
    // brightness 0.3 with light 0.9 is capped to 1 and less a shadow of 0.3 gives 0.7. Capping
    // last would give 0.9.
    return CColor(std::min(brightness + light.r, 1.0f) - shadow, std::min(brightness + light.g, 1.0f) - shadow,
                  std::min(brightness + light.b, 1.0f) - shadow, shadow);
}

inline CColor UnlitCorner(float brightness, float shadow)
{
    return CColor(brightness - shadow, brightness - shadow, brightness - shadow, shadow);
}

using CListVertex = CGraphicsObject_PrimitiveList::CListVertex;

// The two all-zero triangles of a quarter that draws nothing; no room (no material) takes nothing.
inline CListVertex* PutZeroQuarter(CListVertex* out)
{
    if (!out)
        return out;
    // Six vertices are written even for nothing, because the room is opened for two triangles per
    // quarter and later quarters follow on directly.
    static const CListVertex Zero{C3DVector(), CColor(0.0f, 0.0f, 0.0f, 0.0f), C2DVector()};
    for (int k = 0; k < 6; ++k)
        out[k] = Zero;
    return out + 6;
}

float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

CResourceObject_Material* LoadMaterial(const CString& path)
{
    // An empty path means no material. The cast below likewise gives null for a resource of
    // another class.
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
    // The map can have other owners and outlive this component, so it must not go on calling it.
    if (TileMap)
        TileMap->UnregisterChangeListener(this);
}

void CObjectComponent_2DTileMap::SetTileMapResource(CResourceObject_2DTileMap* map)
{
    // Held first: the new map may be the bound one, whose last owner is this component.
    const CSmartPointer<CResourceObject_2DTileMap> held(map);
    // Done while TileMap still names the old map; after the assignment there would be no way to
    // reach it, and its changes would still arrive here.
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
            // Each sheet gets its own copy of the default material because the texture differs. It
            // is stored under the sheet's number, which is how BuildRenderData finds it from a
            // cell's SheetIndex.
            auto* material = new CResourceObject_Material(*CSceneGraph::GetDefaultMaterial());
            // The same corner order winds one way in a UI list, where rows grow toward positive Y,
            // and the other way in a world list. With culling on, one of them could vanish.
            material->EnableBackfaceCulling(false, 0);
            material->SetShaderResource(shader, 0);
            material->SetTexture(sheet->GetTexture(), 0, 0);
            material->SetFilterMode(FILTER_Linear, FILTER_Linear, FILTER_Linear, 0, 0);
            SetMaterial(k, material, TileEntry);
        }
        RenderDataDirty = true;
    }
    // Registered last, so a change notice finds the materials in place.
    map->RegisterChangeListener(this);
}

void CObjectComponent_2DTileMap::BuildRenderData(const CResourceObject_2DTileMap& map,
                                                 CGraphicsObject_PrimitiveList& list,
                                                 const std::vector<CResourceObject_Material*>& materials,
                                                 float tileSizeX, float tileSizeY)
{
    // Leaves before the clear, so a list keeps the quads it had when there are no materials.
    if (materials.empty())
        return;
    list.ClearAllBuffers();
    const bool ui = IsPrimitiveListInUIGroup(list);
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
            // Rows grow toward positive Y in a UI list and toward negative Y elsewhere: with a
            // tile height of 32, row 2 spans 64 to 96 or -64 to -96.
            const float y0 = ui ? i * h : -(i * h);
            const float y1 = ui ? y0 + h : y0 - h;
            const C2DVector uv = sheet->GetTileUVPos(tile.TileIndex);
            const C2DVector size = sheet->GetTileUVSize();
            // A tile at 0.25 with a size of 0.125 is sampled from about 0.2505 to 0.3745 instead
            // of 0.25 to 0.375.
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
    // The quads have new extents, so the graph is told; a list that is in no graph has nobody to
    // tell.
    if (CSceneGraph* graph = list.GetSceneGraph())
        graph->UpdateTransform(list);
}

void CObjectComponent_2DTileMap::RebuildTiles()
{
    // Uses TileMap and TileList untested: both callers check them first.
    std::vector<CResourceObject_Material*> materials;
    GetMaterials(materials, TileEntry);
    BuildRenderData(*TileMap, *TileList, materials, TileSizeX, TileSizeY);
}

void CObjectComponent_2DTileMap::OnTileMapChange(CResourceObject_2DTileMap*)
{
    // Without a tile list there is nothing to refill yet. The dirty flag set by the binding waits
    // in Update, which then builds from the map as it stands at that time.
    if (TileList && TileMap)
        RebuildTiles();
}

CGraphicsObjectBase* CObjectComponent_2DTileMap::CreateDefaultGraphicsObject(unsigned int index)
{
    if (index == TileEntry)
    {
        // Held in a member as well as returned, since the build methods fill this same list later.
        TileList = new CGraphicsObject_PrimitiveList(Class_CGraphicsObject_PrimitiveList.GetUniqueObjectName());
        TileList->BufferType = VBOTYPE_Dynamic;
        // Kept between frames until the map changes.
        TileList->ClearAfterRender = false;
        return TileList.Get();
    }
    if (index == LightingEntry)
    {
        LightingList = new CGraphicsObject_PrimitiveList(Class_CGraphicsObject_PrimitiveList.GetUniqueObjectName());
        // The overlay stays on screen when an update does not rebuild it, for instance because no
        // viewport is found.
        LightingList->ClearAfterRender = false;
        return LightingList.Get();
    }
    return nullptr;
}

void CObjectComponent_2DTileMap::OnActivate()
{
    CObjectComponent_GraphicShape::OnActivate();
    // Loaded when no material is set, so one named in the XML takes precedence over the default.
    if (!ShadowMaterial)
        ShadowMaterial = LoadMaterial(CString(DefaultShadowMaterialPath));
}

void CObjectComponent_2DTileMap::Update(float)
{
    SCOPE_TIMER(L"CObjectComponent_2DTileMap::Update");
    // The flag stays set until both the map and the list exist, so a map bound before activation
    // is built by the first update that can do it.
    if (RenderDataDirty && TileMap && TileList)
    {
        RebuildTiles();
        const CWorldObjectBase* owner = GetOwner();
        CalculateStaticLighting(*TileMap, TileLighting, TileSizeX, TileSizeY,
                                owner ? owner->GetPosition() : C3DVector());
        RenderDataDirty = false;
    }
    // Runs on each update, dirty or not, because the view and the lights can move while the map
    // stays as it is.
    if (TileMap && LightingList)
        UpdateLighting();
}

void CObjectComponent_2DTileMap::UpdateLighting()
{
    static const CString ViewportName("player0");
    CGameFramework* game = CGameFramework::Game.Get();
    CGameComponent_ViewManager* views = game ? game->ViewManager.Get() : nullptr;
    const CViewport* viewport = views ? views->GetViewportByName(ViewportName) : nullptr;
    // Without the viewport the list is left as it is and goes on showing the last overlay.
    if (!viewport)
        return;
    const CClientView& view = viewport->GetClientView();
    const C3DVector& p = view.GetPosition();
    const C2DBounds& bounds = view.GetOrthoBounds();
    // The bounds are subtracted from the position, which swaps their ends, and a view may also
    // hold them with the larger value first. Sorting with min and max below covers both: position
    // 100 with bounds -10 and 10 gives 110 and 90, so the box runs from 90 to 110.
    const float xa = p.X - bounds.MinX;
    const float xb = p.X - bounds.MaxX;
    const float ya = p.Y - bounds.MinY;
    const float yb = p.Y - bounds.MaxY;
    const C3DBox box(C3DVector(std::min(xa, xb), std::min(ya, yb), p.Z),
                     C3DVector(std::max(xa, xb), std::max(ya, yb), p.Z));
    BuildLightingRenderData(*TileMap, *LightingList, TileSizeX, TileSizeY, box, TileLighting, ShadowMaterial.Get());
}

// Marks the corners of floor cells that touch a wall. The sizes and the position are not used: the
// result depends on the map alone and holds until the map is bound anew or the component is read
// again.
void CObjectComponent_2DTileMap::CalculateStaticLighting(const CResourceObject_2DTileMap& map,
                                                         std::vector<CTileLighting>& lighting, float, float,
                                                         const C3DVector&)
{
    SCOPE_TIMER(L"CObjectComponent_2DTileMap::CalculateStaticLighting");
    const unsigned int width = map.GetWidth();
    const unsigned int height = map.GetHeight();
    lighting.resize(4 * static_cast<size_t>(width) * height);
    // The entries form a grid of quarter cells, two per cell in each direction. For a map 10 wide
    // the stride is 20, and cell (3, 2) owns entries 86 and 87 and, one quarter row down, 106 and
    // 107. BuildLightingRenderData indexes the same way.
    const size_t stride = 2 * static_cast<size_t>(width);
    for (unsigned int y = 0; y < height; ++y)
    {
        for (unsigned int x = 0; x < width; ++x)
        {
            // The cell's four quarters: top-left, top-right, bottom-left, bottom-right.
            CTileLighting* quarters[4] = {&lighting[2 * y * stride + 2 * x], &lighting[2 * y * stride + 2 * x + 1],
                                          &lighting[(2 * y + 1) * stride + 2 * x],
                                          &lighting[(2 * y + 1) * stride + 2 * x + 1]};
            // Resizing keeps old values, so each quarter is reset first. This also drops the
            // wall-face shadows that the overlay pass has written.
            for (CTileLighting* quarter : quarters)
                *quarter = CTileLighting();
            const CTile& tile = map.GetTile(x, y);
            // Empty cells and walls keep zero shadow here; a wall's face gets its own in
            // BuildLightingRenderData.
            if (IsEmpty(tile) || IsWall(map, tile))
                continue;
            // Outside the map there are no walls, so its border casts no shadow. The tests also
            // keep the unsigned x - 1 from wrapping to a huge column at x = 0.
            const bool hasLeft = x > 0;
            const bool hasRight = x + 1 < width;
            const bool hasAbove = y > 0;
            const bool hasBelow = y + 1 < height;
            const bool left = hasLeft && IsWall(map, x - 1, y);
            const bool right = hasRight && IsWall(map, x + 1, y);
            const bool above = hasAbove && IsWall(map, x, y - 1);
            const bool below = hasBelow && IsWall(map, x, y + 1);
            const bool aboveLeft = hasLeft && hasAbove && IsWall(map, x - 1, y - 1);
            const bool aboveRight = hasRight && hasAbove && IsWall(map, x + 1, y - 1);
            const bool belowLeft = hasLeft && hasBelow && IsWall(map, x - 1, y + 1);
            const bool belowRight = hasRight && hasBelow && IsWall(map, x + 1, y + 1);
            // A quarter is shaded just at corners on the cell's outer edge. A wall on the left
            // darkens the left corners of both left quarters while the cell's middle stays at 0,
            // so the shadow fades from 0.3 to nothing over half a tile. A diagonal wall darkens a
            // single corner. The tests assign the same value instead of adding, so overlapping
            // walls do not deepen a shadow and the order does not matter.
            for (int q = 0; q < 4; ++q)
            {
                const bool bottomHalf = q >= 2;
                const bool rightHalf = (q & 1) != 0;
                float* corner = quarters[q]->Corner;
                if (!rightHalf && left)
                    corner[CTileLighting::BottomLeft] = corner[CTileLighting::TopLeft] = WallShadow;
                if (!rightHalf && !bottomHalf && aboveLeft)
                    corner[CTileLighting::TopLeft] = WallShadow;
                if (!rightHalf && bottomHalf && belowLeft)
                    corner[CTileLighting::BottomLeft] = WallShadow;
                if (rightHalf && right)
                    corner[CTileLighting::BottomRight] = corner[CTileLighting::TopRight] = WallShadow;
                if (rightHalf && !bottomHalf && aboveRight)
                    corner[CTileLighting::TopRight] = WallShadow;
                if (rightHalf && bottomHalf && belowRight)
                    corner[CTileLighting::BottomRight] = WallShadow;
                if (!bottomHalf && above)
                    corner[CTileLighting::TopRight] = corner[CTileLighting::TopLeft] = WallShadow;
                if (bottomHalf && below)
                    corner[CTileLighting::BottomLeft] = corner[CTileLighting::BottomRight] = WallShadow;
            }
        }
    }
}

// Turns the view box into a range of cells, collects the lights that reach the box, samples their
// sum at each quarter-cell corner and writes two triangles per quarter. The early returns all come
// before the list is cleared, so in those cases the previous overlay stays. Without a material the
// list is cleared and stays empty, while the wall-face shadows are still recorded.
void CObjectComponent_2DTileMap::BuildLightingRenderData(const CResourceObject_2DTileMap& map,
                                                         CGraphicsObject_PrimitiveList& list, float tileSizeX,
                                                         float tileSizeY, const C3DBox& viewBox,
                                                         std::vector<CTileLighting>& lighting,
                                                         CResourceObject_Material* material)
{
    SCOPE_TIMER(L"CObjectComponent_2DTileMap::BuildLightingRenderData");
    const unsigned int width = map.GetWidth();
    const unsigned int height = map.GetHeight();
    const float w = tileSizeX;
    const float h = tileSizeY;
    // The cell range divides by the sizes: level data with a size of 0 or less gets no overlay.
    if (width == 0 || height == 0 || !(w > 0.0f) || !(h > 0.0f) || !std::isfinite(w) || !std::isfinite(h))
        return;
    const bool ui = IsPrimitiveListInUIGroup(list);
    const C3DVector origin = list.Position;

    // One extra column is taken at the low side. With tiles 32 wide and the origin at 0, a box
    // from 100 to 300 gives 3 - 1 = 2 and 9, so columns 2 to 9, provided the map has that many.
    const int x0 = ClampToCells(TruncateToCells((viewBox.Min.X - origin.X) / w, width) - 1, width);
    const int x1 = ClampToCells(TruncateToCells((viewBox.Max.X - origin.X) / w, width), width);
    int y0, y1;
    if (ui)
    {
        y0 = ClampToCells(TruncateToCells((viewBox.Min.Y - origin.Y) / h, height), height);
        y1 = ClampToCells(TruncateToCells((viewBox.Max.Y - origin.Y) / h, height), height);
    }
    else
    {
        // World rows run toward negative Y, so the top of the box picks the first row: with tiles
        // 32 high, Y from -300 to -100 gives rows 2 to 9. The UI branch above counts upward in Y
        // and takes no extra row.
        y0 = ClampToCells(TruncateToCells((origin.Y - viewBox.Max.Y) / h, height) - 1, height);
        y1 = ClampToCells(TruncateToCells((origin.Y - viewBox.Min.Y) / h, height), height);
    }
    const int nx = x1 - x0 + 1;
    const int ny = y1 - y0 + 1;
    if (nx <= 0 || ny <= 0)
        return;
    CLightingScratch& scratch = LightingScratch();
    // The view comes from data: a view over more cells than any screen shows would take gigabytes a frame.
    if (static_cast<size_t>(nx) * static_cast<size_t>(ny) > MaxOverlayCells)
    {
        if (!scratch.ReportedTooManyCells)
            CLogOutput::Printf("WARNING: CObjectComponent_2DTileMap::BuildLightingRenderData(): a view of %d x %d "
                               "cells is more than %u; no lighting overlay is built.\n",
                               nx, ny, static_cast<unsigned int>(MaxOverlayCells));
        scratch.ReportedTooManyCells = true;
        return;
    }
    scratch.ReportedTooManyCells = false;
    list.ClearAllBuffers();
    // A list shorter than the map (resized since the last rebuild) is grown rather than read past.
    const size_t entries = 4 * static_cast<size_t>(width) * height;
    // The indexing below relies on exactly four entries per cell of the map as it is now, so a
    // list that is too long is cut as well.
    if (lighting.size() != entries)
        lighting.resize(entries);

    std::vector<CUsedLight>& lights = scratch.Lights;
    lights.clear();
    CColor base(0.0f, 0.0f, 0.0f, 0.0f);
    {
        SCOPE_TIMER(L"CObjectComponent_2DTileMap::BuildLightingRenderData::GetLights");
        CGameFramework* game = CGameFramework::Game.Get();
        // The lights come from the game world's graph, whichever graph the list itself belongs to.
        // Without a game there are simply none.
        const CSceneGraph* graph = game ? game->GameWorldSceneGraph : nullptr;
        const unsigned int count = graph ? graph->GetNumActiveLights() : 0;
        for (unsigned int i = 0; i < count; ++i)
        {
            const CGraphicsObject_Light* light = graph->GetLight(static_cast<int>(i));
            if (!light)
                continue;
            if (light->LightType == CGraphicsObject_Light::LightType_Ambient)
            {
                // Ambient lights are not summed: the last one found sets the base.
                base = light->LightColor;
                continue;
            }
            // A range of 0 (or one whose square is lost to rounding, or NaN) reaches nothing and would divide by zero.
            const float inverse = 1.0f / (light->Range * light->Range);
            // An invalid box cannot be tested for overlap, so no ranged light is taken then; an
            // ambient light has already been handled above.
            if (!viewBox.Valid || !std::isfinite(inverse))
                continue;
            // The square above has lost the sign of the range, so a negative range reaches as far
            // as a positive one.
            const float reach = std::fabs(light->Range);
            const C3DVector& p = light->Position;
            if (p.X + reach < viewBox.Min.X || p.X - reach > viewBox.Max.X || p.Y + reach < viewBox.Min.Y ||
                p.Y - reach > viewBox.Max.Y)
                continue;
            // Moved into the list's own space, where the cells start at 0 and the samples are
            // computed.
            lights.push_back(CUsedLight{p - origin, inverse, light->LightColor});
        }
    }

    const float halfW = 0.5f * w;
    const float halfH = 0.5f * h;
    const float down = ui ? 1.0f : -1.0f;
    // There is one more corner than there are quarters: 3 cells make 6 quarters and 7 sample
    // columns. Neighbours share the sample between them, so the light shows no seams.
    const int sampleColumns = 2 * nx + 1;
    const int sampleRows = 2 * ny + 1;
    std::vector<CColor>& samples = scratch.Samples;
    const bool lit = !lights.empty();
    if (lit)
    {
        SCOPE_TIMER(L"CObjectComponent_2DTileMap::BuildLightingRenderData::ProcessLights");
        samples.resize(static_cast<size_t>(sampleRows) * sampleColumns);
        // Every light adds its alpha whole, wherever the sample lies.
        float alpha = base.a;
        for (const CUsedLight& light : lights)
            alpha += light.Color.a;
        for (int s = 0; s < sampleRows; ++s)
        {
            // Counted from the map's first row, not the view's, so the samples stay on the tile
            // corners while the view scrolls.
            const float y = down * static_cast<float>(s + 2 * y0) * halfH;
            CColor* row = &samples[static_cast<size_t>(s) * sampleColumns];
            for (int t = 0; t < sampleColumns; ++t)
                row[t] = CColor(base.r, base.g, base.b, alpha);
            for (const CUsedLight& light : lights)
            {
                // Only the samples of this row inside the light's reach (q < 1) gain colour; the rest gain 0.
                const float dy = light.Position.Y - y;
                // What depth and the vertical distance leave over for the horizontal one. With a
                // range of 5, dy of 3 and no depth this is 1 - 9 * 0.04 = 0.64, and half below is
                // sqrt(0.64 / 0.04) = 4: the light covers 4 units to either side on this row.
                const float reach = 1.0f - (dy * dy + light.Position.Z * light.Position.Z) * light.InverseRangeSquared;
                if (!(reach > 0.0f))
                    continue;
                const float half = std::sqrt(reach / light.InverseRangeSquared);
                // From units to sample columns: a light at X 10 covering 4 to either side, with
                // halfW of 1 and x0 of 2, gives 2 and 10. A light wholly to the right of the grid
                // starts at sampleColumns, beyond the last column, so the loop does not run.
                const float first = (light.Position.X - half) / halfW - static_cast<float>(2 * x0);
                const float last = (light.Position.X + half) / halfW - static_cast<float>(2 * x0);
                // One sample of slack either side; q decides at the edges.
                const int t0 = first > 0.0f ? static_cast<int>(std::min(first, static_cast<float>(sampleColumns))) : 0;
                const int t1 = last < static_cast<float>(sampleColumns - 1)
                                   ? static_cast<int>(std::max(last, -1.0f)) + 1
                                   : sampleColumns - 1;
                for (int t = t0; t <= t1; ++t)
                {
                    const float dx = light.Position.X - static_cast<float>(t + 2 * x0) * halfW;
                    float q = (dx * dx + dy * dy + light.Position.Z * light.Position.Z) * light.InverseRangeSquared;
                    // Also catches NaN: such a light adds nothing.
                    q = q < 1.0f ? q : 1.0f;
                    const float k = 1.0f - q;
                    // Lights add up without a cap here; the clamp follows when the row has them
                    // all. The order of the lights therefore has no effect on where the cap bites,
                    // and a negative colour can still take light away.
                    row[t].r += k * light.Color.r;
                    row[t].g += k * light.Color.g;
                    row[t].b += k * light.Color.b;
                }
            }
            for (int t = 0; t < sampleColumns; ++t)
            {
                row[t].r = Clamp01(row[t].r);
                row[t].g = Clamp01(row[t].g);
                row[t].b = Clamp01(row[t].b);
            }
        }
    }

    // Two triangles per quarter cell, in order; a quarter that draws nothing keeps two all-zero triangles.
    static const C2DVector TexCoords[4] = {C2DVector(0.0f, 0.0f), C2DVector(0.0f, 1.0f), C2DVector(1.0f, 1.0f),
                                           C2DVector(1.0f, 0.0f)};
    // Written straight into the list's vertex memory; without a material there is no room and nothing is written.
    CGraphicsObject_PrimitiveList::CTriangleRoom room;
    // Eight triangles per cell, two for each of its four quarters. The limit of 65536 cells keeps
    // this at 524288 at most.
    if (material)
        list.OpenTriangles(room, 8 * static_cast<unsigned int>(nx) * static_cast<unsigned int>(ny), *material);
    CListVertex* out = room.GetVertices();
    // The corners' bounds, kept as the quarters are written: a drawn quarter spans its four corners, one that draws
    // nothing sits at the origin.
    const float far = std::numeric_limits<float>::infinity();
    C3DVector low(far, far, far), high(-far, -far, -far);
    bool zeroes = false;
    std::vector<CCellLighting>& cells = scratch.Cells;
    // Holds one row of cells at a time and is refilled for each.
    cells.resize(static_cast<size_t>(nx));
    const size_t stride = 2 * static_cast<size_t>(width);
    const float z = ui ? -OverlayDepth : OverlayDepth;
    for (int r = 0; r < 2 * ny; ++r)
    {
        // r counts quarter rows, so r / 2 is the cell row: with y0 of 5, r of 2 and 3 both belong
        // to row 6.
        const unsigned int y = static_cast<unsigned int>(y0 + r / 2);
        // Both quarter rows of a cell row share what the cells are.
        if ((r & 1) == 0)
        {
            for (int i = 0; i < nx; ++i)
            {
                const unsigned int x = static_cast<unsigned int>(x0 + i);
                const CTile& tile = map.GetTile(x, y);
                CCellLighting& cell = cells[static_cast<size_t>(i)];
                cell = CCellLighting();
                cell.Empty = IsEmpty(tile);
                if (cell.Empty)
                    continue;
                if (IsWall(map, tile))
                {
                    cell.Brightness = WallShadow;
                    // A wall face above the floor: shadowed where the floor beside it meets another wall.
                    if (y + 1 < height && !IsWall(map, x, y + 1))
                    {
                        cell.FaceLeft = x > 0 && IsWall(map, x - 1, y + 1);
                        cell.FaceRight = x + 1 < width && IsWall(map, x + 1, y + 1);
                    }
                }
                // A missing sheet or material leaves the cell filled but undrawn; it still takes
                // its face shadows below.
                cell.Drawn = material && map.GetTileSheet(tile.SheetIndex);
            }
        }
        const float top = down * static_cast<float>(r + 2 * y0) * halfH;
        const float bottom = top + down * halfH;
        const CColor* sampleRow = lit ? &samples[static_cast<size_t>(r) * sampleColumns] : nullptr;
        // The first visible quarter of this row in the static grid, so c indexes it directly.
        CTileLighting* entries = &lighting[static_cast<size_t>(2 * y0 + r) * stride + 2 * x0];
        bool rowDrawn = false;
        for (int c = 0; c < 2 * nx; ++c)
        {
            const CCellLighting& cell = cells[static_cast<size_t>(c / 2)];
            if (cell.Empty)
            {
                zeroes = true;
                out = PutZeroQuarter(out);
                continue;
            }
            float* corner = entries[c].Corner;
            const bool leftHalf = (c & 1) == 0;
            // Written into the caller's shadow list, where they stay for later frames until the
            // static pass resets them. This comes before the drawn test, so the shadows do not
            // depend on a material.
            if (leftHalf && cell.FaceLeft)
                corner[CTileLighting::BottomLeft] = corner[CTileLighting::TopLeft] = WallShadow;
            if (!leftHalf && cell.FaceRight)
                corner[CTileLighting::BottomRight] = corner[CTileLighting::TopRight] = WallShadow;
            if (!cell.Drawn || !out)
            {
                zeroes = true;
                out = PutZeroQuarter(out);
                continue;
            }
            const float left = static_cast<float>(c + 2 * x0) * halfW;
            const float right = left + halfW;
            // X grows with each drawn quarter. Top, bottom and depth are the same for the whole
            // row, so they are merged once after it.
            low.X = std::min(low.X, left);
            high.X = std::max(high.X, right);
            rowDrawn = true;
            // A top-left, B bottom-left, C bottom-right, D top-right.
            const C3DVector positions[4] = {C3DVector(left, top, z), C3DVector(left, bottom, z),
                                            C3DVector(right, bottom, z), C3DVector(right, top, z)};
            // Reordered to match positions: A, B, C, D.
            const float v[4] = {corner[CTileLighting::TopLeft], corner[CTileLighting::BottomLeft],
                                corner[CTileLighting::BottomRight], corner[CTileLighting::TopRight]};
            const float b = cell.Brightness;
            // Sampled at A (r, c), B (r + 1, c), C (r + 1, c + 1) and D (r, c + 1).
            const CColor colours[4] = {
                lit ? LitCorner(b, sampleRow[c], v[0]) : UnlitCorner(b, v[0]),
                lit ? LitCorner(b, sampleRow[sampleColumns + c], v[1]) : UnlitCorner(b, v[1]),
                lit ? LitCorner(b, sampleRow[sampleColumns + c + 1], v[2]) : UnlitCorner(b, v[2]),
                lit ? LitCorner(b, sampleRow[c + 1], v[3]) : UnlitCorner(b, v[3])};
            // Diagonals alternate in a checkerboard: the quad's split along B-D (A B D, D B C) where r and c share
            // their parity, else along A-C (A B C, A C D).
            if ((r & 1) == (c & 1))
            {
                // Within a cell the four diagonals form a diamond round its middle. A quarter's
                // outer corner thus lies in just one of its two triangles, and a shadow on that
                // corner fades out alike in all four quarters.
                out[0] = CListVertex{positions[0], colours[0], TexCoords[0]};
                out[1] = CListVertex{positions[1], colours[1], TexCoords[1]};
                out[2] = CListVertex{positions[3], colours[3], TexCoords[3]};
                out[3] = CListVertex{positions[3], colours[3], TexCoords[3]};
                out[4] = CListVertex{positions[1], colours[1], TexCoords[1]};
                out[5] = CListVertex{positions[2], colours[2], TexCoords[2]};
            }
            else
            {
                out[0] = CListVertex{positions[0], colours[0], TexCoords[0]};
                out[1] = CListVertex{positions[1], colours[1], TexCoords[1]};
                out[2] = CListVertex{positions[2], colours[2], TexCoords[2]};
                out[3] = CListVertex{positions[0], colours[0], TexCoords[0]};
                out[4] = CListVertex{positions[2], colours[2], TexCoords[2]};
                out[5] = CListVertex{positions[3], colours[3], TexCoords[3]};
            }
            out += 6;
        }
        if (rowDrawn)
        {
            // Which of top and bottom is the smaller depends on the list's direction, so both go
            // into each bound.
            low = C3DVector(low.X, std::min({low.Y, top, bottom}), std::min(low.Z, z));
            high = C3DVector(high.X, std::max({high.Y, top, bottom}), std::max(high.Z, z));
        }
    }
    if (zeroes)
    {
        // When nothing was drawn this also replaces the starting infinities: the smaller of
        // infinity and 0 is 0, and the box shrinks to the origin.
        low = C3DVector(std::min(low.X, 0.0f), std::min(low.Y, 0.0f), std::min(low.Z, 0.0f));
        high = C3DVector(std::max(high.X, 0.0f), std::max(high.Y, 0.0f), std::max(high.Z, 0.0f));
    }
    // The bounds go to the list before the graph is asked to update it.
    room.Finish(low, high);
    if (CSceneGraph* graph = list.GetSceneGraph())
        graph->UpdateTransform(list);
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
                // A resource that does not load, or is of another class, leaves the map bound
                // before in place.
                if (auto* map = dynamic_cast<CResourceObject_2DTileMap*>(CResourceObject::ResourceManager.GetResource(
                        CFile(path), Class_CResourceObject_2DTileMap, false)))
                    SetTileMapResource(map);
            }
            // Every tile's corners are multiples of the size: one that is not a positive finite number would put
            // them at infinity or NaN, so the size read before stays (as the tile-map physics does).
            const float sizeX = child->getFloatAttribute("TileSizeX", TileSizeX);
            const float sizeY = child->getFloatAttribute("TileSizeY", TileSizeY);
            // Both sizes are taken or neither: 32 x 0 keeps the previous pair. An attribute that
            // is absent defaults to the present size and so passes unchanged.
            if (sizeX > 0.0f && sizeY > 0.0f && std::isfinite(sizeX) && std::isfinite(sizeY))
            {
                TileSizeX = sizeX;
                TileSizeY = sizeY;
            }
            else
                CLogOutput::Printf("WARNING: CObjectComponent_2DTileMap::ReadFromXML(): tile size %f x %f is not "
                                   "positive and finite; it stays %f x %f.\n",
                                   static_cast<double>(sizeX), static_cast<double>(sizeY),
                                   static_cast<double>(TileSizeX), static_cast<double>(TileSizeY));
            // Set even when no map was named, since a new tile size alone moves all the quads.
            RenderDataDirty = true;
        }
        else if (child->hasTagName("ShadowMaterial"))
        {
            // This replaces the earlier material even when loading gives null; OnActivate then
            // fills in the default.
            ShadowMaterial = LoadMaterial(child->getStringAttribute("resource", CString::EmptyString));
        }
    }
}

void CObjectComponent_2DTileMap::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_GraphicShape::WriteToXML(element, full);
    // The tags and attribute names are those ReadFromXML looks for, so a change here must be made
    // there too. Both elements are written even when no map or material is set.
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
