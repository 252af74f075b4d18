/*
 * Builds a mesh from a heightmap by pushing each inner grid point down by a random, sine-shaped
 * depth while the border stays on the heightmap. Activation fetches the heightmap, generates and
 * registers the mesh, and then lets the skeletal mesh base activate with it. The registered mesh
 * is remembered through a weak pointer, so that a rebuild or the destructor can take it out of the
 * resource manager.
 */
#include "Components/ObjectComponent_FloatingTerrainBase.h"

#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_TriangleMesh.h"
#include "framework/math/Color.h"

#include <cmath>
#include <cstdlib>
#include <vector>

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_FloatingTerrainBase, &Class_CObjectComponent_SkeletalMesh,
                              return new CObjectComponent_FloatingTerrainBase(
                                  Class_CObjectComponent_SkeletalMesh.GetUniqueObjectName());)

CObjectComponent_FloatingTerrainBase::CObjectComponent_FloatingTerrainBase(const CIndexedString& name)
    : CObjectComponent_SkeletalMesh(name)
{
}

CObjectComponent_FloatingTerrainBase::CObjectComponent_FloatingTerrainBase()
    : CObjectComponent_FloatingTerrainBase(Class_CObjectComponent_SkeletalMesh.GetUniqueObjectName())
{
}

CObjectComponent_FloatingTerrainBase::~CObjectComponent_FloatingTerrainBase()
{
    UnregisterMesh();
}

void CObjectComponent_FloatingTerrainBase::SetHeightmap(CResourceObject_Heightmap* heightmap)
{
    Heightmap = heightmap;
}

void CObjectComponent_FloatingTerrainBase::UnregisterMesh()
{
    // The weak pointer is empty when nothing was registered or the mesh has already gone, and then
    // there is nothing to take out.
    if (CResourceObject_SegmentedMesh* mesh = Registered.Get())
        CResourceObject::ResourceManager.UnregisterResource(*mesh);
    Registered = nullptr;
}

void CObjectComponent_FloatingTerrainBase::OnActivate()
{
    // A heightmap physics on the owner overrides whatever SetHeightmap gave; without one, the
    // heightmap set earlier is used.
    if (CWorldObjectBase* owner = GetOwner())
        if (auto* physics = static_cast<CObjectComponent_HeightmapPhysics*>(
                owner->GetObjectComponent(Class_CObjectComponent_HeightmapPhysics)))
            Heightmap = physics->GetHeightmapResource();
    // Must come before the base activation, so that the base finds the new mesh already set.
    GenerateTerrainMeshResource();
    CObjectComponent_SkeletalMesh::OnActivate();
}

void CObjectComponent_FloatingTerrainBase::GenerateTerrainMeshResource()
{
    const CResourceObject_Heightmap* heightmap = Heightmap.Get();
    if (!heightmap)
        return;
    const unsigned int w = heightmap->GetWidth();
    const unsigned int h = heightmap->GetHeight();
    // A single row or column has no cells, and the sine profile would divide by a zero extent.
    if (w < 2 || h < 2)
        return;
    const float c = heightmap->GetHorizontalScale();
    const float k = heightmap->GetVerticalScale();
    const float width = static_cast<float>(w - 1) * c;
    const float depth = static_cast<float>(h - 1) * c;
    const float pi = 3.14159265f;

    const CString name = CString("floatingterrain_from_") + heightmap->GetResourceName();
    // Comes after the early returns, so a failed rebuild keeps the old mesh, and before the
    // registration, because the same heightmap gives the same resource name.
    UnregisterMesh();
    CSmartPointer<CResourceObject_SegmentedMesh> mesh(new CResourceObject_SegmentedMesh(name));
    CResourceObject::ResourceManager.RegisterResource(*mesh);
    Registered = mesh.Get();
    mesh->SetNumBones(1);

    const size_t count = static_cast<size_t>(w) * h;
    std::vector<C3DVector> positions;
    std::vector<C2DVector> uvs;
    positions.reserve(count);
    uvs.reserve(count);
    for (unsigned int i = 0; i < h; ++i)
    {
        const float y = static_cast<float>(i) * c;
        float x = 0.0f;
        for (unsigned int j = 0; j < w; ++j, x += c)
        {
            // One draw per vertex, border included, so a build takes w * h numbers from the shared
            // std::rand sequence, and r lies from 0 to just under 1.
            const float r = static_cast<float>(std::rand() % 32767) / 32767.0f;
            // The sine product is about 0 on the border and 1 in the middle. On a 5 by 5 grid with
            // r = 0.5 the centre gets 1 * (250 - 1000) = -750, and InnerDrop makes it -800; the
            // point at j = 1, i = 1 gets 0.5 * -750 - 50 = -425.
            float t = std::sin(pi * x / width) * std::sin(pi * y / depth) * (r * DepthRange - DepthBase);
            if (j != 0 && j != w - 1 && i != 0 && i != h - 1)
                t -= InnerDrop;
            const float z = t + heightmap->GetHeight(static_cast<int>(j), static_cast<int>(i)) * k;
            positions.emplace_back(x, y, z);
            // Texture coordinates grow by a half per cell, so one unit covers two cells whatever
            // the horizontal scale.
            uvs.emplace_back(static_cast<float>(j) * 0.5f, static_cast<float>(i) * 0.5f);
        }
    }

    std::vector<unsigned> indices;
    indices.reserve(static_cast<size_t>(w - 1) * (h - 1) * 6);
    for (unsigned int i = 0; i + 1 < h; ++i)
    {
        for (unsigned int j = 0; j + 1 < w; ++j)
        {
            const unsigned a = i * w + j;
            const unsigned b = (i + 1) * w + j;
            // Both triangles run clockwise seen from above, so by the right-hand rule they face
            // down. With w = 3 the first cell has a = 0 and b = 3, giving 0, 3, 4 and 0, 4, 1.
            const unsigned cell[6] = {a, b, b + 1, a, b + 1, a + 1};
            indices.insert(indices.end(), cell, cell + 6);
        }
    }

    CSmartPointer<CResourceObject_RawTriangleMesh> raw(new CResourceObject_RawTriangleMesh(name + "Sub_mesh"));
    // Colours are given one per index, but texture coordinates one per vertex, so the position
    // indices are passed again to look them up.
    raw->SetMeshData(positions, indices, std::vector<C3DVector>(),
                     std::vector<CColor>(indices.size(), CColor(0.0f, 0.0f, 0.0f, 0.0f)),
                     std::vector<std::vector<C2DVector> >(1, uvs), std::vector<std::vector<unsigned> >(1, indices),
                     std::vector<unsigned>(), std::vector<CVertexInfluences>());
    mesh->AddSubMesh(0, new CResourceObject_TriangleMesh(*raw), 0);
    raw = nullptr;
    SetMeshResource(*mesh, 0);
}
