// The node-sorted translucent pass against the same walk ordered by a heap-allocated multimap: a scene graph with n
// blended drawables scattered in front of a Z-up camera, each drawn by a drawable that draws nothing, so what is
// measured is the culling, the keys, the ordering and the per-atom renderer calls. Our pass sorts nodes taken from
// the scratch pad; the peer builds a std::multimap of the keys, as the plain reading of the pass would.
#include "Platform/opengles/ClientRenderer.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/memory/MemScratchPad.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace
{
struct CScene
{
    explicit CScene(int count)
    {
        Material = new CResourceObject_Material(CString("glass"));
        Material->SetDiffuseColor(CColor(1, 1, 1, 0.5f), 0);
        Material->EnableAlphaBlend(true, 0);
        for (int i = 0; i < count; ++i)
        {
            Drawables.emplace_back(new CGraphicsObjectBase(Class_CGraphicsObjectBase.GetUniqueObjectName()));
            CGraphicsObjectBase& drawable = *Drawables.back();
            // A repeatable scatter 5 to 85 ahead, within the side planes.
            const float x = 5.0f + static_cast<float>((i * 37) % 80);
            drawable.Position = C3DVector(x, 0.5f * x * (static_cast<float>((i * 13) % 21) / 10.0f - 1.0f), 0.0f);
            drawable.SetMaterial(Material.Get(), 0);
            Graph.AddGraphicsObject(drawable);
        }
        View.SetViewportRect(0, 0, 63, 63);
        View.SetXFOV(90.0f);
        View.UpdateFrustum();
        Graph.ActiveView = &View;
        Group = Graph.GetPriorityGroup(CIndexedString("PRIORITY_GROUP_WORLD", CIndexedString::NoNumber), false);
    }
    ~CScene()
    {
        Graph.ActiveView = nullptr;
        for (auto& drawable : Drawables)
            Graph.RemoveGraphicsObject(*drawable);
    }

    CSmartPointer<CResourceObject_Material> Material;
    CSceneGraph Graph;
    CClientView View = CClientView(Z_Up, PROJECTION_Perspective);
    std::vector<CSmartPointer<CGraphicsObjectBase>> Drawables;
    CRenderPriorityGroup* Group = nullptr;
};

void NodeSortedPass(benchmark::State& state)
{
    CScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        CMemScratchPad::DefaultScratchPad.Reset();
        benchmark::DoNotOptimize(scene.Graph.RenderNodeSortedAtomicPass(*scene.Group, RENDERPASS_Translucent, true));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void MultimapPass(benchmark::State& state)
{
    CScene scene(static_cast<int>(state.range(0)));
    CRenderPriorityGroup& group = *scene.Group;
    for (auto _ : state)
    {
        std::multimap<float, CSceneAtom*, std::greater<float>> sorted;
        for (auto& entry : group.GetPass(RENDERPASS_Translucent))
            for (const CWeakPointer<CSceneAtom>& weak : entry.second->Atoms)
            {
                CSceneAtom* atom = weak.Get();
                if (!atom || !atom->GetOwner() || !atom->GetOwner()->Visible ||
                    scene.Graph.IsCulled(atom, scene.View, group))
                    continue;
                const C3DVector p = scene.View.GetViewMatrix().TransformPoint(atom->GetWorldBounds().Centre);
                sorted.emplace(p.X + atom->GetTranslucentSortBias(), atom);
            }
        int count = 0;
        for (auto& entry : sorted)
            count += scene.Graph.RenderSceneAtom(group, entry.second, true);
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

BENCHMARK(NodeSortedPass)->Arg(64)->Arg(1024);
BENCHMARK(MultimapPass)->Arg(64)->Arg(1024);
