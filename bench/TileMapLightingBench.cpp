// The tile-map lighting overlay of a 48 x 32 cell view lit by four lights (its cells, light samples, triangles and
// their sending into the primitive list) against the same triangles pushed into a reused std::vector: the overlay
// should stay within 4 times that. The same triangles sent into the primitive list alone show the list's share. "allocs" counts the heap blocks (malloc, calloc, realloc, and so operator new) the
// thread takes in the timed, warm frames; the overlay's must be 0.

#include "support/TempWorkingFolder.h"

#include "framework/components/ObjectComponent_2DTileMap.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_Light.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/SceneGraph.h"

#include "HeapBlockCounter.h"
#include "QuietStdout.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace
{
using CTile = CResourceObject_2DTileMap::CTile;
constexpr unsigned int MapWidth = 64;
constexpr unsigned int MapHeight = 48;
constexpr float TileSize = 100.0f;

// A framework whose world scene graph holds the lights, a walled map of rooms and the view over its middle.
class CLitMap
{
public:
    CLitMap()
    {
        Quiet.Silence();
        Game = NewTestFramework();
        Map = new CResourceObject_2DTileMap(CString("bench"));
        Map->SetSize(MapWidth, MapHeight);
        auto* sheet = new CResourceObject_2DTileSheet(CString("sheet"));
        sheet->SetTexture(new CResourceObject_Texture("tiles", 256, 128, PF_RGBA8888));
        sheet->SetTileFlags(2, 2);
        Map->SetTileSheet(0, sheet);
        // Floor, with walls round rooms of 8 x 6 cells and doors in them; a few cells left empty.
        for (unsigned int y = 0; y < MapHeight; ++y)
            for (unsigned int x = 0; x < MapWidth; ++x)
            {
                const bool wall = (x % 8 == 0 && y % 6 != 3) || (y % 6 == 0 && x % 8 != 4);
                const bool empty = x % 16 == 10 && y % 12 == 9;
                Map->SetTile(x, y, empty ? CTile{0, 0, 0} : CTile{0, static_cast<unsigned char>(wall ? 2 : 1), 0});
            }
        CObjectComponent_2DTileMap::CalculateStaticLighting(*Map, Lighting, TileSize, TileSize, C3DVector());
        Material = new CResourceObject_Material(*CSceneGraph::GetDefaultMaterial());
        List = new CGraphicsObject_PrimitiveList(CIndexedString(CString("overlay"), CIndexedString::NoNumber));
        // 48 x 32 cells from cell (8, 8): rows run toward -y.
        View = C3DBox(C3DVector(8 * TileSize, -40 * TileSize, 0.0f), C3DVector(56 * TileSize, -8 * TileSize, 0.0f));
        const C3DVector at[4] = {C3DVector(1500, -1500, 100), C3DVector(3000, -2500, 100),
                                 C3DVector(4500, -1200, 100), C3DVector(5200, -3600, 100)};
        for (const C3DVector& position : at)
        {
            auto* light = new CGraphicsObject_Light(CIndexedString(CString("light"), CIndexedString::NoNumber));
            light->LightType = CGraphicsObject_Light::LightType_Point;
            light->Position = position;
            light->LightColor = CColor(0.9f, 0.7f, 0.4f, 1.0f);
            light->Range = 900.0f;
            Game->GameWorldSceneGraph->AddLight(*light);
        }
    }
    ~CLitMap()
    {
        List = nullptr;
        Material = nullptr;
        Map = nullptr;
        delete Game;
        CSceneGraph::ReleaseDefaults();
    }

    CGraphicsObject_PrimitiveList& GetList() { return *List; }
    CResourceObject_Material& GetMaterial() { return *Material; }
    void Overlay()
    {
        CObjectComponent_2DTileMap::BuildLightingRenderData(*Map, *List, TileSize, TileSize, View, Lighting,
                                                            Material.Get());
    }
    // The triangles the overlay sent, read back from the list.
    std::vector<CTrianglePrimitive> SentTriangles() const
    {
        std::vector<CTrianglePrimitive> out;
        const auto batch = List->GetPrimitiveLists().find(Material.Get());
        if (batch == List->GetPrimitiveLists().end())
            return out;
        const CVertexBuffer& vertices = batch->second->TriangleVertices;
        out.resize(vertices.GetSize() / 3);
        for (unsigned int i = 0; i < out.size() * 3; ++i)
        {
            const CVertexBuffer::ConstIterator vertex(vertices, i);
            CTrianglePrimitive& triangle = out[i / 3];
            triangle.Positions[i % 3] = vertex.Position();
            const float* rgba = vertex.Color<float>();
            triangle.Colors[i % 3] = CColor(rgba[0], rgba[1], rgba[2], rgba[3]);
            const float* uv = vertex.TexCoord<float>(0);
            triangle.TexCoords[i % 3] = C2DVector(uv[0], uv[1]);
        }
        return out;
    }

private:
    CTempWorkingFolder Folder;
    CQuietStdout Quiet;
    CGameFramework* Game = nullptr;
    CSmartPointer<CResourceObject_2DTileMap> Map;
    std::vector<CObjectComponent_2DTileMap::CTileLighting> Lighting;
    CSmartPointer<CResourceObject_Material> Material;
    CSmartPointer<CGraphicsObject_PrimitiveList> List;
    C3DBox View;
};
} // namespace

static void TileMapLightingOverlay(benchmark::State& state)
{
    CLitMap lit;
    // Warm: the scratch lists and the list's vertex memory reach their size.
    lit.Overlay();
    lit.Overlay();
    const size_t before = HeapBlocks;
    for (auto _ : state)
        lit.Overlay();
    state.counters["allocs"] = static_cast<double>(HeapBlocks - before);
    state.counters["triangles"] = static_cast<double>(lit.SentTriangles().size());
}
BENCHMARK(TileMapLightingOverlay)->Unit(benchmark::kMicrosecond);

// The same triangles, pushed one by one into a vector that keeps its memory.
static void PushedIntoVector(benchmark::State& state)
{
    CLitMap lit;
    lit.Overlay();
    const std::vector<CTrianglePrimitive> triangles = lit.SentTriangles();
    std::vector<CTrianglePrimitive> target;
    target.reserve(triangles.size());
    const size_t before = HeapBlocks;
    for (auto _ : state)
    {
        target.clear();
        for (const CTrianglePrimitive& triangle : triangles)
            target.push_back(triangle);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = static_cast<double>(HeapBlocks - before);
    state.counters["triangles"] = static_cast<double>(triangles.size());
}
BENCHMARK(PushedIntoVector)->Unit(benchmark::kMicrosecond);

// The same triangles sent into the primitive list alone: the part of the overlay's time that is the list's.
static void SentToPrimitiveList(benchmark::State& state)
{
    CLitMap lit;
    lit.Overlay();
    const std::vector<CTrianglePrimitive> triangles = lit.SentTriangles();
    CGraphicsObject_PrimitiveList& list = lit.GetList();
    const size_t before = HeapBlocks;
    for (auto _ : state)
    {
        list.ClearAllBuffers();
        list.AddTrianglePrimitives(triangles, lit.GetMaterial());
    }
    state.counters["allocs"] = static_cast<double>(HeapBlocks - before);
}
BENCHMARK(SentToPrimitiveList)->Unit(benchmark::kMicrosecond);
