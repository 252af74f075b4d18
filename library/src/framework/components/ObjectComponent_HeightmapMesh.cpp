/*
 * Turns a heightmap into a triangle mesh and puts it in level 0 of a skeletal-mesh component.
 * Setting a heightmap, directly or while reading XML, looks up a mesh registered under a name
 * derived from the heightmap and builds one when none is found. The sample grid becomes vertex and
 * index lists, then a raw mesh, then the one sub-mesh of a segmented mesh. A separate switch swaps
 * drawable 0 between the mesh's drawable and one made over the heightmap itself.
 */
#include "framework/components/ObjectComponent_HeightmapMesh.h"

#include "framework/core/ResourceManager.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_TriangleMesh.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Quaternion.h"

#include <cmath>

// The class record is built by the central registration unit.

CObjectComponent_HeightmapMesh::CObjectComponent_HeightmapMesh(const CIndexedString& name)
    : CObjectComponent_SkeletalMesh(name)
{
    SetRotation(CQuaternion());
}

void CObjectComponent_HeightmapMesh::SetHeightmapResource(CResourceObject_Heightmap* heightmap)
{
    // Stored first, because the generator takes the heightmap from this field. With null the
    // generator returns early and a mesh set before stays in place.
    Heightmap = heightmap;
    GenerateTerrainMeshResource();
}

CString CObjectComponent_HeightmapMesh::GetLandscapeMeshName(const CResourceObject_Heightmap& heightmap)
{
    return CString("landscapemesh_from_") + heightmap.GetResourceName();
}

CResourceObject_RawTriangleMesh* CObjectComponent_HeightmapMesh::BuildLandscapeMesh(
    const CResourceObject_Heightmap& heightmap, const CString& name)
{
    const unsigned int width = heightmap.GetWidth();
    const unsigned int height = heightmap.GetHeight();
    const float cell = heightmap.GetHorizontalScale();
    const float vertical = heightmap.GetVerticalScale();
    // Steps are raw sample differences, without the vertical scale. With a cell of 16 the slope is
    // 10, so a rise of 0.01 from the sample before gives grey 0.65 + 0.1 = 0.75 and alpha 0.1; a
    // fall of 0.01 gives grey 0.55 and the same alpha.
    const float slope = 160.0f / cell;
    const size_t count = static_cast<size_t>(width) * height;

    std::vector<C3DVector> positions;
    std::vector<CColor> vertexColors;
    std::vector<C2DVector> uvs;
    positions.reserve(count);
    vertexColors.reserve(count);
    uvs.reserve(count);
    for (unsigned int j = 0; j < height; ++j)
    {
        for (unsigned int i = 0; i < width; ++i)
        {
            const auto x = static_cast<int>(i), y = static_cast<int>(j);
            const float h = heightmap.GetHeight(x, y);
            const float step = h - (i > 0 ? heightmap.GetHeight(x - 1, y) : 0.0f);
            positions.emplace_back(static_cast<float>(i) * cell, static_cast<float>(j) * cell, h * vertical);
            const float grey = 0.65f + step * slope;
            vertexColors.emplace_back(grey, grey, grey, std::fabs(step) * slope);
            uvs.emplace_back(0.5f * static_cast<float>(i), 0.5f * static_cast<float>(j));
        }
    }

    std::vector<unsigned> indices;
    // A single row or column yields vertices but no triangles. The test also protects the reserve
    // below: with a width of 0, width - 1 would wrap to the largest unsigned value and ask for a
    // huge block.
    if (width > 1 && height > 1)
    {
        indices.reserve(static_cast<size_t>(width - 1) * (height - 1) * 6);
        for (unsigned int j = 0; j + 1 < height; ++j)
        {
            for (unsigned int i = 0; i + 1 < width; ++i)
            {
                const unsigned a = j * width + i;
                const unsigned b = (j + 1) * width + i;
                // The two triangles share the diagonal from a to b + 1 and both run
                // counter-clockwise seen from +z. With a width of 3 the first cell has a = 0 and b
                // = 3, giving (0, 4, 3) and (0, 1, 4).
                const unsigned triangles[6] = {a, b + 1, b, a, a + 1, b + 1};
                indices.insert(indices.end(), triangles, triangles + 6);
            }
        }
    }
    return CResourceObject_RawTriangleMesh::FromVertexLists(name, positions, indices, vertexColors, uvs, 3);
}

void CObjectComponent_HeightmapMesh::GenerateTerrainMeshResource()
{
    const CResourceObject_Heightmap* heightmap = Heightmap.Get();
    if (!heightmap)
        return;
    const CString name = GetLandscapeMeshName(*heightmap);
    CSmartPointer<CResourceObject_SegmentedMesh> mesh = dynamic_cast<CResourceObject_SegmentedMesh*>(
        CResourceObject::ResourceManager.GetRegisteredResource(name, Class_CResourceObject_SegmentedMesh));
    // A mesh found under the name is used as it stands, so heights edited after it was built do
    // not reach it through this call.
    if (!mesh)
    {
        mesh = new CResourceObject_SegmentedMesh(name);
        CResourceObject::ResourceManager.RegisterResource(*mesh);
        const CSmartPointer<CResourceObject_RawTriangleMesh> raw = BuildLandscapeMesh(*heightmap, name + "Sub_mesh");
        mesh->SetNumBones(1);
        mesh->AddSubMesh(0, new CResourceObject_TriangleMesh(*raw), 0);
    }
    SetMeshResource(*mesh, 0);
}

void CObjectComponent_HeightmapMesh::EnableDynamicHeightmap(bool enable)
{
    DynamicHeightmap = enable;
    CGraphicsObjectBase* current = GetGraphicsObject(0);
    if (!enable)
    {
        // Swaps back only while slot 0 still holds the heightmap drawable; another drawable put
        // there meanwhile is left alone.
        if (MeshDrawable && current == HeightmapDrawable.Get())
            SetGraphicsObject(MeshDrawable.Get(), 0);
        MeshDrawable = nullptr;
        return;
    }
    if (!HeightmapDrawable)
    {
        HeightmapDrawable = new CGraphicsObject_Heightmap(Class_CGraphicsObjectBase.GetUniqueObjectName());
        HeightmapDrawable->SetHeightMap(Heightmap.Get());
    }
    // Already switched on: going further would save the heightmap drawable as MeshDrawable and
    // lose the mesh's own.
    if (current == HeightmapDrawable.Get())
        return;
    MeshDrawable = current;
    SetGraphicsObject(HeightmapDrawable.Get(), 0);
}

void CObjectComponent_HeightmapMesh::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_SkeletalMesh::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("Heightmap"))
            continue;
        const CString& path = child->getStringAttribute("Resource", CString::EmptyString);
        if (path.empty())
            continue;
        // A resource that cannot be had as a heightmap leaves the current one in place; of several
        // usable children the last one wins.
        if (auto* heightmap = dynamic_cast<CResourceObject_Heightmap*>(
                CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_Heightmap, true)))
            SetHeightmapResource(heightmap);
    }
}

void CObjectComponent_HeightmapMesh::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_SkeletalMesh::WriteToXML(element, full);
    const CResourceObject_Heightmap* heightmap = Heightmap.Get();
    if (!heightmap)
        return;
    auto* child = new CXmlElement(CString("Heightmap"));
    child->setAttribute(CString("Resource"), heightmap->GetFileSource().GetRelativePathName(false));
    element.addChildElement(child);
}
