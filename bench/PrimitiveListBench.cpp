// Filling a per-frame primitive list with quads, as the UI does every frame, against writing the same vertices and
// indices into std::vectors that keep their capacity. The list grows its batch buffers by exactly one quad at a time
// and empties them once drawn; the peer shows what that costs over plain appends. Sprite expansion (sort plus four
// vertices each) is measured on its own.
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/ResourceObject_Material.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
CQuadPrimitive Quad(float x)
{
    const CColor white(1, 1, 1, 1);
    return CQuadPrimitive(C3DVector(x, 0, 0), C3DVector(x + 1, 0, 0), C3DVector(x + 1, 1, 0), C3DVector(x, 1, 0),
                          white, white, white, white, C2DVector(0, 0), C2DVector(1, 0), C2DVector(1, 1),
                          C2DVector(0, 1));
}

void BM_PrimitiveList_AddQuads(benchmark::State& state)
{
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("ui"));
    CGraphicsObject_PrimitiveList list(Class_CGraphicsObjectBase.GetUniqueObjectName());
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
            list.AddQuadPrimitive(Quad(static_cast<float>(i)), *material);
        benchmark::DoNotOptimize(list.GetPrimitiveLists().begin()->second->QuadVertices.GetSize());
        list.ClearAllBuffers();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PrimitiveList_AddQuads)->Arg(64)->Arg(1024);

// The peer: the same 36-byte vertices and six indices a quad, appended to vectors cleared but kept.
void BM_Vectors_AddQuads(benchmark::State& state)
{
    struct CVertex
    {
        float Position[3];
        float Color[4];
        float UV[2];
    };
    std::vector<CVertex> vertices;
    std::vector<uint16_t> indices;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
        {
            const CQuadPrimitive quad = Quad(static_cast<float>(i));
            const auto n = static_cast<uint16_t>(vertices.size());
            for (int c = 0; c < 4; ++c)
                vertices.push_back(CVertex{{quad.Positions[c].X, quad.Positions[c].Y, quad.Positions[c].Z},
                                           {quad.Colors[c].r, quad.Colors[c].g, quad.Colors[c].b, quad.Colors[c].a},
                                           {quad.TexCoords[c].X, quad.TexCoords[c].Y}});
            for (uint16_t k : {0, 1, 2, 0, 2, 3})
                indices.push_back(static_cast<uint16_t>(n + k));
        }
        benchmark::DoNotOptimize(vertices.data());
        vertices.clear();
        indices.clear();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Vectors_AddQuads)->Arg(64)->Arg(1024);

void BM_PrimitiveList_BuildSprites(benchmark::State& state)
{
    CGraphicsObject_PrimitiveList list(Class_CGraphicsObjectBase.GetUniqueObjectName());
    std::vector<CPointSpritePrimitive> sprites;
    for (int i = 0; i < state.range(0); ++i)
        sprites.emplace_back(C3DVector(static_cast<float>((i * 37) % 101), 0, 0), 1.0f, CColor(1, 1, 1, 1));
    CVertexBuffer vertices(CVertexFormat(CGraphicsObject_PrimitiveListBase::VertexFormatFlags), VBOTYPE_Stream);
    CIndexBuffer indices(VBOTYPE_Stream);
    for (auto _ : state)
    {
        C3DBox box;
        benchmark::DoNotOptimize(list.BuildSpriteRenderData(vertices, indices, sprites, box));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PrimitiveList_BuildSprites)->Arg(256);
} // namespace
