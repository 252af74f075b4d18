// Terrain chunks seen across from one edge, as the terrain component lays them out (32-cell chunks, one shared group,
// neighbour links): the level-of-detail pass (each chunk's level, its neighbours' levels, the stitch variant and the
// triangles it sends) at 16, 64 (a 257 x 257 terrain) and 256 chunks, against the full-detail pass that sends every
// chunk at level 0. The time per chunk at 256 should stay near that at 16. "sent_ratio" is the LOD pass's triangles
// over the full-detail ones. The frame benchmark draws every chunk's atom through the renderer on the host's headless
// GL context. "allocs" counts the heap blocks (malloc, calloc, realloc, and so operator new) the thread takes in the
// timed, warm frames; in the frame benchmark that includes the software GL driver's own, so the engine's share is
// counted apart with the draws held back ("engine_allocs_100_frames").

#include "Platform/host/HostGL.h"
#include "Platform/host/HostWindow.h"
#include "Platform/opengles/ClientRenderer.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/graphics/GraphicsObject_Terrain.h"
#include "framework/graphics/ResourceObject_Heightmap.h"

#include "HeapBlockCounter.h"
#include "QuietStdout.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// side x side chunks over a grid of rolling hills, linked as the terrain component links them.
struct STerrain
{
    explicit STerrain(unsigned int side) : Side(side), Heightmap(new CResourceObject_Heightmap(CString("hills")))
    {
        const unsigned int samples = side * 32 + 1;
        Heightmap->Resize(samples, samples);
        Heightmap->SetHorizontalScale(1.0f);
        Heightmap->SetVerticalScale(1.0f);
        for (unsigned int y = 0; y < samples; ++y)
            for (unsigned int x = 0; x < samples; ++x)
                Heightmap->SetHeight(x, y, 8.0f + 6.0f * std::sin(x * 0.05f) * std::cos(y * 0.07f));
        for (unsigned int row = 0; row < side; ++row)
            for (unsigned int column = 0; column < side; ++column)
            {
                auto chunk = std::make_unique<CGraphicsObject_Terrain>(Class_CGraphicsObjectBase.GetUniqueObjectName());
                chunk->SetTileClipRange(column * 32, row * 32, 32, 32);
                chunk->SetHeightMap(Heightmap.Get());
                chunk->SetGroup(&Group);
                Chunks.push_back(std::move(chunk));
            }
        for (unsigned int row = 0; row < side; ++row)
            for (unsigned int column = 0; column < side; ++column)
            {
                CGraphicsObject_Terrain& chunk = At(row, column);
                chunk.SetNeighbour(0, row > 0 ? &At(row - 1, column) : nullptr);
                chunk.SetNeighbour(1, row + 1 < side ? &At(row + 1, column) : nullptr);
                chunk.SetNeighbour(2, column > 0 ? &At(row, column - 1) : nullptr);
                chunk.SetNeighbour(3, column + 1 < side ? &At(row, column + 1) : nullptr);
                chunk.GenerateVertexBuffers();
                Atoms.push_back(new CSceneAtom(chunk, nullptr, nullptr, 0));
            }
        // Standing at the middle of the lower-y edge, a little above the ground, looking across.
        View.SetPosition(C3DVector(side * 16.0f, 0.0f, 20.0f));
    }

    CGraphicsObject_Terrain& At(unsigned int row, unsigned int column) { return *Chunks[row * Side + column]; }

    // The triangles the chunk's draw sends for a level and a variant.
    unsigned int Triangles(unsigned int level, unsigned int variant) const
    {
        const unsigned int count = Group.GetLevelIndexCount(level, variant);
        if (count < 3)
            return 0;
        return CTerrainGroup::GetPrimitiveType(variant) == PRIMITIVE_TriangleStrip ? count - 2 : count / 3;
    }

    // What RenderAtom decides for every chunk before its draw.
    unsigned long long LODPass() const
    {
        unsigned long long sent = 0;
        for (size_t i = 0; i < Chunks.size(); ++i)
        {
            const unsigned int level = Chunks[i]->GetDesiredLODLevel(View, Atoms[i].Get());
            sent += Triangles(level, Chunks[i]->GetStitchVariant(View, Atoms[i].Get()));
        }
        return sent;
    }

    unsigned long long FullDetail() const { return Chunks.size() * static_cast<unsigned long long>(Triangles(0, 0)); }

    unsigned int Side;
    CSmartPointer<CResourceObject_Heightmap> Heightmap;
    CTerrainGroup Group;
    std::vector<std::unique_ptr<CGraphicsObject_Terrain>> Chunks;
    std::vector<CSmartPointer<CSceneAtom>> Atoms;
    CClientView View;
};

void Report(benchmark::State& state, const STerrain& terrain, size_t allocs)
{
    const double chunks = static_cast<double>(terrain.Chunks.size());
    state.counters["chunks"] = chunks;
    state.counters["sent_ratio"] =
        static_cast<double>(terrain.LODPass()) / static_cast<double>(terrain.FullDetail());
    state.counters["allocs"] = static_cast<double>(allocs);
    state.counters["per_chunk"] = benchmark::Counter(static_cast<double>(state.iterations()) * chunks,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Terrain_LODPass(benchmark::State& state)
{
    STerrain terrain(static_cast<unsigned int>(state.range(0)));
    benchmark::DoNotOptimize(terrain.LODPass());
    const size_t before = HeapBlocks;
    for (auto _ : state)
        benchmark::DoNotOptimize(terrain.LODPass());
    const size_t allocs = HeapBlocks - before;
    Report(state, terrain, allocs);
    state.counters["sent"] = static_cast<double>(terrain.LODPass());
    state.counters["full"] = static_cast<double>(terrain.FullDetail());
}
// 4 x 4, 8 x 8 (257 x 257 samples) and 16 x 16 chunks.
BENCHMARK(BM_Terrain_LODPass)->Arg(4)->Arg(8)->Arg(16);

// The peer: every chunk at full detail, the same lookups without the level choice.
void BM_Terrain_FullDetailPass(benchmark::State& state)
{
    STerrain terrain(static_cast<unsigned int>(state.range(0)));
    for (auto _ : state)
    {
        unsigned long long sent = 0;
        for (size_t i = 0; i < terrain.Chunks.size(); ++i)
            sent += terrain.Triangles(0, 0);
        benchmark::DoNotOptimize(sent);
    }
    state.counters["per_chunk"] = benchmark::Counter(static_cast<double>(state.iterations()) * terrain.Chunks.size(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Terrain_FullDetailPass)->Arg(8);

CHostWindow* Window()
{
    static std::unique_ptr<CHostWindow> window = CHostWindow::Create(64, 64, "bench");
    return window.get();
}

// A whole frame of chunk draws: each atom's RenderAtom (level choice, rebuild test, bindings, one indexed draw).
void BM_Terrain_ChunkFrame(benchmark::State& state)
{
    CQuietStdout quiet;
    quiet.Silence();
    if (Window() == nullptr)
    {
        quiet.Restore();
        state.SkipWithError("no GL context");
        return;
    }
    CClientRenderer::CreateClientRenderer();
    STerrain terrain(static_cast<unsigned int>(state.range(0)));
    CClientRenderer::SetClientView(&terrain.View);
    auto frame = [&] {
        for (size_t i = 0; i < terrain.Chunks.size(); ++i)
            terrain.Chunks[i]->RenderAtom(terrain.View, terrain.Atoms[i].Get(), false);
    };
    // Warm frames: the first uploads the buffers.
    for (int i = 0; i < 3; ++i)
        frame();
    GHostGL.Finish();
    quiet.Restore();
    const size_t before = HeapBlocks;
    for (auto _ : state)
        frame();
    const size_t allocs = HeapBlocks - before;
    GHostGL.Finish();
    // The driver (llvmpipe) takes blocks inside its draws; the engine's share of a frame is counted with the draws
    // held back (triangle depth sorting draws nothing but still flushes the material and matrices).
    CClientRenderer::BeginTriangleDepthSorting();
    const size_t engineBefore = HeapBlocks;
    for (int i = 0; i < 100; ++i)
        frame();
    state.counters["engine_allocs_100_frames"] = static_cast<double>(HeapBlocks - engineBefore);
    CClientRenderer::FinishTriangleDepthSorting();
    CClientRenderer::SetClientView(nullptr);
    Report(state, terrain, allocs);
}
BENCHMARK(BM_Terrain_ChunkFrame)->Arg(4)->Arg(8)->Arg(16);
} // namespace
