/*
 * Turns the particle records of an effect into vertices and draws them, one emitter per scene
 * atom. SetResource binds an instance and fixes the materials; UpdateEmitterData then refreshes
 * the record copies, and RenderAtom hands the copy of one emitter to the sprite or the ribbon
 * builder, which fills the shared Vertices and Indices, and draws the result at once. Those
 * buffers and the scratch lists hold one emitter at a time, so nothing in them may be relied on
 * after the next build. An atom's index is the emitter's index, and it is checked against the
 * instance again at draw time because the instance is held weakly and may have changed or gone.
 */
#include "framework/graphics/Particles/GraphicsObject_ParticleSystem.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/opengles/ClientRenderer.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/Particles/ParticleEmitterDefinition.h"
#include "framework/graphics/Particles/ParticleSystemData.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/SceneGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The class record is built by the central registration unit.

namespace
{
// The layout of the debug drawables' vertex: position, colour, one UV set.
struct CParticleVertex
{
    float Position[3];
    float Color[4];
    float UV[2];
};
// Nine floats of 4 bytes make 36. The builders cast the raw buffer memory to this struct, so a
// field added here without a matching change of vertex format would shift every later vertex.
static_assert(sizeof(CParticleVertex) == 36, "the particle vertex is the debug vertex");

inline void WriteVertex(CParticleVertex& vertex, const C3DVector& position, const CColor& color, float u, float v)
{
    vertex.Position[0] = position.X;
    vertex.Position[1] = position.Y;
    vertex.Position[2] = position.Z;
    vertex.Color[0] = color.r;
    vertex.Color[1] = color.g;
    vertex.Color[2] = color.b;
    vertex.Color[3] = color.a;
    vertex.UV[0] = u;
    vertex.UV[1] = v;
}

// Positions are row vectors with the translation in row 3, so the dot product of a position with
// column j gives view coordinate j, less the translation. Column j is therefore view axis j
// written in particle coordinates: here 0 is depth, and 1 and 2 span the image.
C3DVector Column(const CMatrix4& m, int j)
{
    return C3DVector(m.M[0][j], m.M[1][j], m.M[2][j]);
}

// The tolerance is absolute and per axis, so it suits directions and small distances, not tiny
// scales. A BillboardFacing that passes this test means that the particles face the camera.
bool NearlyZero(const C3DVector& v)
{
    return std::fabs(v.X) < 1e-4f && std::fabs(v.Y) < 1e-4f && std::fabs(v.Z) < 1e-4f;
}

// Used to drop ribbon points that would give a segment without a direction: 0.00005 apart counts
// as one place, 0.0002 apart does not.
bool SamePlace(const C3DVector& a, const C3DVector& b)
{
    return NearlyZero(a - b);
}

// v turned about the unit axis by the angle.
C3DVector TurnAbout(const C3DVector& v, const C3DVector& axis, float angle)
{
    // A quaternion holds half the angle: a quarter turn gives sine and cosine of 45 degrees, about
    // 0.707 each. The axis must have length 1, or the quaternion is no pure rotation.
    const float s = std::sin(angle * 0.5f);
    return CQuaternion(axis.X * s, axis.Y * s, axis.Z * s, std::cos(angle * 0.5f)).RotateVector(v);
}

// The edge across a ribbon point, or false when the cross product gives none.
bool CameraFacingRibbonEdge(C3DVector& edge, const C3DVector& d, const C3DVector& previous, const C3DVector& position,
                            const C3DVector& eye)
{
    // Adding the two unit directions gives the middle direction at the joint, whatever the segment
    // lengths. Crossing it with the line of sight gives an edge at right angles to both, so the
    // strip shows its broad side to the eye.
    const C3DVector cross = (previous.GetUnitOrZero() + d.GetUnitOrZero()) ^ (position - eye);
    // The squared limit stands for a length of 1e-4. The cross product vanishes when the ribbon
    // runs straight along the line of sight or folds back on itself so that the two directions
    // cancel; edge is then left untouched.
    if (cross.GetMagnitudeSquared() < 1e-8f)
        return false;
    edge = cross.GetUnitOrZero();
    return true;
}

// The eye plays no part, so the strip keeps its orientation as the camera moves. There is no edge
// where the segment runs along the facing. The facing is expected at unit length, which keeps the
// limit below independent of its size.
bool ConstFacingRibbonEdge(C3DVector& edge, const C3DVector& d, const C3DVector& facing)
{
    const C3DVector cross = d.GetUnitOrZero() ^ facing;
    if (cross.GetMagnitudeSquared() < 1e-8f)
        return false;
    edge = cross.GetUnitOrZero();
    return true;
}

// The assertion reports a missing definition but the null is still returned, so callers have to
// test the result.
const CParticleEmitterDefinition* DefinitionOf(const CParticleEmitterData* emitter)
{
    const CParticleEmitterDefinition* definition = emitter ? emitter->GetDefinition() : nullptr;
    RQAssert(definition != nullptr, "emitter->GetDefinition()", __FILE__, __LINE__, "emitter->GetDefinition()");
    return definition;
}

// The definition of emitter i when the instance and the drawable's copies have it (a missing one is reported).
const CParticleEmitterDefinition* DefinitionToBuild(const CParticleSystemData* instance, size_t copies, unsigned int i)
{
    // The copies date from the last SetResource or UpdateEmitterData, while the instance is read
    // live, so the index has to be within both.
    if (!instance || i >= instance->GetNumEmitters() || i >= copies)
        return nullptr;
    return DefinitionOf(instance->GetEmitter(i));
}

// Packs the flags once per refresh, so the draw path reads them from EmitterProperties. A flag
// changed in the definition takes effect at the next SetResource or UpdateEmitterData.
unsigned int RenderPropertiesOf(const CParticleEmitterDefinition& definition)
{
    unsigned int properties = 0;
    if (definition.DepthSortedParticles)
        properties |= CGraphicsObject_ParticleSystem::DepthSortParticles;
    if (definition.IsWorldSpace)
        properties |= CGraphicsObject_ParticleSystem::WorldSpace;
    if (definition.HasRotation)
        properties |= CGraphicsObject_ParticleSystem::Rotated;
    if (definition.HasRotationByVelocity)
        properties |= CGraphicsObject_ParticleSystem::VelocityAligned;
    return properties;
}

} // namespace

// The vertex format is the debug drawable's and must go on matching CParticleVertex, because the
// builders write through that struct.
CGraphicsObject_ParticleSystem::CGraphicsObject_ParticleSystem(const CIndexedString& name)
    : CGraphicsObjectBase(name), Vertices(CVertexFormat(CGraphicsObject_Debug::VertexFormatFlags), VBOTYPE_Stream),
      Indices(VBOTYPE_Stream)
{
    CullingEnabled = false;
}

CGraphicsObject_ParticleSystem::~CGraphicsObject_ParticleSystem() = default;

// Buffers, scratch lists and ReservedParticles stay the target's own; they are grown by its next
// update or build. The instance is shared, not cloned, so both drawables follow the same
// simulation.
CGraphicsObject_ParticleSystem& CGraphicsObject_ParticleSystem::operator=(const CGraphicsObject_ParticleSystem& other)
{
    if (this == &other)
        return *this;
    CGraphicsObjectBase::operator=(other);
    ParticleSystem = other.ParticleSystem.Get();
    EmitterProperties = other.EmitterProperties;
    EmitterRenderData = other.EmitterRenderData;
    EmitterMaterials = other.EmitterMaterials;
    return *this;
}

CGraphicsObjectBase* CGraphicsObject_ParticleSystem::Duplicate() const
{
    auto* copy = new CGraphicsObject_ParticleSystem(Class_CGraphicsObject_ParticleSystem.GetUniqueObjectName());
    *copy = *this;
    return copy;
}

void CGraphicsObject_ParticleSystem::SetResource(CParticleSystemData& instance)
{
    ParticleSystem = &instance;
    EmitterProperties.clear();
    EmitterRenderData.clear();
    EmitterMaterials.clear();
    for (unsigned int i = 0; i < instance.GetNumEmitters(); ++i)
    {
        const CParticleEmitterData* emitter = instance.GetEmitter(i);
        const CParticleEmitterDefinition* definition = emitter ? emitter->GetDefinition() : nullptr;
        if (!definition)
            continue;
        EmitterProperties.push_back(RenderPropertiesOf(*definition));
        EmitterRenderData.push_back(emitter->GetRenderData());
        EmitterMaterials.emplace_back(definition->GetMaterial());
        // Grown now, as the effect is made, rather than in a later frame.
        const size_t room = emitter->GetRenderData().capacity();
        // Copying a vector does not promise to carry over its spare capacity, so the room is asked
        // for again on the copy.
        EmitterRenderData.back().reserve(room);
        if (room > ReservedParticles)
            ReserveDrawing(static_cast<unsigned int>(room));
    }
    // Has to come last: GenerateSceneAtoms makes one atom per entry of EmitterMaterials, which
    // must already describe the new instance.
    Reattach();
}

// Refreshes flags and records but neither materials nor atoms, which remain as SetResource left
// them.
void CGraphicsObject_ParticleSystem::UpdateEmitterData()
{
    const CParticleSystemData* instance = ParticleSystem.Get();
    if (!instance)
        return;
    const unsigned int count = instance->GetNumEmitters();
    EmitterProperties.clear();
    EmitterRenderData.resize(count);
    for (unsigned int i = 0; i < count; ++i)
    {
        const CParticleEmitterData* emitter = instance->GetEmitter(i);
        const CParticleEmitterDefinition* definition = emitter ? emitter->GetDefinition() : nullptr;
        if (!definition)
        {
            EmitterRenderData[i].clear();
            continue;
        }
        EmitterProperties.push_back(RenderPropertiesOf(*definition));
        // Room for as many records as the emitter made room for, once: assignment then keeps the copy's storage, and
        // the drawing scratch holds as many, so a warm emitter costs no allocation.
        const std::vector<CVariantParticleRenderData>& records = emitter->GetRenderData();
        if (records.capacity() > EmitterRenderData[i].capacity())
            EmitterRenderData[i].reserve(records.capacity());
        if (records.capacity() > ReservedParticles)
            ReserveDrawing(static_cast<unsigned int>(records.capacity()));
        // Also discards what the last sprite build did to the copy, namely its depth order and the
        // rotations computed from velocity.
        EmitterRenderData[i] = records;
    }
}

// Both callers compare with ReservedParticles first, so the reserve grows and is never asked to
// shrink.
void CGraphicsObject_ParticleSystem::ReserveDrawing(unsigned int particles)
{
    ReservedParticles = particles;
    SortScratch.reserve(particles);
    SortedScratch.reserve(particles);
    RibbonScratch.reserve(particles);
    // Grown once here rather than a little at a time while drawing; the next build sets the sizes it needs.
    const unsigned int sprites = std::min(particles, MaxSpritesPerDraw);
    Vertices.Lock();
    // Sprites take 4 vertices each but are capped, ribbons take 2 per particle without a cap, and
    // the same buffer serves both. For 100 particles the sprites decide with 400; for 40000 the
    // capped sprites need 65532 and a ribbon needs 80000.
    Vertices.Reallocate(std::max(4 * sprites, 2 * particles));
    Vertices.Unlock();
    Indices.Lock();
    Indices.Reallocate(6 * sprites);
    Indices.Unlock();
}

void CGraphicsObject_ParticleSystem::GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom>>& atoms)
{
    const CParticleSystemData* instance = ParticleSystem.Get();
    for (unsigned int i = 0; i < EmitterMaterials.size(); ++i)
    {
        // The index passed here is what RenderAtom and CalculateAtomSphereBounds read back to find
        // the emitter.
        CSmartPointer<CSceneAtom> atom = NewSceneAtom(GetOwnerView(), EmitterMaterials[i].Get(), i);
        if (instance && i < instance->GetNumEmitters())
        {
            const CParticleEmitterData* emitter = instance->GetEmitter(i);
            const CParticleEmitterDefinition* definition = emitter ? emitter->GetDefinition() : nullptr;
            // Emitters drawn in their list order rather than by depth.
            if (!definition || !definition->DepthSortedEmitter)
                atom->SetTranslucentSortBias(static_cast<float>(i));
        }
        atoms.push_back(atom);
    }
}

// Gives the sphere by which an atom is placed, and for emitters kept in list order also renews the
// sort bias, so the atom itself is changed. Without an instance, an atom or a matching emitter the
// result is a unit sphere at the drawable's position.
void CGraphicsObject_ParticleSystem::CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const
{
    const CParticleSystemData* instance = ParticleSystem.Get();
    const unsigned int i = atom ? atom->GetIndex() : 0;
    const CParticleEmitterData* emitter =
        instance && atom && i < instance->GetNumEmitters() ? instance->GetEmitter(i) : nullptr;
    if (!emitter)
    {
        sphere.Centre = Position;
        sphere.Radius = 1.0f;
        return;
    }
    const CParticleEmitterDefinition* definition = emitter->GetDefinition();
    if (definition && definition->DepthSortedEmitter)
    {
        // A depth-sorted emitter is placed by its own transform and radius, so that its distance
        // can differ from that of its neighbours.
        sphere.Centre = atom->GetTransform().GetTranslation();
        sphere.Radius = emitter->Bounds.GetBoundingRadius();
        return;
    }
    // These emitters share the sphere of the whole instance, so their distances are equal and the
    // bias i is what tells them apart.
    sphere = instance->Bounds.GetBoundingSphere();
    atom->SetTranslucentSortBias(static_cast<float>(i));
}

// Sorts small index and depth pairs, then gathers the records in that order: depths 2, 9 and 5
// give records 1, 2, 0. The depth leaves out the view translation, which is the same for each
// record and cannot alter the order. Records of equal depth come out in no fixed order, as
// std::sort is not stable.
void CGraphicsObject_ParticleSystem::DepthSortRenderData(std::vector<CVariantParticleRenderData>& records,
                                                         const C3DVector& direction)
{
    SortScratch.clear();
    for (unsigned int k = 0; k < records.size(); ++k)
        SortScratch.push_back(CSortParticle{k, records[k].Position | direction});
    std::sort(SortScratch.begin(), SortScratch.end(), CompareSortParticle);
    SortedScratch.clear();
    for (const CSortParticle& entry : SortScratch)
        SortedScratch.push_back(records[entry.Index]);
    // Copied back rather than swapped, so that each list keeps the room it was given.
    std::copy(SortedScratch.begin(), SortedScratch.end(), records.begin());
}

// Chooses two axes U and W that span the sprite plane and an axis R to turn about, then writes
// four corners and six indices per record. It works in particle coordinates, leaving the transform
// to the renderer. The copy of the records is reordered and its rotations may be overwritten, so a
// build for another view sorts and aligns afresh.
unsigned int CGraphicsObject_ParticleSystem::BuildSpriteRenderData(CVertexBuffer& vertices, CIndexBuffer& indices,
                                                                   unsigned int i, const CMatrix4& particleToView,
                                                                   const CClientView* view)
{
    const CParticleEmitterDefinition* definition = DefinitionToBuild(ParticleSystem.Get(), EmitterRenderData.size(), i);
    if (!definition)
        return 0;
    std::vector<CVariantParticleRenderData>& records = EmitterRenderData[i];
    const unsigned int properties = i < EmitterProperties.size() ? EmitterProperties[i] : 0u;
    const C3DVector columnA = Column(particleToView, 1), columnB = Column(particleToView, 2);
    const C3DVector D = Column(particleToView, 0).GetUnitOrZero(), A = columnA.GetUnitOrZero(),
                    B = columnB.GetUnitOrZero();
    if (properties & DepthSortParticles)
        DepthSortRenderData(records, D);

    // Camera-facing case: the sprite lies along the two image axes and turns about the depth axis.
    C3DVector U = A, W = B, R = D;
    float sign = 1.0f;
    const C3DVector& facing = definition->BillboardFacing;
    if (!NearlyZero(facing))
    {
        // Asked per build: a later view or world may have another up axis.
        const C3DVector world_up = view ? view->GetWorldBasisUp() : C3DVector(0.0f, 0.0f, 1.0f);
        // The definition keeps the facing as read; turning and crossing need its direction only.
        const C3DVector F = facing.GetUnitOrZero();
        // An up axis within about 26 degrees of the facing (cosine 0.9) gives a poor cross
        // product, so the view's axis B takes its place. With F = (1, 0, 0) and up = (0, 0, 1), U
        // becomes (0, -1, 0) and W, on the next line, (0, 0, 1): the sprite stands upright.
        U = (std::fabs(world_up | F) >= 0.9f ? F ^ B : F ^ world_up).GetUnitOrZero();
        W = (U ^ F).GetUnitOrZero();
        // A facing that points against the view depth reverses the sense of a turn about R, so the
        // angle taken from the velocity changes sign with it.
        sign = (F | D) >= 0.0f ? 1.0f : -1.0f;
        R = F;
    }
    if (properties & VelocityAligned)
        for (CVariantParticleRenderData& record : records)
        {
            const C3DVector n = record.Velocity.GetUnitOrZero();
            // Measures the velocity in the image plane from axis B: movement along B gives 0,
            // movement along A gives minus a quarter turn. Only the ratio of the two products
            // counts, so a scale common to both columns cancels out. The angle reaches the quads
            // only if the Rotated bit is set as well.
            record.Rotation = sign * std::atan2(-(n | columnA), n | columnB);
        }

    unsigned int count = static_cast<unsigned int>(records.size());
    if (count > MaxSpritesPerDraw)
    {
        // Once per drawable: the emitter stays that large frame after frame.
        if (!ReportedSpriteLimit)
            RQAssert(false, "num_vertices < 0xFFFF", __FILE__, __LINE__,
                     "num_vertices < 0xFFFF: %u sprites, only the first %u are drawn", count, MaxSpritesPerDraw);
        ReportedSpriteLimit = true;
        // At 16383 sprites the last vertex index is 4 * 16382 + 3 = 65531, which still fits 16
        // bits. The cut keeps the front of the list, which after depth sorting holds the farthest
        // sprites.
        count = MaxSpritesPerDraw;
    }
    vertices.Lock();
    vertices.Reallocate(4 * count);
    indices.Lock();
    indices.Reallocate(6 * count);
    // If either buffer did not reach the size asked for, nothing may be written; both are unlocked
    // and 0 tells RenderAtom to skip the draw.
    if (vertices.GetSize() != 4 * count || indices.GetSize() != 6 * count)
    {
        vertices.Unlock();
        indices.Unlock();
        return 0;
    }
    auto* out = reinterpret_cast<CParticleVertex*>(vertices.GetRawVertexPtr());
    // With no sprites there is no index 0 to point at; the loop does not run and the result is 0.
    uint16_t* index = count ? indices.GetIndexPtr(0) : nullptr;
    const bool rotated = (properties & Rotated) != 0;
    for (unsigned int k = 0; k < count; ++k)
    {
        const CVariantParticleRenderData& record = records[k];
        // Size holds half extents, since the corners lie at plus and minus these vectors: a Size.X
        // of 2 makes a sprite 4 units wide.
        C3DVector su = U * record.Size.X, sv = W * record.Size.Y;
        if (rotated)
        {
            su = TurnAbout(su, R, record.Rotation);
            sv = TurnAbout(sv, R, record.Rotation);
        }
        const C3DVector& p = record.Position;
        CParticleVertex* quad = out + 4 * k;
        WriteVertex(quad[0], p + su + sv, record.Color, record.UVMin.X, record.UVMin.Y);
        WriteVertex(quad[1], p - su + sv, record.Color, record.UVMax.X, record.UVMin.Y);
        WriteVertex(quad[2], p + su - sv, record.Color, record.UVMin.X, record.UVMax.Y);
        WriteVertex(quad[3], p - su - sv, record.Color, record.UVMax.X, record.UVMax.Y);
        const uint16_t b = static_cast<uint16_t>(4 * k);
        uint16_t* six = index + 6 * k;
        // The two triangles share the diagonal from corner 2 to corner 1 and wind the same way.
        // Sprite 1 starts at vertex 4 and gets 4, 6, 5 and 6, 7, 5.
        six[0] = b;
        six[1] = static_cast<uint16_t>(b + 2);
        six[2] = static_cast<uint16_t>(b + 1);
        six[3] = static_cast<uint16_t>(b + 2);
        six[4] = static_cast<uint16_t>(b + 3);
        six[5] = static_cast<uint16_t>(b + 1);
    }
    vertices.Unlock();
    indices.Unlock();
    return 2 * count;
}

// Works in three passes: collect the usable points with their edges, fill in missing edges, then
// write two vertices per point for a triangle strip. Records are taken in their stored order,
// which is the order along the ribbon, so they must not be depth sorted.
unsigned int CGraphicsObject_ParticleSystem::BuildRibbonRenderData(CVertexBuffer& vertices, unsigned int i,
                                                                   const CMatrix4& particleToView)
{
    const CParticleEmitterDefinition* definition = DefinitionToBuild(ParticleSystem.Get(), EmitterRenderData.size(), i);
    if (!definition)
        return 0;
    const std::vector<CVariantParticleRenderData>& records = EmitterRenderData[i];
    const size_t n = records.size();
    if (n < 2)
        return 0;
    const bool cameraFacing = NearlyZero(definition->BillboardFacing);
    const C3DVector facing = definition->BillboardFacing.GetUnitOrZero();
    C3DVector eye;
    if (cameraFacing)
    {
        const CMatrix4& m = particleToView;
        // Finds the camera in particle coordinates by undoing the view transform, using the
        // transposed rotation as its inverse; this holds for a matrix without scale. An unturned
        // matrix with translation (-5, 0, 0) gives an eye at (5, 0, 0).
        for (int k = 0; k < 3; ++k)
            eye[k] = -(m.M[3][0] * m.M[k][0] + m.M[3][1] * m.M[k][1] + m.M[3][2] * m.M[k][2]);
    }
    const bool worldTiling = definition->TilingMethod == CParticleEmitterDefinition::TILING_WorldSpace;
    const float tiling = definition->VTilingFactor;

    std::vector<CRibbonPoint>& points = RibbonScratch;
    points.clear();
    C3DVector previous;
    float v = 0.0f;
    auto addPoint = [&](const CVariantParticleRenderData& record, const C3DVector& d, const C3DVector& before) {
        // World-space tiling adds up distance in v from call to call, so points must be added in
        // ribbon order. The other method depends on the particle's age alone: age 2 with a factor
        // of 0.5 gives 1, however far apart the points are.
        v = worldTiling ? v + d.GetMagnitude() * tiling : record.Age * tiling;
        CRibbonPoint point{record.Position, C3DVector(), record.Color, record.Size.X, v, false};
        point.HasEdge = cameraFacing ? CameraFacingRibbonEdge(point.Edge, d, before, record.Position, eye)
                                     : ConstFacingRibbonEdge(point.Edge, d, facing);
        points.push_back(point);
    };
    size_t lastEmitted = 0;
    for (size_t j = 0; j + 1 < n; ++j)
    {
        const CVariantParticleRenderData& record = records[j];
        const CVariantParticleRenderData& next = records[j + 1];
        // A step without length has no direction to build an edge from, and one without a
        // difference in age is skipped too. The record is dropped and the next one stands in for
        // it.
        if (SamePlace(record.Position, next.Position) || record.Age == next.Age)
            continue;
        const C3DVector d = next.Position - record.Position;
        addPoint(record, d, previous);
        previous = d;
        lastEmitted = j;
    }
    const CVariantParticleRenderData& last = records[n - 1];
    // The last record has no successor, so it is compared with the last one emitted, which need
    // not be its neighbour. With records at x = 0, 1 and 1 the middle one is skipped, and the last
    // is measured against the first and closes the ribbon.
    if (!points.empty() && !SamePlace(last.Position, records[lastEmitted].Position) &&
        last.Age != records[lastEmitted].Age)
    {
        const C3DVector d = last.Position - records[lastEmitted].Position;
        // With no segment after the end, the incoming direction serves as both, so the edge is
        // square to the final segment.
        addPoint(last, d, d);
    }

    // A point without an edge takes the one before it; leading points take the first edge found.
    const auto firstEdge =
        std::find_if(points.begin(), points.end(), [](const CRibbonPoint& point) { return point.HasEdge; });
    // No point has an edge, for instance when a straight ribbon is seen exactly end on, so there
    // is no width to draw.
    if (firstEdge == points.end())
        return 0;
    for (auto point = points.begin(); point != firstEdge; ++point)
        point->Edge = firstEdge->Edge;
    // Going forwards lets an edge pass through a whole run of points without one, since each takes
    // the value just filled in before it.
    for (auto point = firstEdge + 1; point != points.end(); ++point)
        if (!point->HasEdge)
            point->Edge = (point - 1)->Edge;

    const unsigned int k = static_cast<unsigned int>(points.size());
    vertices.Lock();
    vertices.Reallocate(2 * k);
    if (vertices.GetSize() != 2 * k)
    {
        vertices.Unlock();
        return 0;
    }
    auto* out = reinterpret_cast<CParticleVertex*>(vertices.GetRawVertexPtr());
    for (unsigned int p = 0; p < k; ++p)
    {
        const CRibbonPoint& point = points[p];
        // Half the width goes to each side, so the strip is twice Size.X across; U runs from 0 on
        // one side to 1 on the other.
        const C3DVector across = point.Edge * point.HalfWidth;
        WriteVertex(out[2 * p], point.Position + across, point.Color, 0.0f, point.V);
        WriteVertex(out[2 * p + 1], point.Position - across, point.Color, 1.0f, point.V);
    }
    vertices.Unlock();
    // In a strip each point after the first adds two triangles: 4 points give 8 vertices and 6
    // triangles. A single point gives 0, so nothing is drawn.
    return k >= 1 ? 2 * (k - 1) : 0;
}

// Checks that the emitter can be drawn, works out the matrix from particle to view coordinates,
// builds the geometry and issues one draw call. An emitter still in its startup delay or without
// particles draws nothing.
void CGraphicsObject_ParticleSystem::RenderAtom(const CClientView& view, const CSceneAtom* atom, bool)
{
    CParticleSystemData* instance = ParticleSystem.Get();
    if (!instance || !atom)
        return;
    const unsigned int i = atom->GetIndex();
    if (i >= instance->GetNumEmitters())
        return;
    const CParticleEmitterData* emitter = instance->GetEmitter(i);
    const CParticleEmitterDefinition* definition = DefinitionOf(emitter);
    // Materials are gathered only in SetResource, so an emitter added to the instance later is not
    // drawn until the instance is bound again.
    if (!definition || emitter->StartupDelayRemaining > 0.0f || emitter->GetNumParticles() == 0 ||
        i >= EmitterMaterials.size())
        return;
    if (definition->EmitterType != CParticleEmitterDefinition::EMITTER_Sprite &&
        definition->EmitterType != CParticleEmitterDefinition::EMITTER_Ribbon)
        return;
    // The view being drawn is the scene graph's.
    const CClientView& drawn = SceneGraph && SceneGraph->ActiveView ? *SceneGraph->ActiveView : view;
    const unsigned int properties = i < EmitterProperties.size() ? EmitterProperties[i] : 0u;
    CMatrix4 particleToView = drawn.GetViewMatrix();
    // World-space records need no object transform, so the world matrix is reset and the view
    // matrix alone leads to view space. Otherwise the atom's transform comes first in the product,
    // as row vectors require, and the world matrix stays as it was on entry.
    if (properties & WorldSpace)
        CClientRenderer::SetWorldMatrix(CMatrix4::IdentityMatrix);
    else
        particleToView = atom->GetTransform() * drawn.GetViewMatrix();
    const CResourceObject_Material* material = EmitterMaterials[i].Get();
    // The material is held weakly and may have been released, in which case the default one is
    // drawn instead.
    if (!material)
        material = CSceneGraph::GetDefaultMaterial();

    // Has to exist before SetMaterial is called. If the drawable is destroyed during that call,
    // Vertices and Indices go with it, and Alive is what keeps the lines after it from using freed
    // members.
    CGraphicsObjectWatch watch(*this);
    if (definition->EmitterType == CParticleEmitterDefinition::EMITTER_Sprite)
    {
        const unsigned int triangles = BuildSpriteRenderData(Vertices, Indices, i, particleToView, &drawn);
        if (!triangles || !material || Vertices.GetSize() == 0 || Indices.GetSize() == 0)
            return;
        CClientRenderer::SetMaterial(*material);
        if (!watch.Alive())
            return;
        CClientRenderer::SetVertexBuffer(&Vertices, 0, 0, -1);
        CClientRenderer::SetIndexBuffer(&Indices);
        CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 0, triangles);
        // Unbinds the buffers so that the renderer is not left pointing at members that the next
        // build rewrites and that end with this drawable.
        CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
        CClientRenderer::SetIndexBuffer(nullptr);
        return;
    }
    const unsigned int triangles = BuildRibbonRenderData(Vertices, i, particleToView);
    if (!triangles || !material || Vertices.GetSize() == 0)
        return;
    CClientRenderer::SetMaterial(*material);
    if (!watch.Alive())
        return;
    CClientRenderer::SetVertexBuffer(&Vertices, 0, 0, -1);
    // Ribbon vertices already lie in strip order, left and right in turn, so no index buffer is
    // needed and the 16-bit sprite limit does not apply.
    CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleStrip, 0, triangles);
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
}
