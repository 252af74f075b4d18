/*
 * Scatters plants over a heightmap and bakes them into one triangle mesh. The control path starts
 * when CreateDefaultGraphicsObject supplies the fragment drawable. InitHeightmapGraphicsObject
 * then binds the heightmap, registers one fragment over all of it and makes sure there is a
 * foliage map. GenerateFoliageMeshResource turns the fragments into boxes for BuildFoliageMesh,
 * and SetMeshResource puts the result into the mesh drawable. EnableDynamicFoliage finally decides
 * which of the two drawables is drawable 0. Each step reads state left by the one before, so their
 * order matters.
 */
#include "framework/components/ObjectComponent_HeightmapFoliageOverlay.h"

#include "framework/components/ObjectComponent_HeightmapMesh.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/GraphicsObject_HeightmapFoliage.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"

#include <climits>
#include <cmath>

// The class record is built by the central registration unit.

namespace
{
using Foliage = CGraphicsObject_HeightmapFoliage;

// Distance between neighbouring spots before jitter, and also how far along y the second height
// sample of a spot is taken.
const float Spacing = static_cast<float>(CObjectComponent_HeightmapFoliageOverlay::SpotSpacing);

// trunc(extent / spacing), 0 for anything not positive or not a number. Worked in double, so nothing that does not
// fit is converted.
double SpotsAlong(double extent)
{
    // The comparison below is false for NaN, which therefore ends as 0. An extent of 100 gives
    // trunc(2.5) = 2.
    const double spots = std::trunc(extent / Spacing);
    return spots > 0.0 ? spots : 0.0;
}

// The red channel of the map's pixel under a heightmap position, one pixel spanning (grid extent / map size);
// black outside the map.
float DensityAt(const CResourceObject_Texture& map, float px, float py, double extentX, double extentY)
{
    const unsigned int mapWidth = map.GetWidth(), mapHeight = map.GetHeight();
    if (mapWidth == 0 || mapHeight == 0)
        return 0.0f;
    // With an extent of 1000 under a map 100 pixels wide, a pixel spans 10 units and px = 250
    // falls in column 25. px = 1000 gives column 100, which is outside and reads black.
    const double column = std::trunc(px / (extentX / mapWidth));
    const double row = std::trunc(py / (extentY / mapHeight));
    // Written as a negated range test so that NaN, as from 0 / 0 with a zero extent, is turned
    // away before the conversion to unsigned.
    if (!(column >= 0.0 && column < mapWidth && row >= 0.0 && row < mapHeight))
        return 0.0f;
    return map.GetPixel(static_cast<unsigned int>(column), static_cast<unsigned int>(row)).r;
}
} // namespace

CObjectComponent_HeightmapFoliageOverlay::CObjectComponent_HeightmapFoliageOverlay(const CIndexedString& name)
    : CObjectComponent_HeightmapOverlay(name)
{
    // BuildFoliageMesh is static and reads these tables without filling them itself, so a caller
    // without an overlay object must have them initialised first.
    Foliage::InitRandomNumbers();
}

CString CObjectComponent_HeightmapFoliageOverlay::GetFoliageMeshName(const CResourceObject_Heightmap& heightmap)
{
    return CString("foliagemesh_from_") + heightmap.GetResourceName();
}

unsigned int CObjectComponent_HeightmapFoliageOverlay::GetSpotCapacity(const CResourceObject_Heightmap& heightmap)
{
    const double cell = heightmap.GetHorizontalScale();
    // 256 samples with a cell of 10 span 2560 units, so 64 spots per side and 4096 in all. The
    // product stays in double until it is known to be below MaxSpots, so the conversion cannot
    // overflow.
    const double spots = SpotsAlong(heightmap.GetWidth() * cell) * SpotsAlong(heightmap.GetHeight() * cell);
    return spots < MaxSpots ? static_cast<unsigned int>(spots) : MaxSpots;
}

CResourceObject_RawTriangleMesh* CObjectComponent_HeightmapFoliageOverlay::BuildFoliageMesh(
    const CResourceObject_Heightmap& heightmap, const CResourceObject_Texture& foliageMap,
    const std::vector<C3DBox>& boxes, const CString& name)
{
    const float cell = heightmap.GetHorizontalScale();
    const float vertical = heightmap.GetVerticalScale();
    const double extentX = static_cast<double>(heightmap.GetWidth()) * cell;
    const double extentY = static_cast<double>(heightmap.GetHeight()) * cell;

    // Sized for the whole grid up front; a box longer than a multiple of the spacing, or a second box, grows them.
    const size_t capacity = GetSpotCapacity(heightmap);
    std::vector<C3DVector> positions;
    std::vector<CColor> vertexColors;
    std::vector<C2DVector> uvs;
    // Eight vertices per spot: two quads of four.
    positions.reserve(8 * capacity);
    vertexColors.reserve(8 * capacity);
    uvs.reserve(8 * capacity);

    // The three lists must grow together, since one index addresses position, colour and texture
    // coordinate alike.
    const auto emit = [&](float x, float y, float z, float shade, float u, float v) {
        positions.emplace_back(x, y, z);
        vertexColors.emplace_back(shade, shade, shade, 1.0f);
        uvs.emplace_back(u, v);
    };

    // Counted over all boxes, bare and steep spots included, so the cap bounds the work done and
    // not just the plants made. It also keeps vertex numbers small: at most 8 x 262144 = 2097152.
    unsigned int visited = 0;
    bool full = false;
    for (const C3DBox& box : boxes)
    {
        // A box without width visits no spot in any of its rows.
        if (full || !(box.Min.X < box.Max.X))
            continue;
        // The jitter restarts with every box.
        size_t k = 0;
        for (unsigned int row = 0; !full; ++row)
        {
            // Computed from the row number instead of by repeated addition, so rounding errors do
            // not pile up. The negated test below also ends the loop when a bound is NaN.
            const float y = box.Min.Y + Spacing * static_cast<float>(row);
            if (!(y < box.Max.Y))
                break;
            // The first spot of a row measures its slope against height 0.
            float p0 = 0.0f, p1 = 0.0f;
            // k advances for skipped spots too and runs on from row to row, so a plant's jitter
            // and size depend on its place in the box and not on how many plants grew before it.
            for (unsigned int column = 0;; ++column, ++k)
            {
                const float x = box.Min.X + Spacing * static_cast<float>(column);
                if (!(x < box.Max.X))
                    break;
                // Reached only when a further spot exists beyond the cap, so ground with exactly
                // MaxSpots spots gives no warning. Setting full ends the row loop and skips the
                // remaining boxes, which keeps the warning to one per build.
                if (visited == MaxSpots)
                {
                    CLogOutput::Printf("WARNING: foliage %s stops after %u spots; the rest of the ground stays bare\n",
                                       name.c_str(), MaxSpots);
                    full = true;
                    break;
                }
                ++visited;
                // Each spot uses four consecutive table slots, wrapped at the table size: 4k and
                // 4k + 1 shift it in x and y, 4k + 2 scales its height and 4k + 3 its width.
                float px = x + Spacing * Foliage::RandomOffsets[(4 * k) % Foliage::NumRandomNumbers];
                float py = y + Spacing * Foliage::RandomOffsets[(4 * k + 1) % Foliage::NumRandomNumbers];
                // Jitter before the origin would read outside the grid: such plants stand on the origin's lines.
                if (!(px > 0.0f))
                    px = 0.0f;
                if (!(py > 0.0f))
                    py = 0.0f;
                const float density = DensityAt(foliageMap, px, py, extentX, extentY);
                if (!(density > 0.1f))
                {
                    // A bare spot clears the reference heights, so the next spot in the row is
                    // measured against 0, just like the first one.
                    p0 = p1 = 0.0f;
                    continue;
                }
                // p0 and p1 hold the h0 and h1 of the previous spot in the row, so the differences
                // below cover the step along x at both samples and the step along y between them.
                const float h0 = heightmap.GetHeight(C3DVector(px, py, 0.0f));
                const float h1 = heightmap.GetHeight(C3DVector(px, py + Spacing, 0.0f));
                const float steps = std::fabs(h0 - p0) + std::fabs(h1 - p1) + std::fabs(h1 - h0);
                // Mean of the three steps, scaled to real height and divided by the cell size. For
                // h0 = 5.0, h1 = 5.2, p0 = 4.8, p1 = 5.0 and equal scales, the steps sum to 0.6
                // and the slope is 0.2, which is still planted.
                const float slope = steps * vertical / cell / 3.0f;
                if (slope >= 0.25f || std::isnan(slope))
                {
                    // Unlike a bare spot, a steep one stays the reference for its neighbour, so
                    // flat ground right after a cliff edge is compared with the real height there.
                    p0 = h0;
                    p1 = h1;
                    continue;
                }
                // Half the width of a quad: it reaches w to both sides of the spot.
                const float w = 30.0f * Foliage::RandomScales[(4 * k + 3) % Foliage::NumRandomNumbers];
                const float height = Foliage::RandomScales[(4 * k + 2) % Foliage::NumRandomNumbers];
                // Slopes below 0.25 keep the first factor above 0.5, so a planted spot never
                // shrinks to nothing from slope alone. Slope 0.2, density 0.5 and a height scale
                // of 1 give 0.6 x 0.5 x 90 = 27.
                const float t = (1.0f - 2.0f * slope) * density * 90.0f * height;
                // Shade follows the height step from the previous spot, brighter where the ground
                // rises along x. A step of 0.05 gives base 0.85, and the tips lie halfway from
                // there to white, at 0.925.
                const float base = 0.65f + 4.0f * (h1 - p1);
                const float top = base + (1.0f - base) * 0.5f;
                const float z0 = h0 * vertical, z1 = h1 * vertical;
                // One quad in the plane x = px, one in y = py; the edge first listed stands on h1.
                emit(px, py + w, z1, base, 0.0f, 1.0f);
                emit(px, py + w, z1 + t, top, 0.0f, 0.0f);
                emit(px, py - w, z0 + t, top, 1.0f, 0.0f);
                emit(px, py - w, z0, base, 1.0f, 1.0f);
                emit(px - w, py, z1, base, 0.0f, 1.0f);
                emit(px - w, py, z1 + t, top, 0.0f, 0.0f);
                emit(px + w, py, z0 + t, top, 1.0f, 0.0f);
                emit(px + w, py, z0, base, 1.0f, 1.0f);
                p0 = h0;
                p1 = h1;
            }
        }
    }

    std::vector<unsigned> indices;
    indices.reserve(positions.size() / 4 * 6);
    // Relies on emit having been called in fours, walking round each quad: bottom, top, top,
    // bottom. The two triangles share the diagonal from v to v + 2; the second quad gives 4, 6, 5
    // and 4, 7, 6. Testing v + 3 instead of subtracting from the size keeps an empty list from
    // wrapping around.
    for (unsigned v = 0; v + 3 < positions.size(); v += 4)
    {
        const unsigned quad[6] = {v, v + 2, v + 1, v, v + 3, v + 2};
        indices.insert(indices.end(), quad, quad + 6);
    }
    return CResourceObject_RawTriangleMesh::FromVertexLists(name, positions, indices, vertexColors, uvs, 1);
}

CObjectComponent_HeightmapMesh* CObjectComponent_HeightmapFoliageOverlay::FindHeightmapMesh() const
{
    const CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return nullptr;
    // Registered parents are no proof of the type: only a component that really is a heightmap mesh is taken.
    for (unsigned int i = 0; i < owner->GetNumComponents(); ++i)
        if (auto* mesh = dynamic_cast<CObjectComponent_HeightmapMesh*>(
                owner->GetObjectComponent(i, Class_CObjectComponent_HeightmapMesh)))
            return mesh;
    return nullptr;
}

void CObjectComponent_HeightmapFoliageOverlay::MakeFoliageMap(const CResourceObject_Heightmap& heightmap)
{
    CString drive, folder, name, extension;
    heightmap.GetFileSource().SplitPath(drive, folder, name, extension);
    // A heightmap file hills.tga gets hills_foliage.tga in the same folder. The path is kept as
    // the map's file source, which is what WriteToXML stores.
    const CFile file(drive + folder + name + "_foliage.tga");
    CSmartPointer<CResourceObject_Texture> map =
        new CResourceObject_Texture(CResourceObject::GetResourceNameForFile(file));
    map->SetFileSource(file);
    // One black pixel per sample; the heightmap holds a float for each, so the bytes exist to be had.
    const unsigned long long bytes = 3ull * heightmap.GetWidth() * heightmap.GetHeight();
    // The product is formed in 64 bits, so 40000 x 40000 samples give 4800000000 bytes and fail
    // this test instead of wrapping. The map is then registered without image data.
    if (bytes <= UINT_MAX)
    {
        // The trailing parentheses zero the bytes. Black is below the density threshold
        // everywhere, so a freshly made map grows no plants.
        CImageData level(static_cast<unsigned int>(bytes), new unsigned char[bytes]());
        map->SetImageData(level, heightmap.GetWidth(), heightmap.GetHeight(), PF_RGB888, true);
    }
    CResourceObject::ResourceManager.RegisterResource(*map);
    // Set before the material is looked for, so the early return below still leaves a foliage map
    // in place.
    FoliageMap = map;

    static const CString MaterialName("DefaultFoliageMaterial");
    CSmartPointer<CResourceObject_Material> material = dynamic_cast<CResourceObject_Material*>(
        CResourceObject::ResourceManager.GetRegisteredResource(MaterialName, Class_CResourceObject_Material));
    if (!material)
    {
        const CResourceObject_Material* fallback = CSceneGraph::GetDefaultMaterial();
        if (!fallback)
            return;
        // Copied, because renaming and texturing the scene graph's default material itself would
        // change everything else that uses it.
        material = new CResourceObject_Material(*fallback);
        SetResourceName(material.Get(), MaterialName);
        static const CFile Grass(CString("resources/textures/foliage.tga"));
        material->SetTexture(dynamic_cast<CResourceObject_Texture*>(CResourceObject::ResourceManager.GetResource(
                                 Grass, Class_CResourceObject_Texture, false)),
                             0, 0);
    }
    SetMaterial(0, material.Get(), 0);
}

void CObjectComponent_HeightmapFoliageOverlay::InitHeightmapGraphicsObject()
{
    // Held: the binding calls out into the resource manager and the scene graph.
    const CSmartPointer<CGraphicsObject_HeightmapFragment> drawable = GetFragmentDrawable();
    const CWorldObjectBase* owner = GetOwner();
    const CObjectComponent_HeightmapMesh* source = FindHeightmapMesh();
    const CSmartPointer<CResourceObject_Heightmap> heightmap = source ? source->GetHeightmapResource() : nullptr;
    if (!drawable || !owner || !heightmap)
        return;
    // GenerateFoliageMeshResource fetches the heightmap through GetHeightmap and would clear the
    // mesh if this had not been set.
    SetHeightmap(heightmap.Get());
    drawable->SetHeightMap(heightmap.Get());
    const C3DBox local = heightmap->GetBounds();
    // Fragments are kept at the owner's position, so the heightmap's local bounds are shifted here
    // and shifted back when the boxes are built.
    AddFragment(this, C3DBox(local.Min + owner->GetPosition(), local.Max + owner->GetPosition()));
    if (!FoliageMap)
        MakeFoliageMap(*heightmap);
    if (auto* foliage = dynamic_cast<CGraphicsObject_HeightmapFoliage*>(drawable.Get()))
        foliage->SetFoliageMap(FoliageMap.Get());
    // Must follow the heightmap, the fragment and the foliage map with its material, all of which
    // it uses. It must also precede the switch below, which finds no mesh drawable to show until
    // SetMeshResource has made one.
    GenerateFoliageMeshResource();
    EnableDynamicFoliage(false);
}

void CObjectComponent_HeightmapFoliageOverlay::GenerateFoliageMeshResource()
{
    const CSmartPointer<CResourceObject_Heightmap> heightmap = GetHeightmap();
    if (!heightmap)
    {
        SetMeshResource(nullptr);
        return;
    }
    // The name depends on the heightmap alone. A mesh already registered under it is taken as it
    // is, whatever the current foliage map and fragments say.
    const CString name = GetFoliageMeshName(*heightmap);
    CSmartPointer<CResourceObject_TriangleMesh> mesh = dynamic_cast<CResourceObject_TriangleMesh*>(
        CResourceObject::ResourceManager.GetRegisteredResource(name, Class_CResourceObject_TriangleMesh));
    if (!mesh && FoliageMap)
    {
        const CWorldObjectBase* owner = GetOwner();
        const C3DVector origin = owner ? owner->GetPosition() : C3DVector();
        std::vector<C3DBox> boxes;
        for (const auto& entry : GetFragments())
        {
            // Back into the heightmap's frame. With the owner at x = 1000, a fragment from 1000 to
            // 5000 has centre 3000 and size 4000, which gives 2000 - 2000 = 0 to 2000 + 2000 =
            // 4000.
            const C3DVector centre = entry.second.Centre - origin;
            const C3DVector half = entry.second.Size * 0.5f;
            boxes.emplace_back(centre - half, centre + half);
        }
        const CSmartPointer<CResourceObject_RawTriangleMesh> raw =
            BuildFoliageMesh(*heightmap, *FoliageMap, boxes, name + "_raw");
        // Registered under the name the conversion gives, so the lookup above does not find it again.
        mesh = new CResourceObject_TriangleMesh(*raw);
        CResourceObject::ResourceManager.RegisterResource(*mesh);
    }
    SetMeshResource(mesh.Get());
}

void CObjectComponent_HeightmapFoliageOverlay::SetMeshResource(CResourceObject_TriangleMesh* mesh)
{
    FoliageMesh = mesh;
    if (!GetGraphicsObject(0))
        return;
    // A drawable made for the first time is not shown here; EnableDynamicFoliage does that. Only a
    // replacement for the mesh drawable currently shown takes over drawable 0 at once, so the
    // dynamic mode is left undisturbed.
    if (!MeshDrawable || (!mesh && MeshDrawable->GetMeshResource()))
    {
        // A mesh drawable cannot let go of its mesh: showing none takes a fresh one.
        const CSmartPointer<CGraphicsObject_Mesh> previous = MeshDrawable;
        MeshDrawable = new CGraphicsObject_Mesh(Class_CGraphicsObjectBase.GetUniqueObjectName());
        if (previous && GetGraphicsObject(0) == previous.Get())
        {
            SetGraphicsObject(MeshDrawable.Get(), 0);
            OnOwnerMove();
        }
    }
    // Copied again on each call, so a material set on drawable 0 must be in place before the mesh
    // is handed over.
    std::vector<CResourceObject_Material*> materials;
    GetMaterials(materials, 0);
    for (unsigned int slot = 0; slot < materials.size(); ++slot)
        MeshDrawable->SetMaterial(materials[slot], slot);
    if (mesh)
        MeshDrawable->SetMeshResource(*mesh);
}

void CObjectComponent_HeightmapFoliageOverlay::EnableDynamicFoliage(bool enable)
{
    // The mode is recorded even when no drawable can be swapped below.
    DynamicFoliage = enable;
    CSmartPointer<CGraphicsObjectBase> shown;
    if (!enable)
        shown = MeshDrawable.Get();
    else
    {
        if (!GetFragmentDrawable())
        {
            auto* foliage = new CGraphicsObject_HeightmapFoliage(Class_CGraphicsObjectBase.GetUniqueObjectName());
            foliage->SetHeightMap(GetHeightmap());
            SetFragmentDrawable(foliage);
        }
        shown = GetFragmentDrawable();
    }
    // Switching off before any mesh drawable exists leaves drawable 0 as it was. Asking for the
    // drawable already shown does nothing, so repeated calls are cheap.
    if (!shown || GetGraphicsObject(0) == shown.Get())
        return;
    SetGraphicsObject(shown.Get(), 0);
    OnOwnerMove();
}

CGraphicsObjectBase* CObjectComponent_HeightmapFoliageOverlay::CreateDefaultGraphicsObject(unsigned int)
{
    // The same object is returned for display and kept as the fragment drawable, without which
    // InitHeightmapGraphicsObject returns early. The index plays no part.
    auto* foliage = new CGraphicsObject_HeightmapFoliage(Class_CGraphicsObjectBase.GetUniqueObjectName());
    SetFragmentDrawable(foliage);
    return foliage;
}

void CObjectComponent_HeightmapFoliageOverlay::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_HeightmapOverlay::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("FoliageMap"))
            continue;
        const CString& path = child->getStringAttribute("Resource", CString::EmptyString);
        // A missing attribute reads as empty and clears the map, as does a resource that is not a
        // texture. The mesh is not rebuilt here.
        FoliageMap = path.empty() ? nullptr
                                  : dynamic_cast<CResourceObject_Texture*>(CResourceObject::ResourceManager.GetResource(
                                        CFile(path), Class_CResourceObject_Texture, true));
    }
}

void CObjectComponent_HeightmapFoliageOverlay::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_HeightmapOverlay::WriteToXML(element, full);
    auto* child = new CXmlElement(CString("FoliageMap"));
    // Written whatever the value of full. An empty path reads back as no foliage map.
    child->setAttribute(CString("Resource"), FoliageMap ? FoliageMap->GetFileSource().GetRelativePathName(false)
                                                        : CString::EmptyString);
    element.addChildElement(child);
}
