// The tile-map lighting overlay: corner shadows of floor cells along walls, wall faces, the scene's lights sampled at
// the quarter-cell corners, the cells the view box covers, the "player0" viewport driving it, and the default shadow
// material.

#include "TileMapComponentSupport.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/graphics/GraphicsObject_Light.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "support/LogLines.h"
#include "support/TestPaths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
using CLighting = CObjectComponent_2DTileMap::CTileLighting;
// Corners in the lighting's order: bottom-left, bottom-right, top-right, top-left.
using CCorners = std::array<float, 4>;
const float S = 0.3f;

struct CVertex
{
    C3DVector Position;
    CColor Color;
};

class TileMapLightingTest : public TileMapWorldTest
{
protected:
    // One character a cell: '.' floor (sheet 0 tile 1), '#' wall (tile 2, flagged 2 on the sheet), ' ' empty.
    static CSmartPointer<CResourceObject_2DTileMap> MapOf(const std::vector<std::string>& rows)
    {
        CSmartPointer<CResourceObject_2DTileMap> map(new CResourceObject_2DTileMap(CString("lit")));
        map->SetSize(rows.empty() ? 0 : static_cast<unsigned int>(rows[0].size()),
                     static_cast<unsigned int>(rows.size()));
        CResourceObject_2DTileSheet* sheet = NewSheet();
        sheet->SetTileFlags(2, 2);
        map->SetTileSheet(0, sheet);
        for (unsigned int y = 0; y < rows.size(); ++y)
            for (unsigned int x = 0; x < rows[y].size(); ++x)
                if (rows[y][x] != ' ')
                    // The cell's own flags stay 0: the sheet's decide.
                    map->SetTile(x, y, CTile{0, static_cast<unsigned char>(rows[y][x] == '#' ? 2 : 1), 0});
        return map;
    }
    // The four quarters of cell (x, y): top-left, top-right, bottom-left, bottom-right.
    static std::array<CCorners, 4> Quarters(const std::vector<CLighting>& lighting, unsigned int width,
                                            unsigned int x, unsigned int y)
    {
        std::array<CCorners, 4> out;
        for (unsigned int q = 0; q < 4; ++q)
        {
            const CLighting& entry = lighting.at((2 * y + q / 2) * 2 * width + 2 * x + q % 2);
            out[q] = {entry.Corner[0], entry.Corner[1], entry.Corner[2], entry.Corner[3]};
        }
        return out;
    }

    // A map with its wall shadows worked out, a material and an overlay list to build into.
    struct COverlayScene
    {
        COverlayScene(const CSmartPointer<CResourceObject_2DTileMap>& map, float tileSizeX, float tileSizeY)
            : Map(map), Material(new CResourceObject_Material(*CSceneGraph::GetDefaultMaterial())),
              List(CIndexedString(CString("overlay"), CIndexedString::NoNumber))
        {
            CObjectComponent_2DTileMap::CalculateStaticLighting(*Map, Lighting, tileSizeX, tileSizeY, C3DVector());
        }
        CSmartPointer<CResourceObject_2DTileMap> Map;
        std::vector<CLighting> Lighting;
        CSmartPointer<CResourceObject_Material> Material;
        CGraphicsObject_PrimitiveList List;
    };
    CGraphicsObject_Light* AddLight(int type, const C3DVector& position, const CColor& colour, float range)
    {
        auto* light = new CGraphicsObject_Light(CIndexedString(CString("light"), CIndexedString::NoNumber));
        light->LightType = type;
        light->Position = position;
        light->LightColor = colour;
        light->Range = range;
        Graph().AddLight(*light);
        return light;
    }
    static std::vector<CVertex> Vertices(const CGraphicsObject_PrimitiveList& list, const CResourceObject_Material* m)
    {
        std::vector<CVertex> out;
        const auto found = list.GetPrimitiveLists().find(m);
        if (found == list.GetPrimitiveLists().end())
            return out;
        const CVertexBuffer& buffer = found->second->TriangleVertices;
        for (unsigned int i = 0; i < buffer.GetSize(); ++i)
        {
            const CVertexBuffer::ConstIterator vertex(buffer, i);
            const float* rgba = vertex.Color<float>();
            out.push_back(CVertex{vertex.Position(), CColor(rgba[0], rgba[1], rgba[2], rgba[3])});
        }
        return out;
    }
    // The colour at each vertex position of the drawn (non-zero) triangles; the test maps make every position agree.
    static std::map<std::pair<float, float>, CColor> ColoursByPosition(const std::vector<CVertex>& vertices)
    {
        std::map<std::pair<float, float>, CColor> out;
        for (size_t t = 0; t + 3 <= vertices.size(); t += 3)
        {
            if (vertices[t].Position.Z == 0.0f)
                continue;
            for (size_t k = t; k < t + 3; ++k)
                out[{vertices[k].Position.X, vertices[k].Position.Y}] = vertices[k].Color;
        }
        return out;
    }
    // The cells of the drawn triangles, as the column and row range they cover.
    static std::array<int, 4> DrawnCells(const std::vector<CVertex>& vertices, float w, float h)
    {
        std::array<int, 4> range = {1 << 20, 1 << 20, -1, -1};
        for (size_t t = 0; t + 3 <= vertices.size(); t += 3)
        {
            if (vertices[t].Position.Z == 0.0f)
                continue;
            float x = 0.0f, y = 0.0f;
            for (size_t k = t; k < t + 3; ++k)
            {
                x += vertices[k].Position.X / 3.0f;
                y += vertices[k].Position.Y / 3.0f;
            }
            const int column = static_cast<int>(std::floor(x / w));
            const int row = static_cast<int>(std::floor(-y / h));
            range = {std::min(range[0], column), std::min(range[1], row), std::max(range[2], column),
                     std::max(range[3], row)};
        }
        return range;
    }
    // The batch's bounds must be those of every corner it holds, the all-zero triangles included.
    static void ExpectBoundsOfEveryCorner(const CGraphicsObject_PrimitiveList& list, const CResourceObject_Material* m)
    {
        const std::vector<CVertex> vertices = Vertices(list, m);
        ASSERT_FALSE(vertices.empty());
        C3DVector low = vertices[0].Position, high = low;
        for (const CVertex& vertex : vertices)
        {
            const C3DVector& p = vertex.Position;
            low = C3DVector(std::min(low.X, p.X), std::min(low.Y, p.Y), std::min(low.Z, p.Z));
            high = C3DVector(std::max(high.X, p.X), std::max(high.Y, p.Y), std::max(high.Z, p.Z));
        }
        const C3DBox& bounds = list.GetPrimitiveLists().at(m)->Bounds;
        EXPECT_EQ(bounds.Min, low);
        EXPECT_EQ(bounds.Max, high);
    }
    static C3DBox Box(float x0, float y0, float x1, float y1)
    {
        return C3DBox(C3DVector(x0, y0, 0.0f), C3DVector(x1, y1, 0.0f));
    }
};

void ExpectColour(const CColor& actual, float r, float g, float b, float a)
{
    EXPECT_NEAR(actual.r, r, 1e-5f);
    EXPECT_NEAR(actual.g, g, 1e-5f);
    EXPECT_NEAR(actual.b, b, 1e-5f);
    EXPECT_NEAR(actual.a, a, 1e-5f);
}
} // namespace

TEST_F(TileMapLightingTest, FloorCellsAreShadowedInTheCornersThatMeetAWall)
{
    const CCorners none = {0, 0, 0, 0};
    const CCorners left = {S, 0, 0, S};
    const CCorners right = {0, S, S, 0};
    const CCorners top = {0, 0, S, S};
    const CCorners bottom = {S, S, 0, 0};
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        unsigned int x, y;
        std::array<CCorners, 4> quarters; // top-left, top-right, bottom-left, bottom-right
    };
    const Case cases[] = {
        {"wall on the left", {"#."}, 1, 0, {left, none, left, none}},
        {"wall on the right", {".#"}, 0, 0, {none, right, none, right}},
        {"wall above", {"#", "."}, 0, 1, {top, top, none, none}},
        {"wall below", {".", "#"}, 0, 0, {none, none, bottom, bottom}},
        {"wall only diagonally above-left", {"#.", ".."}, 1, 1, {{{0, 0, 0, S}, none, none, none}}},
        {"wall only diagonally below-right", {"..", ".#"}, 0, 0, {{none, none, none, {0, S, 0, 0}}}},
        {"walls left and above", {"##", "#."}, 1, 1, {{{S, 0, S, S}, top, left, none}}},
        {"a wall itself", {"#."}, 0, 0, {none, none, none, none}},
        {"an empty cell", {" #"}, 0, 0, {none, none, none, none}},
        {"empty neighbours are no walls", {" . "}, 1, 0, {none, none, none, none}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSmartPointer<CResourceObject_2DTileMap> map = MapOf(c.rows);
        std::vector<CLighting> lighting(3); // resized and overwritten
        CObjectComponent_2DTileMap::CalculateStaticLighting(*map, lighting, 100.0f, 100.0f, C3DVector());
        ASSERT_EQ(lighting.size(), 4 * map->GetWidth() * map->GetHeight());
        EXPECT_EQ(Quarters(lighting, map->GetWidth(), c.x, c.y), c.quarters);
    }

    // An empty neighbour is judged by sheet 0's tile 0: flagged as a wall, it shadows.
    CSmartPointer<CResourceObject_2DTileMap> map = MapOf({" ."});
    map->GetTileSheet(0)->SetTileFlags(0, 2);
    std::vector<CLighting> lighting;
    CObjectComponent_2DTileMap::CalculateStaticLighting(*map, lighting, 1.0f, 1.0f, C3DVector());
    EXPECT_EQ(Quarters(lighting, 2, 1, 0), (std::array<CCorners, 4>{left, none, left, none}));
}

TEST_F(TileMapLightingTest, WithoutLightsTheOverlayIsBaseMinusShadowWithTheShadowAsAlpha)
{
    // Row 0: a wall face over floor, a wall diagonally below-left of it; row 1: that wall and the floor.
    COverlayScene scene(MapOf({".# ", "#. "}), 100.0f, 100.0f);
    auto& [map, lighting, material, list] = scene;
    // Ambient lights only set a base that unlit overlays leave out.
    AddLight(CGraphicsObject_Light::LightType_Ambient, C3DVector(), CColor(0.5f, 0.5f, 0.5f, 1.0f), 10.0f);
    CObjectComponent_2DTileMap::BuildLightingRenderData(*map, list, 100.0f, 100.0f, Box(0, -200, 300, 0), lighting,
                                                        material.Get());

    const std::vector<CVertex> vertices = Vertices(list, material.Get());
    // The whole map: 3 x 2 cells, two triangles per quarter, empty cells' triangles all zero.
    ASSERT_EQ(vertices.size(), 3u * 8 * 3 * 2);
    // The wall face at (1, 0): its left quarters take the diagonal wall's shadow into the lighting.
    EXPECT_EQ(Quarters(lighting, 3, 1, 0)[0], (CCorners{S, 0, 0, S}));
    EXPECT_EQ(Quarters(lighting, 3, 1, 0)[2], (CCorners{S, 0, 0, S}));
    EXPECT_EQ(Quarters(lighting, 3, 1, 0)[1], (CCorners{0, 0, 0, 0}));

    // Quarter k owns triangles 2k and 2k + 1; rows of quarters are 6 long. The wall face's top-left quarter (r 0, c 2,
    // same parity) splits along B-D: A B D, then D B C; its neighbour (r 0, c 3) along A-C: A B C, then A C D.
    const size_t first = (0 * 6 + 2) * 6;
    const C3DVector a(100, 0, 3), b(100, -50, 3), c(150, -50, 3), d(150, 0, 3);
    const C3DVector a2(150, 0, 3), b2(150, -50, 3), c2(200, -50, 3), d2(200, 0, 3);
    const C3DVector expected[12] = {a, b, d, d, b, c, a2, b2, c2, a2, c2, d2};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(vertices[first + k].Position, expected[k]) << k;
    // b = 0.3 less the shadow: A (top-left) and B (bottom-left) shadowed, C and D not.
    ExpectColour(vertices[first + 0].Color, 0, 0, 0, S);
    ExpectColour(vertices[first + 1].Color, 0, 0, 0, S);
    ExpectColour(vertices[first + 2].Color, S, S, S, 0);
    ExpectColour(vertices[first + 5].Color, S, S, S, 0);
    // The floor at (1, 1), walls on its left and above: 0 - 0.3 in its shadowed corners, alpha 0.3; its bottom-right
    // quarter (r 3, c 3) is untouched.
    const size_t floor = (2 * 6 + 2) * 6;
    ExpectColour(vertices[floor + 0].Color, -S, -S, -S, S);
    ExpectColour(vertices[floor + 2].Color, -S, -S, -S, S);
    for (int k = 0; k < 6; ++k)
        ExpectColour(vertices[(3 * 6 + 3) * 6 + k].Color, 0, 0, 0, 0);
    // The empty cell (2, 0): zero triangles.
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ(vertices[4 * 6 + k].Position, C3DVector());
        ExpectColour(vertices[4 * 6 + k].Color, 0, 0, 0, 0);
    }
}

TEST_F(TileMapLightingTest, ALightAddsItsColourFadingWithTheSquareOfDistanceToNothingAtItsRange)
{
    COverlayScene scene(MapOf({"....."}), 100.0f, 100.0f);
    auto& [map, lighting, material, list] = scene;
    // The list sits at (1000, 500, 0): the light is taken relative to it, on the corner sample (100, 0).
    list.Position = C3DVector(1000, 500, 0);
    AddLight(CGraphicsObject_Light::LightType_Ambient, C3DVector(), CColor(0.9f, 0.9f, 0.9f, 1.0f), 1.0f);
    AddLight(CGraphicsObject_Light::LightType_Ambient, C3DVector(), CColor(0.1f, 0.0f, 0.0f, 0.5f), 1.0f);
    AddLight(CGraphicsObject_Light::LightType_Point, C3DVector(1100, 500, 0), CColor(0.4f, 0.2f, 0.8f, 1.0f),
             100.0f);
    // No reach: skipped, never a division by zero.
    AddLight(CGraphicsObject_Light::LightType_Point, C3DVector(1100, 500, 0), CColor(1, 1, 1, 1), 0.0f);
    CObjectComponent_2DTileMap::BuildLightingRenderData(*map, list, 100.0f, 100.0f, Box(1000, 400, 1500, 500),
                                                        lighting, material.Get());

    const auto colours = ColoursByPosition(Vertices(list, material.Get()));
    // The last ambient light is the base: min(0.1 + k x colour, 1) with k = 1, 3/4 and 0.
    ExpectColour(colours.at({100.0f, 0.0f}), 0.5f, 0.2f, 0.8f, 0.0f);
    ExpectColour(colours.at({150.0f, 0.0f}), 0.4f, 0.15f, 0.6f, 0.0f);
    ExpectColour(colours.at({50.0f, 0.0f}), 0.4f, 0.15f, 0.6f, 0.0f);
    ExpectColour(colours.at({200.0f, 0.0f}), 0.1f, 0.0f, 0.0f, 0.0f);
    ExpectColour(colours.at({400.0f, -100.0f}), 0.1f, 0.0f, 0.0f, 0.0f);
    // Height above the map counts too: at 50 up, a quarter of the range squared is gone at the light's own corner.
    Graph().GetLight(2)->Position.Z = 50.0f;
    CObjectComponent_2DTileMap::BuildLightingRenderData(*map, list, 100.0f, 100.0f, Box(1000, 400, 1500, 500),
                                                        lighting, material.Get());
    ExpectColour(ColoursByPosition(Vertices(list, material.Get())).at({100.0f, 0.0f}), 0.4f, 0.15f, 0.6f, 0.0f);

    // Light added to a wall's base brightness stops at 1 before the shadow is taken off.
    CSmartPointer<CResourceObject_2DTileMap> walls = MapOf({"#"});
    std::vector<CLighting> wallLighting;
    CObjectComponent_2DTileMap::CalculateStaticLighting(*walls, wallLighting, 100.0f, 100.0f, C3DVector());
    wallLighting[0].Corner[CLighting::TopLeft] = S;
    Graph().GetLight(2)->LightColor = CColor(1, 1, 1, 1);
    Graph().GetLight(2)->Position.Z = 0.0f;
    CObjectComponent_2DTileMap::BuildLightingRenderData(*walls, list, 100.0f, 100.0f, Box(1000, 400, 1100, 500),
                                                        wallLighting, material.Get());
    const std::vector<CVertex> wall = Vertices(list, material.Get());
    ASSERT_FALSE(wall.empty());
    // Vertex A of quarter 0 is its top-left corner, at (0, 0): 0.3 + 0.1 + 0 light, shadowed by 0.3.
    ExpectColour(wall[0].Color, 0.1f, 0.0f, 0.0f, S);
    // At (100, 0) the light is whole and its sample clamped to 1: min(0.3 + 1, 1) = 1.
    ExpectColour(ColoursByPosition(wall).at({100.0f, 0.0f}), 1.0f, 1.0f, 1.0f, 0.0f);
}

TEST_F(TileMapLightingTest, ALightWhoseSquareMissesTheViewBoxAddsNothingEvenToTheExtraColumn)
{
    COverlayScene scene(MapOf({"......"}), 100.0f, 100.0f);
    auto& [map, lighting, material, list] = scene;
    // Range 90 around x = 100: its square ends at 190, short of the box at 200, yet the extra column (cell 1) lies in
    // its reach.
    AddLight(CGraphicsObject_Light::LightType_Point, C3DVector(100, -50, 0), CColor(1, 1, 1, 1), 90.0f);
    CObjectComponent_2DTileMap::BuildLightingRenderData(*map, list, 100.0f, 100.0f, Box(200, -100, 400, 0),
                                                        lighting, material.Get());
    const auto colours = ColoursByPosition(Vertices(list, material.Get()));
    ASSERT_EQ(colours.count({150.0f, -50.0f}), 1u);
    ExpectColour(colours.at({150.0f, -50.0f}), 0, 0, 0, 0);
}

TEST_F(TileMapLightingTest, TheViewBoxChoosesTheCellsWithOneMoreColumnLeftAndOneMoreRowAbove)
{
    COverlayScene scene(MapOf({"......", "......", "......", "......", "......"}), 100.0f, 50.0f);
    auto& [map, lighting, material, list] = scene;
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        C3DBox box;
        std::array<int, 4> cells; // first column, first row, last column, last row
    };
    const Case cases[] = {
        {"inside", Box(250, -170, 430, -60), {1, 0, 4, 3}},
        {"the whole map, last column and row included", Box(0, -250, 600, 0), {0, 0, 5, 4}},
        {"far beyond every side", Box(-1e30f, -1e30f, 1e30f, 1e30f), {0, 0, 5, 4}},
        {"infinite", C3DBox(C3DVector(-inf, -inf, 0), C3DVector(inf, inf, 0)), {0, 0, 5, 4}},
        {"wholly right of the map: its last column", Box(900, -100, 1000, -60), {5, 0, 5, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CObjectComponent_2DTileMap::BuildLightingRenderData(*map, list, 100.0f, 50.0f, c.box, lighting,
                                                            material.Get());
        const std::vector<CVertex> vertices = Vertices(list, material.Get());
        const std::array<int, 4>& r = c.cells;
        EXPECT_EQ(vertices.size(), 3u * 8 * (r[2] - r[0] + 1) * (r[3] - r[1] + 1));
        EXPECT_EQ(DrawnCells(vertices, 100.0f, 50.0f), r);
        ExpectBoundsOfEveryCorner(list, material.Get());
    }

    // In the UI group rows run toward +y and get no extra row.
    list.SetPriorityGroup(CIndexedString(CString("PRIORITY_GROUP_UI"), CIndexedString::NoNumber));
    CObjectComponent_2DTileMap::BuildLightingRenderData(*map, list, 100.0f, 50.0f, Box(250, 60, 430, 170), lighting,
                                                        material.Get());
    const std::vector<CVertex> vertices = Vertices(list, material.Get());
    EXPECT_EQ(vertices.size(), 3u * 8 * 4 * 3);
    ASSERT_FALSE(vertices.empty());
    // First quarter: cell (1, 1), corner A at (100, 50), drawn below the map's plane.
    EXPECT_EQ(vertices[0].Position, C3DVector(100, 50, -3));
    EXPECT_EQ(vertices[1].Position, C3DVector(100, 75, -3));
    ExpectBoundsOfEveryCorner(list, material.Get());

    // Quarters that draw nothing put corners at the origin, which the bounds take in too.
    COverlayScene holes(MapOf({"  ....", "  ....", "  ...."}), 100.0f, 50.0f);
    CObjectComponent_2DTileMap::BuildLightingRenderData(*holes.Map, holes.List, 100.0f, 50.0f,
                                                        Box(250, -140, 430, -60), holes.Lighting,
                                                        holes.Material.Get());
    ExpectBoundsOfEveryCorner(holes.List, holes.Material.Get());
    EXPECT_EQ(holes.List.GetPrimitiveLists().at(holes.Material.Get())->Bounds.Max.Z, 3.0f);
}

TEST_F(TileMapLightingTest, TileSizesOfZeroOrLessOrAMapWithoutCellsBuildNoOverlay)
{
    COverlayScene scene(MapOf({"..", ".."}), 100.0f, 100.0f);
    auto& [map, lighting, material, list] = scene;
    CObjectComponent_2DTileMap::BuildLightingRenderData(*map, list, 100.0f, 100.0f, Box(0, -200, 200, 0), lighting,
                                                        material.Get());
    const size_t built = Vertices(list, material.Get()).size();
    ASSERT_EQ(built, 3u * 8 * 2 * 2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, float> sizes[] = {{0.0f, 100.0f}, {100.0f, 0.0f}, {-100.0f, 100.0f}, {100.0f, -1.0f},
                                             {nan, 100.0f}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
        // The last overlay stays as it was.
        CObjectComponent_2DTileMap::BuildLightingRenderData(*map, list, size.first, size.second, Box(0, -200, 200, 0),
                                                            lighting, material.Get());
        EXPECT_EQ(Vertices(list, material.Get()).size(), built);
    }
    CSmartPointer<CResourceObject_2DTileMap> none = MapOf({});
    std::vector<CLighting> noLighting;
    CObjectComponent_2DTileMap::BuildLightingRenderData(*none, list, 100.0f, 100.0f, Box(0, -200, 200, 0), noLighting,
                                                        material.Get());
    EXPECT_EQ(Vertices(list, material.Get()).size(), built);
    EXPECT_TRUE(noLighting.empty());

    // Level data with such a size is reported.
    CObjectComponent_2DTileMap* component = NewComponent();
    CLogLines log;
    CaptureStdoutOf([&] { component->ReadFromXML(*Parse("<object><TileMap TileSizeX=\"0\"/></object>")); });
    EXPECT_TRUE(log.Contains("WARNING: CObjectComponent_2DTileMap::ReadFromXML(): tile size 0.000000 x 100.000000 is "
                             "not positive"))
        << log.Text;
    delete component;
}

TEST_F(TileMapLightingTest, UpdateLightsWhatThePlayer0ViewportShowsAndKeepsTheLastOverlayWithoutIt)
{
    // The shadow material the game ships, with the shader it names, as the demo finds them.
    for (const char* file : {"resources/basic/materials/flatcolor_multiply.mat", "resources/shaders/untexturedopaque.shd"})
        Folder.WriteFile(file, CTempWorkingFolder::ReadFile(TEST_DATA_DIR + "/../../" + file));
    CSmartPointer<CResourceObject_2DTileMap> map = MapOf({"#..", "..."});
    CObjectComponent_2DTileMap* component = NewComponent();
    CWorldObject* owner = NewObject("Level");
    owner->SetPosition(C3DVector(-100, 100, 0));
    CaptureStdoutOf([&] {
        component->SetTileMapResource(map.Get());
        Attach(*owner, component);
    });
    CResourceObject_Material* shadow = component->GetShadowMaterial();
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->IsAlphaBlendEnabled(0));
    EXPECT_EQ(shadow->GetAlphaBlendSrcFactor(0), RSBLEND_DestColor);
    EXPECT_EQ(shadow->GetAlphaBlendDestFactor(0), RSBLEND_Zero);
    EXPECT_FALSE(shadow->IsBackfaceCullingEnabled(0));
    EXPECT_EQ(shadow->GetTexture(0, 0), nullptr);
    ASSERT_NE(shadow->GetShaderResource(0), nullptr);
    EXPECT_NE(std::string(shadow->GetShaderResource(0)->GetFileSource().GetFullPathName().c_str())
                  .find("untexturedopaque.shd"),
              std::string::npos);

    // No viewport of that name: the quads and the wall shadows are built, no overlay.
    CaptureStdoutOf([&] { component->Update(0.0f); });
    EXPECT_EQ(component->GetTileLighting().size(), 4u * 3 * 2);
    EXPECT_EQ(Quarters(component->GetTileLighting(), 3, 1, 0)[0], (CCorners{S, 0, 0, S}));
    EXPECT_TRUE(Vertices(*component->GetLightingList(), shadow).empty());

    // An orthographic view over the map (the list at the owner's place, rows toward -y).
    auto* viewport = new CViewport(&Graph());
    viewport->SetName(CString("player0"));
    Game->ViewManager->AddViewport(viewport);
    viewport->GetClientView().SetPosition(C3DVector(50, 0, 500));
    C2DBounds bounds;
    bounds.MinX = -150.0f;
    bounds.MinY = -100.0f;
    bounds.MaxX = 150.0f;
    bounds.MaxY = 100.0f;
    viewport->GetClientView().SetOrthoBounds(bounds);
    CaptureStdoutOf([&] { component->Update(0.0f); });
    const std::vector<CVertex> lit = Vertices(*component->GetLightingList(), shadow);
    EXPECT_EQ(lit.size(), 3u * 8 * 3 * 2);
    EXPECT_EQ(DrawnCells(lit, 100.0f, 100.0f), (std::array<int, 4>{0, 0, 2, 1}));

    // The viewport gone and the map painted over: the last overlay stays.
    Game->ViewManager->RemoveViewport(*viewport);
    map->Clear(0, 2);
    CaptureStdoutOf([&] { component->Update(0.0f); });
    const std::vector<CVertex> kept = Vertices(*component->GetLightingList(), shadow);
    ASSERT_EQ(kept.size(), lit.size());
    for (size_t k = 0; k < kept.size(); ++k)
        EXPECT_EQ(kept[k].Color, lit[k].Color) << k;
}

TEST_F(TileMapLightingTest, AViewOverMoreCellsThanAnyScreenShowsBuildsNothingAndSaysSoOnce)
{
    CSmartPointer<CResourceObject_2DTileMap> floor = MapOf({"."});
    floor->SetSize(300, 300);
    COverlayScene scene(floor, 1.0f, 1.0f);
    const auto build = [&scene](const C3DBox& box) {
        CObjectComponent_2DTileMap::BuildLightingRenderData(*scene.Map, scene.List, 1.0f, 1.0f, box, scene.Lighting,
                                                            scene.Material.Get());
    };
    const auto drawn = [&scene] { return Vertices(scene.List, scene.Material.Get()).size(); };
    const C3DBox small = Box(0, -2, 2, 0);
    const C3DBox whole = Box(0, -300, 300, 0);
    CLogLines log;
    build(small);
    const size_t built = drawn();
    ASSERT_GT(built, 0u);
    CaptureStdoutOf([&] {
        build(whole);
        build(whole);
    });
    EXPECT_EQ(drawn(), built);
    const std::string line = "WARNING: CObjectComponent_2DTileMap::BuildLightingRenderData(): a view of 300 x 300 "
                             "cells is more than 65536; no lighting overlay is built.\n";
    EXPECT_EQ(log.Text, line);
    // A view that fits again re-arms the report.
    CaptureStdoutOf([&] {
        build(small);
        build(whole);
    });
    EXPECT_EQ(log.Text, line + line);
}
