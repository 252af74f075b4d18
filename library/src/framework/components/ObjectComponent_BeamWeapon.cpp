/*
 * Holds a beam as a small record with a remaining life and does the real work once per update.
 * Firing only creates or renews that record. Update runs the stream weapon's part first, then
 * takes each active barrel in turn: it sweeps a box ahead of the muzzle, hurts and marks what it
 * strikes, and passes the measured length on to drawing. Barrels, impacts, primitive list,
 * material and flash timer are shared with the stream weapon base. Damage can run code that
 * changes or destroys this weapon, so state is checked again after it.
 */
#include "framework/components/ObjectComponent_BeamWeapon.h"

// [SECTION] XML
// [SECTION] Firing
// [SECTION] Collision
// [SECTION] Update and drawing

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/io/XmlElement.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/PhysicsWorldBase.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_BeamWeapon, &Class_CObjectComponent_ProjectileStreamWeapon)

namespace
{
const char* const SourceFile = "ObjectComponent_BeamWeapon.cpp";

// Life is reset to this value at each firing, not added up, so rapid fire cannot store a longer
// beam.
const float BeamLife = 2.0f;
// How far a barrel's sweep looks before anything shortens it, and the length drawn on a miss.
const float TestRange = 300000.0f;
// The first and last stretch of the beam fade in and out over this length; the texture repeats every TextureLength.
const float FadeLength = 25.0f;
const float TextureLength = 400.0f;
// Blocking, non-blocking and camera-blocking elements, two-sided triangles, path-building blockers.
const unsigned int BeamRayFlags = 47;
} // namespace

CObjectComponent_BeamWeapon::CObjectComponent_BeamWeapon(const CIndexedString& name)
    : CObjectComponent_ProjectileStreamWeapon(name)
{
}

CObjectComponent_BeamWeapon::~CObjectComponent_BeamWeapon() = default;

// [SECTION] XML

void CObjectComponent_BeamWeapon::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_ProjectileStreamWeapon::ReadFromXML(element);
    // The current value serves as the default, so a missing attribute leaves the distance
    // unchanged.
    SkipImpactDistance = static_cast<float>(element.getDoubleAttribute("SkipImpactDistance", SkipImpactDistance));
}

void CObjectComponent_BeamWeapon::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_ProjectileStreamWeapon::WriteToXML(element, full);
    element.setAttribute(CString("SkipImpactDistance"), SkipImpactDistance);
}

// [SECTION] Firing

CWorldObjectBase* CObjectComponent_BeamWeapon::FireProjectile()
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner || !owner->GetWorld())
        return nullptr;
    // A record is added only when the list is empty, so repeated firing renews the existing beam
    // instead of stacking further ones.
    if (Beams.empty())
    {
        CBeam beam;
        // A placeholder until the next sweep writes the real end point.
        beam.End = owner->GetPosition();
        Beams.push_back(beam);
    }
    for (CBeam& beam : Beams)
        beam.Life = BeamLife;
    LastFireTime = owner->GetWorld()->WorldTime;
    return nullptr;
}

// [SECTION] Collision

CWorldObjectBase* CObjectComponent_BeamWeapon::CheckBeamCollision(const C3DVector& start, const C3DVector& end,
                                                                 C3DVector& hitPoint, C3DVector& hitNormal) const
{
    CWorldObjectBase* owner = GetOwner();
    const CPhysicsWorldBase* physics = CGameComponent_PhysicsSystem::FindWorld(owner ? owner->GetWorld() : nullptr);
    if (!physics)
        return nullptr;
    // The swept box takes half extents: a Size of 10 reaches 5 to each side of the line.
    const float half = Size * 0.5f;
    CPhysicsRay_SweptBox ray(start, end, C3DVector(half, half, half), BeamRayFlags);
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    // The results live in the thread's scratch memory. The inner block destroys them before the
    // marker is popped, and the loop leaves by break rather than return so that the pop always
    // happens.
    const unsigned int marker = pad.GetMarker();
    CWorldObjectBase* found = nullptr;
    {
        CSpatialSearchResults<CPhysicsElementBase> hits(pad);
        physics->RayCast(ray, hits);
        // The first match is taken, so the answer depends on the order in which RayCast fills the
        // list.
        for (const CSpatialSearchResult<CPhysicsElementBase>& hit : hits.Results)
        {
            // The ray's flags also admit elements that do not block, which must not stop the beam.
            if (!hit.Element || !hit.Element->IsBlocking())
                continue;
            // Time is the fraction of the segment covered: 0.01 of a 300000 long sweep lies 3000
            // from the start. Point and normal are set before the owner test, so they mean
            // something to the caller only when an object is returned.
            hitPoint = start + (end - start) * hit.Time;
            hitNormal = hit.Normal;
            CObjectComponent_Physics* component = hit.Element->GetOwnerComponent();
            RQWarning(component != nullptr, "hit_object->GetOwnerComponent()", SourceFile, __LINE__, "Assert!");
            CWorldObjectBase* object = component ? component->GetOwner() : nullptr;
            if (object && object != owner)
            {
                found = object;
                break;
            }
        }
    }
    pad.PopFromMarker(marker);
    return found;
}

// [SECTION] Update and drawing

void CObjectComponent_BeamWeapon::Update(float dt)
{
    CWeakPointer<CObjectComponentBase> self(this);
    CObjectComponent_ProjectileStreamWeapon::Update(dt);
    if (!self.Get())
        return;
    // Counted down once per update, outside the barrel loop, so all barrels share one impact
    // interval.
    if (ImpactTimer > 0.0f)
        ImpactTimer -= dt;
    // The beam list is tested again for each barrel because an earlier pass may have emptied it.
    for (size_t barrel = 0; barrel < Barrels.size() && !Beams.empty(); ++barrel)
    {
        if (!Barrels[barrel].Active)
            continue;
        C3DVector muzzle, heading;
        GetProjectileLaunchPositionAndHeading(muzzle, heading, static_cast<int32_t>(barrel));
        // Only the sweep begins ahead of the muzzle; drawing still starts at the muzzle itself.
        const C3DVector start = muzzle + heading * SkipImpactDistance;
        float range = TestRange;
        // By index: damage calls out, and what it sets off may fire this weapon again or end it.
        for (size_t i = 0; i < Beams.size(); ++i)
        {
            const C3DVector end = start + heading * range;
            C3DVector hitPoint, hitNormal;
            C3DVector segmentEnd = end;
            if (CWorldObjectBase* hit = CheckBeamCollision(start, end, hitPoint, hitNormal))
            {
                segmentEnd = hitPoint;
                if (CObjectComponent_Health* health = hit->GetHealthComponent())
                {
                    // Damage acts as a rate per second: 50 with a dt of 0.02 takes 1 health. The
                    // struck object may be gone afterwards, so what follows uses the copied hit
                    // point and not the object.
                    health->TakeDamage(dt * Damage);
                    if (!self.Get())
                        return;
                    if (i >= Beams.size())
                        break;
                }
                // Struck objects without health get impacts too. With an interval of 0.2 and a dt
                // of 0.05, a steady hit makes one about every fourth update.
                if (ImpactTimer <= 0.0f)
                {
                    CProjectileData impact;
                    impact.Position = hitPoint;
                    impact.State = CProjectileData::Impact;
                    impact.Time = ImpactLifetime;
                    AddProjectile(impact);
                    ImpactTimer = ImpactInterval;
                    // The flash restarts together with an impact, so a beam that strikes nothing
                    // does not renew it here.
                    MuzzleFlashTimer = MuzzleFlashDuration;
                }
            }
            // A miss draws the beam over its whole range.
            Beams[i].End = segmentEnd;
            // The distance from the sweep's start measured along the heading, which DrawBeam uses
            // as the length for its texture coordinates.
            range = (segmentEnd - start) | heading;
        }
        // The index moves on only past a kept beam, since erasing shifts the next one into the
        // same place.
        for (size_t i = 0; i < Beams.size();)
        {
            if (Beams[i].Life > 0.0f)
            {
                // Drawn before dt is taken off, so a beam with 0.01 left is still shown once more.
                DrawBeam(Beams[i], muzzle, heading, range);
                Beams[i].Life -= dt;
                ++i;
            }
            else
                Beams.erase(Beams.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void CObjectComponent_BeamWeapon::DrawBeam(const CBeam& beam, const C3DVector& muzzle, const C3DVector& heading,
                                           float length)
{
    CGraphicsObject_PrimitiveList* list = PrimitiveList.Get();
    CResourceObject_Material* material = ProjectileMaterial.Get();
    if (!list || !material)
        return;
    // The heading turned a quarter in the X-Y plane and scaled: heading (1, 0, 0) with Size 10
    // gives (0, -10, 0).
    const C3DVector side(Size * heading.Y, -Size * heading.X, 0.0f);
    const C3DVector& p = muzzle;
    const C3DVector& e = beam.End;
    const C3DVector fade = heading * FadeLength;
    const float vFade = FadeLength / TextureLength;
    // For a length of 3000, the coordinates along the beam are 0.0625 after the fade-in, 7.4375
    // before the fade-out and 7.5 at the end.
    const float vEndFade = (length - FadeLength) / TextureLength;
    const float vEnd = length / TextureLength;
    const CColor solid(1, 1, 1, 1);
    const CColor clear(1, 1, 1, 0);
    // Fade-in: the corners at the muzzle are transparent, those one fade length ahead opaque.
    list->AddQuadPrimitive(CQuadPrimitive(p - side, p + fade - side, p + fade + side, p + side, clear, solid, solid,
                                          clear, C2DVector(0, 0), C2DVector(0, vFade), C2DVector(1, vFade),
                                          C2DVector(1, 0)),
                           *material);
    // The opaque middle shares its corner points and texture coordinates with both fades, so no
    // seam shows.
    list->AddQuadPrimitive(CQuadPrimitive(p + fade - side, e - fade - side, e - fade + side, p + fade + side, solid,
                                          solid, solid, solid, C2DVector(0, vFade), C2DVector(0, vEndFade),
                                          C2DVector(1, vEndFade), C2DVector(1, vFade)),
                           *material);
    // Fade-out: the mirror of the first quad, transparent at the hit point or end of range.
    list->AddQuadPrimitive(CQuadPrimitive(e - fade - side, e - side, e + side, e - fade + side, solid, clear, clear,
                                          solid, C2DVector(0, vEndFade), C2DVector(0, vEnd), C2DVector(1, vEnd),
                                          C2DVector(1, vEndFade)),
                           *material);
    list->Visible = true;
}
