/*
 * Turns a list of decals into one renderable mesh lying on another mesh's triangles. For each
 * decal a swept box gathers candidate triangles from the surface, which are tested for facing and
 * overlap, given texture coordinates along the decal's two axes and appended to shared streams.
 * GenerateDecalMesh wraps the streams in raw mesh objects, builds the final mesh from those and
 * installs it at level 0. Reading XML only stores the decal data; PostSerialize starts the
 * generation afterwards, when the owner's other meshes can supply the surface.
 */
#include "framework/components/ObjectComponent_DecalReceiver.h"

#include "framework/core/ResourceManager.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_TriangleMesh.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/ResourceObject_CollisionMesh.h"

#include <cmath>

// The class record is built by the central registration unit.

unsigned int GRejectedDecalTris = 0;

namespace
{
// Sums the absolute components instead of taking a length. It catches the vanishing cross product
// of two parallel vectors.
bool IsZeroAxis(const C3DVector& v) { return std::fabs(v.X) + std::fabs(v.Y) + std::fabs(v.Z) < 3e-8f; }

// The streams one decal mesh is made of, each decal's kept triangles appended in turn.
struct CDecalStreams
{
    std::vector<C3DVector> Positions;
    std::vector<C3DVector> Normals;
    std::vector<unsigned> Indices;
    std::vector<C2DVector> UVs;
    // One entry per triangle, where the other streams get three.
    std::vector<unsigned> Materials;
};

// The source sub-mesh's corner normals of the surface triangle, when the surface still knows them.
bool GetSourceNormals(const CResourceObject_CollisionMesh& surface, unsigned int triangle, C3DVector (&out)[3])
{
    // On false the output is left untouched, so the caller's fallback normals stand.
    unsigned int subMesh = 0, subMeshTriangle = 0;
    if (!surface.GetSourceTriangleAndSubMeshIndex(triangle, subMesh, subMeshTriangle))
        return false;
    const CResourceObject_RawSegmentedMesh* source = surface.GetSource();
    const CResourceObject_RawTriangleMesh* mesh = source ? source->GetSubMesh(subMesh) : nullptr;
    // Normals are stored per corner, three to a triangle: triangle 5 uses entries 15, 16 and 17,
    // so the array must hold at least 18.
    const size_t first = static_cast<size_t>(subMeshTriangle) * 3;
    if (!mesh || first + 3 > mesh->Normals.size())
        return false;
    for (int i = 0; i < 3; ++i)
        out[i] = mesh->Normals[first + i];
    return true;
}

void AppendDecal(const CDecalInfo& decal, const CResourceObject_CollisionMesh& surface, CDecalStreams& streams)
{
    C3DVector tangent, bitangent;
    CObjectComponent_DecalReceiver::GetDecalTangents(decal, tangent, bitangent);
    // A decal without extent maps nothing onto its square.
    if (!(decal.Size > 0.0f) || !std::isfinite(decal.Size))
        return;
    // Size is half the side of the square. For size 2, k is 0.25, so an offset of -2 along an axis
    // maps to 0, the centre to 0.5 and +2 to 1. The negated comparison above also turns away a
    // size that is not a number, keeping this division finite.
    const float k = 0.5f / decal.Size;
    const C3DVector& p = decal.Position;
    const C3DVector& n = decal.Normal;

    // The box is built from position and size alone and knows nothing of the decal's normal or
    // rotation, so it merely gathers candidates for the tests below.
    const CPhysicsRay_SweptBox ray(p, p + C3DVector(1.0f, 1.0f, 1.0f), C3DVector(decal.Size, decal.Size, decal.Size),
                                   0x2f);
    std::vector<unsigned int> hits;
    surface.RayCastDontStop(ray, hits);
    const std::vector<CTriangle>& triangles = surface.GetTriangles();
    for (unsigned int hit : hits)
    {
        if (hit >= triangles.size())
            continue;
        const CTriangle& triangle = triangles[hit];
        const C3DVector& f = triangle.Plane.Normal;
        // For unit normals the limit lies near 89.4 degrees. Triangles seen edge-on or from behind
        // are dropped, since the projection would smear the decal across them.
        if ((f | n) < 0.01f)
        {
            ++GRejectedDecalTris;
            continue;
        }
        C2DVector uv[3];
        for (int i = 0; i < 3; ++i)
        {
            const C3DVector d = triangle.Points[i] - p;
            uv[i] = C2DVector(k * (d | tangent) + 0.5f, k * (d | bitangent) + 0.5f);
        }
        // A triangle is dropped only if all its corners lie beyond the same edge of the square.
        // Corners at (-1, 0.5), (2, 0.5) and (0.5, 3) are all outside but share no edge, so that
        // triangle stays. Kept triangles are not clipped, and their coordinates may run past 0..1.
        const bool outside = (uv[0].X < 0 && uv[1].X < 0 && uv[2].X < 0) ||
                             (uv[0].Y < 0 && uv[1].Y < 0 && uv[2].Y < 0) ||
                             (uv[0].X > 1 && uv[1].X > 1 && uv[2].X > 1) ||
                             (uv[0].Y > 1 && uv[1].Y > 1 && uv[2].Y > 1);
        if (outside)
        {
            ++GRejectedDecalTris;
            continue;
        }
        // The flat face normal serves all three corners unless the source mesh can supply its own,
        // which then overwrite it.
        C3DVector normals[3] = {f, f, f};
        GetSourceNormals(surface, hit, normals);
        // Corners are not shared between triangles: the first kept one gets indices 0 to 2, the
        // second 3 to 5.
        const auto m = static_cast<unsigned>(streams.Positions.size());
        streams.Materials.push_back(decal.MaterialIndex);
        for (int i = 0; i < 3; ++i)
        {
            streams.Positions.push_back(triangle.Points[i]);
            streams.Normals.push_back(normals[i]);
            streams.Indices.push_back(m + static_cast<unsigned>(i));
            streams.UVs.push_back(uv[i]);
        }
    }
}
} // namespace

void CObjectComponent_DecalReceiver::GetDecalTangents(const CDecalInfo& decal, C3DVector& tangent, C3DVector& bitangent)
{
    const C3DVector& n = decal.Normal;
    const double pi = 3.14159265358979323846;
    // A rotation of 255 is a full turn, so 51 gives 72 degrees. The sine and cosine below take
    // half the angle, as a rotation quaternion requires.
    const double angle = static_cast<double>(decal.Rotation) * 360.0 / 255.0 * pi / 180.0;
    const float s = static_cast<float>(std::sin(angle * 0.5));
    const float c = static_cast<float>(std::cos(angle * 0.5));

    // A normal along Z makes this product vanish, so Y is used instead: (0, 0, 1) then yields (-1,
    // 0, 0).
    C3DVector t = n ^ C3DVector(0.0f, 0.0f, 1.0f);
    if (IsZeroAxis(t))
        t = n ^ C3DVector(0.0f, 1.0f, 0.0f);
    // t turned about n by the quaternion (s n, c).
    const C3DVector sn = n * s;
    // Rotates by the quaternion without building a matrix. With rotation 0, s is 0 and c is 1,
    // which leaves t as it was.
    C3DVector turned = t * (c * c - sn.GetMagnitudeSquared()) + sn * (2.0f * (sn | t)) + (sn ^ t) * (2.0f * c);
    // The cross product is shorter than 1 when the normal is not square to the helper axis;
    // without unit length the decal would be scaled by the surface's slope.
    turned = turned.GetUnitOrZero();
    bitangent = n ^ turned;
    // A zero normal leaves both axes zero. The facing test in AppendDecal then computes 0 and
    // keeps no triangle.
    if (IsZeroAxis(turned))
        turned = n ^ C3DVector(0.0f, 1.0f, 0.0f);
    tangent = turned;
}

CSmartPointer<CResourceObject_CollisionMesh> CObjectComponent_DecalReceiver::BuildSurface() const
{
    const CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return nullptr;
    // A real type test: components registered under the skeletal mesh are not all skeletal meshes.
    std::vector<CObjectComponent_SkeletalMesh*> meshes;
    owner->GetComponentsOfType(meshes);
    for (CObjectComponent_SkeletalMesh* component : meshes)
    {
        // This component is a skeletal mesh too, and its own mesh may be an earlier decal mesh;
        // without the skip, decals could be laid on decals.
        if (component == this)
            continue;
        const CResourceObject_SegmentedMesh* mesh = component->GetMeshResource(0);
        if (const CResourceObject_RawSegmentedMesh* raw = mesh ? mesh->GetSource() : nullptr)
            return new CResourceObject_CollisionMesh(*raw);
    }
    return nullptr;
}

void CObjectComponent_DecalReceiver::GenerateDecalMesh(CResourceObject_CollisionMesh* mesh)
{
    // The local reference keeps the decal data alive until the mesh is finished.
    const CSmartPointer<CResourceObject_DecalData> data = DecalData;
    if (!data)
        return;
    // A mesh given is only used, never held: the caller may keep it any way it likes.
    const CSmartPointer<CResourceObject_CollisionMesh> built = mesh ? nullptr : BuildSurface();
    const CResourceObject_CollisionMesh* surface = mesh ? mesh : built.Get();
    if (!surface)
        return;

    const std::vector<CDecalInfo>& decals = data->GetDecals();
    CDecalStreams streams;
    // Starting capacities only; the streams grow when decals cover more triangles.
    streams.Materials.reserve(decals.size() * 3);
    streams.Positions.reserve(decals.size() * 3);
    for (const CDecalInfo& decal : decals)
        AppendDecal(decal, *surface, streams);

    // Reached with empty streams as well, so when no triangle is kept the former decal mesh is
    // still replaced.
    const CString rawName = Class_CResourceObject.GetUniqueObjectName().GetString();
    const CSmartPointer<CResourceObject_RawSegmentedMesh> rawSegmented = new CResourceObject_RawSegmentedMesh(rawName);
    auto* rawTriangles = new CResourceObject_RawTriangleMesh(Class_CResourceObject.GetUniqueObjectName().GetString());
    rawSegmented->SetNumBones(1);
    rawSegmented->AddSubMesh(0, rawTriangles, 0);
    // The same index list serves positions and texture coordinates, because every corner has its
    // own entry in both. There is one texture channel, and no colours or bone influences are
    // supplied.
    rawTriangles->SetMeshData(streams.Positions, streams.Indices, streams.Normals, std::vector<CColor>(),
                              std::vector<std::vector<C2DVector>>(1, streams.UVs),
                              std::vector<std::vector<unsigned>>(1, streams.Indices), streams.Materials,
                              std::vector<CVertexInfluences>());

    // Built from the raw mesh, so the streams must already be set on it.
    CResourceObject_SegmentedMesh* decalMesh = new CResourceObject_SegmentedMesh(*rawSegmented);
    SetMeshResource(*decalMesh, 0);
    // Attaches the drawable anew now that its mesh has changed; without a drawable or a scene
    // graph there is nothing to refresh.
    if (CGraphicsObjectBase* drawable = GetGraphicsObject(0))
        if (CSceneGraph* sceneGraph = drawable->GetSceneGraph())
            sceneGraph->ReattachGraphicsObject(*drawable);
}

void CObjectComponent_DecalReceiver::PostSerialize()
{
    CObjectComponent_SkeletalMesh::PostSerialize();
    GenerateDecalMesh(nullptr);
}

void CObjectComponent_DecalReceiver::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_SkeletalMesh::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("DecalData"))
            continue;
        const CString& path = child->getStringAttribute("Resource", CString::EmptyString);
        if (path.empty())
            continue;
        // A resource of another type fails the cast and leaves the current data in place, as a
        // missing path does. Of several usable elements the last one wins.
        if (auto* data = dynamic_cast<CResourceObject_DecalData*>(
                CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_DecalData, true)))
            DecalData = data;
    }
}

void CObjectComponent_DecalReceiver::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_SkeletalMesh::WriteToXML(element, full);
    auto* child = new CXmlElement(CString("DecalData"));
    const CResourceObject_DecalData* data = DecalData.Get();
    // The element is written even without decal data.
    child->setAttribute(CString("Resource"),
                        data ? data->GetFileSource().GetRelativePathName(false) : CString::EmptyString);
    element.addChildElement(child);
}

void CObjectComponent_DecalReceiver::GetDebugText(std::vector<CString>& lines) const
{
    // With 3 decals and 24 triangles the line reads "Decals: 3 tris: 24"; either number is left
    // out when its data or mesh is absent.
    CString line("Decals: ");
    if (const CResourceObject_DecalData* data = DecalData.Get())
        line += CString::Printf("%u", static_cast<unsigned int>(data->GetDecals().size()));
    const CResourceObject_SegmentedMesh* mesh = GetMeshResource(0);
    if (const CResourceObject_TriangleMesh* subMesh = mesh ? mesh->GetSubMesh(0) : nullptr)
        line += CString::Printf(" tris: %u", subMesh->GetNumTriangles());
    lines.push_back(line);
}
