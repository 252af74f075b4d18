// The collision mesh's box tree against testing every triangle, and the cost of building the tree per triangle.

#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/RayCastResult.h"
#include "framework/physics/ResourceObject_CollisionMesh.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// Both the map's horizontal scale and the ranges of the ray starts and drifts derive from this, so
// changing it stretches terrain and rays together.
float const Spacing = 10.0f;

// A 100 x 100 heightmap of random heights and its collision mesh.
struct CTerrain
{
    CSmartPointer<CResourceObject_Heightmap> Map{new CResourceObject_Heightmap(CString("bench"))};
    CSmartPointer<CResourceObject_CollisionMesh> Mesh;
    std::vector<CPhysicsRay_Line3D> Rays;

    CTerrain()
    {
        // The fixed seed repeats the same terrain and rays on each run of a given build, so
        // timings compare. Heights and rays draw from one generator in turn: resizing the map also
        // changes the rays.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> height(0.0f, 50.0f);
        Map->Resize(100, 100);
        for (unsigned int y = 0; y < 100; ++y)
            for (unsigned int x = 0; x < 100; ++x)
                Map->SetHeight(x, y, height(random));
        Map->SetHorizontalScale(Spacing);
        Map->SetVerticalScale(1.0f);
        Mesh = new CResourceObject_CollisionMesh(*Map);
        // Rays from above the terrain to below it, each crossing a few cells.
        std::uniform_real_distribution<float> across(0.0f, 99.0f * Spacing);
        std::uniform_real_distribution<float> drift(-3.0f * Spacing, 3.0f * Spacing);
        for (int i = 0; i < 256; ++i)
        {
            // Heights stay within 0 to 50, so a ray from z 80 down to -20 spans their whole range.
            // Sideways it drifts at most 30, three cells, on each axis.
            C3DVector const start(across(random), across(random), 80.0f);
            Rays.emplace_back(start, start + C3DVector(drift(random), drift(random), -100.0f), 1);
        }
    }
};

CTerrain const& Terrain()
{
    // Built on the first call and then shared, so the ray benchmarks cast the same rays at the
    // same triangles. Each fetches it before its timed loop, which keeps the construction out of
    // the timings.
    static CTerrain const terrain;
    return terrain;
}

// The nearest front face by testing every triangle, with the tree's back-face rule.
bool BruteForceRayCast(std::vector<CTriangle> const& triangles, CPhysicsRayBase const& ray, CRayCastResult& best)
{
    bool hit = false;
    for (CTriangle const& triangle : triangles)
    {
        // A positive dot product means the ray travels along the normal and would hit from behind.
        // With Delta (0, 0, -100), a normal of (0, 0, 1) gives -100 and is tested, while (0, 0,
        // -1) gives 100 and is skipped.
        if ((ray.Delta | triangle.Plane.Normal) > 0.0f)
            continue;
        CRayCastResult local;
        // The hit flag lets the first hit in whatever best holds on entry. On equal times the
        // earlier triangle stays, and without a hit best is left untouched.
        if (ray.Intersection(triangle, local) && (!hit || local.HitTime < best.HitTime))
        {
            best = local;
            hit = true;
        }
    }
    return hit;
}
} // namespace

static void MeshRayCastNearest(benchmark::State& state)
{
    CTerrain const& terrain = Terrain();
    size_t next = 0;
    for (auto _ : state)
    {
        CRayCastResult result;
        benchmark::DoNotOptimize(terrain.Mesh->RayCast(terrain.Rays[next++ % terrain.Rays.size()], result));
    }
    state.counters["triangles"] = static_cast<double>(terrain.Mesh->GetTriangles().size());
}
BENCHMARK(MeshRayCastNearest);

static void MeshRayCastDontStop(benchmark::State& state)
{
    CTerrain const& terrain = Terrain();
    std::vector<unsigned int> hits;
    size_t next = 0;
    for (auto _ : state)
    {
        // Clearing keeps the vector's capacity, so later casts can reuse its storage.
        hits.clear();
        benchmark::DoNotOptimize(terrain.Mesh->RayCastDontStop(terrain.Rays[next++ % terrain.Rays.size()], hits));
    }
}
BENCHMARK(MeshRayCastDontStop);

static void MeshRayCastBruteForce(benchmark::State& state)
{
    CTerrain const& terrain = Terrain();
    size_t next = 0;
    for (auto _ : state)
    {
        CRayCastResult result;
        benchmark::DoNotOptimize(
            BruteForceRayCast(terrain.Mesh->GetTriangles(), terrain.Rays[next++ % terrain.Rays.size()], result));
    }
}
BENCHMARK(MeshRayCastBruteForce);

// Building the tree over a soup of n random small triangles; the rate is per triangle.
static void MeshBuildTree(benchmark::State& state)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> place(0.0f, 1000.0f);
    std::uniform_real_distribution<float> offset(-2.0f, 2.0f);
    std::vector<CTriangle> triangles;
    for (int64_t i = 0; i < state.range(0); ++i)
    {
        // Corners spread over 1000 by 1000 but only 100 in height; the other two lie within 2 of
        // the first on each axis.
        C3DVector const p(place(random), place(random), place(random) * 0.1f);
        triangles.emplace_back(p, p + C3DVector(offset(random), offset(random), offset(random)),
                               p + C3DVector(offset(random), offset(random), offset(random)));
    }
    CSmartPointer<CResourceObject_CollisionMesh> mesh(new CResourceObject_CollisionMesh(CString("soup")));
    mesh->SetData(triangles);
    for (auto _ : state)
        mesh->BuildCollisionTree();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The sizes are ten times apart, so a falling rate per triangle shows a build cost growing faster
// than the triangle count.
BENCHMARK(MeshBuildTree)->Arg(2000)->Arg(20000);
