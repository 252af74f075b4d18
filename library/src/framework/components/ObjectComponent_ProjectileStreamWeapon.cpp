/*
 * Shots are entries in the Elements vector and never become world objects. FireProjectile puts one
 * entry per active barrel into a free slot through AddProjectile. Update first runs the base
 * update, which may pull the trigger, then moves each flying entry, sweeps a box along its step
 * and passes what it struck to ApplyHit, which damages, pushes and plays the sound. A struck entry
 * becomes an impact that fades until its time runs out and its slot is free again. Everything is
 * drawn anew each frame into PrimitiveList, which OnActivate puts into the scene graph. Damage and
 * sounds call out to code that may end the weapon, so a weak pointer to itself is tested after
 * them before members are used again.
 */
#include "framework/components/ObjectComponent_ProjectileStreamWeapon.h"

// [SECTION] XML
// [SECTION] Activation
// [SECTION] Firing
// [SECTION] Update: movement, hits and drawing

#include "Platform/opengles/ClientRenderStateManager.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/components/ObjectComponent_Faction.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/ResourceObject_FlipbookTexture.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/PhysicsWorldBase.h"
#include "framework/physics/RayCastResult.h"
#include "framework/physics/ResourceObject_PhysicsMaterial.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_ProjectileStreamWeapon, &Class_CObjectComponent_ProjectileWeapon,
                              return new CObjectComponent_ProjectileStreamWeapon(
                                  Class_CObjectComponentBase.GetUniqueObjectName());)

namespace
{
// A material element: "resource" when it loads, else a new material read from the element itself.
CResourceObject_Material* ReadMaterial(const CXmlElement& element)
{
    if (auto* loaded = CObjectComponent_WeaponBase::LoadResource<CResourceObject_Material>(
            element, "resource", Class_CResourceObject_Material))
        return loaded;
    // Reached when no resource could be loaded, so the element's own content describes the
    // material.
    auto* inline_ = new CResourceObject_Material(Class_CResourceObject_Material.GetUniqueObjectName());
    inline_->ReadFromXML(element);
    return inline_;
}

// Counterpart of ReadMaterial: a material without a source file is written out in the element
// itself, one from a file only as its relative path. A null material writes no element at all, so
// reading the result back leaves the material field as it was.
void WriteMaterial(CXmlElement& parent, const char* tag, const CResourceObject_Material* material, bool full)
{
    if (!material)
        return;
    auto* child = new CXmlElement(CString(tag));
    parent.addChildElement(child);
    const CFile& file = material->GetFileSource();
    if (file.GetFullPathName().compare(CFile::NonExistant.GetFullPathName(), true) == 0)
        material->WriteToXML(*child, full);
    else
        child->setAttribute(CString("resource"), file.GetRelativePathName(false));
}

// Null when there is no world, no game or no physics system, so callers need only this one test.
CPhysicsWorldBase* PhysicsWorldOf(CWorld* world)
{
    CGameComponent* found = nullptr;
    if (!world || !world->GetGame() || !world->GetGame()->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem))
        return nullptr;
    return static_cast<CGameComponent_PhysicsSystem*>(found)->GetWorld(*world);
}

bool IsImmune(const CWorldObjectBase& object, const std::vector<CString>& immune)
{
    // An object without a faction component is never immune.
    const auto* faction =
        dynamic_cast<const CObjectComponent_Faction*>(object.GetObjectComponent(Class_CObjectComponent_Faction));
    return faction && std::find(immune.begin(), immune.end(), faction->Faction) != immune.end();
}

// In the corner order of FlatQuad: low X and low Y, low X and high Y, high X and high Y, high X
// and low Y. V is 1 at low Y and 0 at high Y.
const C2DVector PlainUVs[4] = {C2DVector(0, 1), C2DVector(0, 0), C2DVector(1, 0), C2DVector(1, 1)};

// A square of half-size s in the X-Y plane around the centre, at the centre's height.
CQuadPrimitive FlatQuad(const C3DVector& c, float s, const CColor& colour, const C2DVector (&uv)[4])
{
    // As s is half the side, a size of 20 gives a square 40 units wide.
    return CQuadPrimitive(C3DVector(c.X - s, c.Y - s, c.Z), C3DVector(c.X - s, c.Y + s, c.Z),
                          C3DVector(c.X + s, c.Y + s, c.Z), C3DVector(c.X + s, c.Y - s, c.Z), colour, colour, colour,
                          colour, uv[0], uv[1], uv[2], uv[3]);
}
} // namespace

CObjectComponent_ProjectileStreamWeapon::CObjectComponent_ProjectileStreamWeapon(const CIndexedString& name)
    : CObjectComponent_ProjectileWeapon(name),
      PrimitiveList(new CGraphicsObject_PrimitiveList(Class_CGraphicsObjectBase.GetUniqueObjectName()))
{
    // The primitives lie wherever the projectiles have flown, which has nothing to do with the
    // list's own position.
    PrimitiveList->CullingEnabled = false;
    PrimitiveList->Position = C3DVector();
}

CObjectComponent_ProjectileStreamWeapon::~CObjectComponent_ProjectileStreamWeapon()
{
    // Covers a weapon that ends without being deactivated. The graph is asked from the list
    // itself, because GetSceneGraph needs an owner in a world and there may be none by now.
    if (CGraphicsObject_PrimitiveList* list = PrimitiveList.Get())
        if (CSceneGraph* graph = list->GetSceneGraph())
            graph->RemoveGraphicsObject(*list);
}

// [SECTION] XML

void CObjectComponent_ProjectileStreamWeapon::ReadFromXML(const CXmlElement& element)
{
    // The base walks the same child elements and picks out its own tags; the loop below takes only
    // the ones this class adds.
    CObjectComponent_ProjectileWeapon::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("ProjectileStream"))
        {
            // The present value is passed as the default, so a missing attribute changes nothing:
            // an element with only Size="30" leaves Lifetime at 3.
            auto number = [&](const char* name, float& field) {
                field = static_cast<float>(child->getDoubleAttribute(name, field));
            };
            number("Lifetime", Lifetime);
            number("Size", Size);
            number("EndSize", EndSize);
            // The attribute is spelled with a capital T, unlike the field. WriteToXML uses the
            // same spelling and the two must stay equal.
            number("ImpactLifeTime", ImpactLifetime);
            number("ImpactSize", ImpactSize);
            number("ImpactEndSize", ImpactEndSize);
            number("ImpactForce", ImpactForce);
            number("Damage", Damage);
            // Takes effect at the next OnActivate, the one place that hands the group to the
            // primitive list.
            RenderPriorityGroup = child->getStringAttribute("RenderPriorityGroup", RenderPriorityGroup);
        }
        else if (child->hasTagName("ProjectileMaterial"))
            ProjectileMaterial = ReadMaterial(*child);
        else if (child->hasTagName("ProjectileImpactMaterial"))
            ImpactMaterial = ReadMaterial(*child);
        else if (child->hasTagName("RenderOffset"))
            CXmlUtil::ReadXML3DVector(RenderOffset, *child);
        else if (child->hasTagName("ImpactSFX"))
            ImpactSound = LoadResource<CResourceObject_AudioSamplePlayer>(*child, "resource",
                                                                          Class_CResourceObject_AudioSamplePlayer);
        else if (child->hasTagName("BillboardFacing"))
            CXmlUtil::ReadXML3DVector(BillboardFacing, *child);
    }
}

void CObjectComponent_ProjectileStreamWeapon::WriteToXML(CXmlElement& element, bool full) const
{
    // Tags and attribute names below must match those ReadFromXML looks for, or a saved weapon
    // loses the setting when it is read again.
    CObjectComponent_ProjectileWeapon::WriteToXML(element, full);
    auto* stream = new CXmlElement(CString("ProjectileStream"));
    stream->setAttribute(CString("Lifetime"), Lifetime);
    stream->setAttribute(CString("Size"), Size);
    stream->setAttribute(CString("EndSize"), EndSize);
    stream->setAttribute(CString("ImpactLifeTime"), ImpactLifetime);
    stream->setAttribute(CString("ImpactSize"), ImpactSize);
    stream->setAttribute(CString("ImpactEndSize"), ImpactEndSize);
    stream->setAttribute(CString("ImpactForce"), ImpactForce);
    stream->setAttribute(CString("Damage"), Damage);
    stream->setAttribute(CString("RenderPriorityGroup"), RenderPriorityGroup);
    element.addChildElement(stream);
    WriteMaterial(element, "ProjectileMaterial", ProjectileMaterial.Get(), full);
    WriteMaterial(element, "ProjectileImpactMaterial", ImpactMaterial.Get(), full);
    CXmlUtil::WriteXML3DVector(element, RenderOffset, true, CString("RenderOffset"));
    auto* sound = new CXmlElement(CString("ImpactSFX"));
    sound->setAttribute(CString("resource"), RelativePath(ImpactSound.Get()));
    element.addChildElement(sound);
    CXmlUtil::WriteXML3DVector(element, BillboardFacing, true, CString("BillboardFacing"));
}

// [SECTION] Activation

CSceneGraph* CObjectComponent_ProjectileStreamWeapon::GetSceneGraph() const
{
    // Goes by the world of the weapon's own object, while Update asks the wielder's world for
    // physics.
    CWorld* world = GetOwner() ? GetOwner()->GetWorld() : nullptr;
    return world ? CGameFramework::SceneGraphManager.GetSceneGraph(world) : nullptr;
}

void CObjectComponent_ProjectileStreamWeapon::OnActivate()
{
    CObjectComponent_ProjectileWeapon::OnActivate();
    CGraphicsObject_PrimitiveList* list = PrimitiveList.Get();
    if (!list || !GetOwner() || !GetOwner()->GetWorld())
        return;
    if (CSceneGraph* graph = GetSceneGraph())
    {
        // Elements hold world positions, so the list's position acts as an offset on everything
        // drawn.
        list->Position = RenderOffset;
        // A list already in a graph needs its transform brought up to date there, since only its
        // field was changed.
        if (list->GetSceneGraph())
            list->GetSceneGraph()->UpdateTransform(*list);
        // Set before the list is added, so it enters the graph under its proper group.
        if (!RenderPriorityGroup.empty())
            list->SetPriorityGroup(CIndexedString(RenderPriorityGroup, CIndexedString::NoNumber));
        graph->AddGraphicsObject(*list);
    }
    // Looked up only here: a material assigned later has no effect on the flip-book until the next
    // activation. With an ordinary texture the cast gives null and impacts use PlainUVs.
    if (CResourceObject_Material* material = ImpactMaterial.Get())
        ImpactFlipbook = dynamic_cast<CResourceObject_FlipbookTextureInstance*>(material->GetTexture(0, 0));
}

void CObjectComponent_ProjectileStreamWeapon::OnDeactivate()
{
    // Only the drawing is taken away. Elements is left alone, so shots in flight are still in it
    // if the weapon is activated again.
    if (CGraphicsObject_PrimitiveList* list = PrimitiveList.Get())
        if (CSceneGraph* graph = list->GetSceneGraph())
            graph->RemoveGraphicsObject(*list);
    CObjectComponent_ProjectileWeapon::OnDeactivate();
}

// [SECTION] Firing

void CObjectComponent_ProjectileStreamWeapon::AddProjectile(const CProjectileData& element)
{
    // Slots are reused in place, so the order in the vector says nothing about age.
    for (CProjectileData& slot : Elements)
        if (slot.State == CProjectileData::Free)
        {
            slot = element;
            return;
        }
    // Grows by half, at least one: room for 1, 2, 3, 4, 6, 9 elements and so on. This can move the
    // whole vector before the copy is made, so the argument must not refer to an entry of
    // Elements, and references held by callers are no longer valid afterwards.
    if (Elements.size() == Elements.capacity())
        Elements.reserve(Elements.size() + std::max<size_t>(1, Elements.size() / 2));
    Elements.push_back(element);
}

CWorldObjectBase* CObjectComponent_ProjectileStreamWeapon::FireProjectile()
{
    CWeakPointer<CObjectComponentBase> self(this);
    // The cost is taken only while it is below the health left. With 5 health a cost of 5 is not
    // charged, and the shot still goes off.
    if (CObjectComponent_Health* health = OwnerHealth.Get())
        if (HealthCost > 0.0f && HealthCost < health->GetHealth())
        {
            health->TakeDamage(HealthCost);
            if (!self.Get())
                return nullptr;
        }
    bool fired = false;
    for (size_t i = 0; i < Barrels.size(); ++i)
    {
        if (!Barrels[i].Active)
            continue;
        C3DVector position, heading;
        GetProjectileLaunchPositionAndHeading(position, heading, static_cast<int32_t>(i));
        const C3DVector wielderVelocity = GetBaseVelocity();
        // The part of the wielder's velocity that points along the heading. Only a forward part
        // counts: with a muzzle velocity of 1000, running forward at 200 gives 1200, while running
        // backward or sideways gives 1000. It is zero unless UseRelativeVelocity is set, as
        // GetBaseVelocity then returns no velocity.
        const float along = wielderVelocity.X * heading.X + wielderVelocity.Y * heading.Y + wielderVelocity.Z * heading.Z;
        CProjectileData element;
        element.Position = position;
        element.Velocity = heading * (MuzzleVelocity + std::max(0.0f, along));
        element.Time = Lifetime;
        element.Size = Size;
        element.State = CProjectileData::Flying;
        AddProjectile(element);
        // PullTrigger measures FireInterval from here. With no active barrel it stays unchanged,
        // and no round is used either.
        LastFireTime = GetWielderWorldTime();
        fired = true;
        if (CWorldObjectBase* owner = GetOwner())
        {
            static const CManagedPropertyMap<CIndexedString> noProperties;
            // Played once for each active barrel.
            PlaySample(FireSound.Get(), 100, 100, noProperties, *owner, owner->GetPosition(), false);
            if (!self.Get())
                return nullptr;
        }
        MuzzleFlashTimer = MuzzleFlashDuration;
    }
    // One round for the whole volley: three active barrels launch three elements and use one
    // round.
    if (fired)
        AddAmmo(-1);
    return nullptr;
}

// [SECTION] Update: movement, hits and drawing

bool CObjectComponent_ProjectileStreamWeapon::ApplyHit(CWorldObjectBase& object, const C3DVector& from,
                                                       const C3DVector& velocity)
{
    CWeakPointer<CObjectComponentBase> self(this);
    // Taking the hit may destroy the struck object, so from there on it is reached only through
    // this pointer.
    CWeakPointer<CWorldObjectBase> victim(&object);
    CObjectComponent_Health* health = object.GetHealthComponent();
    // Noted before the damage, because the sound below needs it when the health component may be
    // gone.
    const bool hadHealth = health != nullptr;
    // Immune objects and those without health get neither damage nor push, but the impact sound
    // still plays.
    if (!IsImmune(object, ImmuneFactions) && health)
    {
        // Copied now, since the health component may not outlive TakeHit.
        const C3DVector scale = health->ImpactForceScale;
        health->TakeHit(Damage, from, GetOwner());
        if (!self.Get())
            return false;
        // Only biped physics is pushed; the component is fetched after the damage so that a
        // destroyed victim gives null.
        auto* biped = victim.Get() ? dynamic_cast<CObjectComponent_BipedPhysics*>(victim.Get()->GetPhysicsComponent())
                                   : nullptr;
        if (biped && ImpactForce > 0.001f)
        {
            const float length2 = velocity.GetMagnitudeSquared();
            // The push depends on the direction of flight and not on the speed. Velocity (300,
            // 400, 0) gives (0.6, 0.8, 0); with a scale of 1 on each axis and an ImpactForce of
            // 100 the push is (60, 80, 0). A velocity near zero gives no push instead of a
            // division by zero.
            const C3DVector n = length2 < 1e-8f ? C3DVector() : velocity * (1.0f / std::sqrt(length2));
            biped->ApplyInstanateousForce(C3DVector(n.X * scale.X, n.Y * scale.Y, n.Z * scale.Z) * ImpactForce);
        }
    }
    CWorldObjectBase* hit = victim.Get();
    CWorldObjectBase* owner = GetOwner();
    // True means that the weapon still exists, not that a sound played or damage was done.
    if (!ImpactSound || !ImpactSound->GetRootNode() || !hit || !owner)
        return true;
    CManagedPropertyMap<CIndexedString> properties;
    // Without a physics material the map stays empty.
    if (CObjectComponent_Physics* physics = hit->GetPhysicsComponent())
        if (CResourceObject_PhysicsMaterial* material = physics->GetPhysicsMaterial())
        {
            const CProperty_String type(material->MaterialType.GetString());
            properties.SetProperty(CIndexedString(CString("ImpactMaterial"), CIndexedString::NoNumber), &type);
        }
    PlaySample(ImpactSound.Get(), hadHealth ? 1 : 0, 100, properties, *owner, owner->GetPosition(), true);
    return self.Get() != nullptr;
}

void CObjectComponent_ProjectileStreamWeapon::Update(float dt)
{
    CWeakPointer<CObjectComponentBase> self(this);
    // Firing happens in here, so a new element already moves in the frame it was fired.
    CObjectComponent_ProjectileWeapon::Update(dt);
    if (!self.Get())
        return;
    CGraphicsObject_PrimitiveList* list = PrimitiveList.Get();
    // Emptied before the early return below, so the last frame's primitives do not linger in the
    // list.
    if (list)
        list->ClearAllBuffers();
    // A weapon nobody wields takes its own object as the wielder. PullTrigger needs a wielder in a
    // world, so such a weapon can fire from the next update on.
    if (!Wielder.Get())
        Wielder = GetOwner();
    CWorldObjectBase* wielder = Wielder.Get();
    // A zero test with a small tolerance; the direction itself is not used.
    const bool quads = std::fabs(BillboardFacing.X) + std::fabs(BillboardFacing.Y) + std::fabs(BillboardFacing.Z) >= 3e-08f;
    const ERenderStateBlendFactor colourMode =
        ImpactMaterial ? ImpactMaterial->GetAlphaBlendSrcFactor(0) : RSBLEND_SrcAlpha;
    CPhysicsWorldBase* physicsWorld = PhysicsWorldOf(wielder ? wielder->GetWorld() : nullptr);
    // Without a physics world the elements neither move nor age.
    if (!physicsWorld)
        return;
    // A lifetime of 0 or less has no growth rate to speak of: the size stays.
    const float growth = EndSize > -0.01f && Lifetime > 0.0f ? (EndSize - Size) / Lifetime * dt : 0.0f;

    // Flying and impact primitives are kept apart because each kind has its own material. An
    // element draws at most once a frame, so Elements.size() is room enough unless a hit adds
    // more.
    std::vector<CPointSpritePrimitive> flyingSprites, impactSprites;
    std::vector<CQuadPrimitive> flyingQuads, impactQuads;
    if (quads)
    {
        flyingQuads.reserve(Elements.size());
        impactQuads.reserve(Elements.size());
    }
    else
    {
        flyingSprites.reserve(Elements.size());
        impactSprites.reserve(Elements.size());
    }
    // Point sprites take no texture coordinates, so uv matters only for quads.
    auto draw = [&](const C3DVector& c, float s, const CColor& colour, bool impact, const C2DVector (&uv)[4]) {
        if (quads)
            (impact ? impactQuads : flyingQuads).push_back(FlatQuad(c, s, colour, uv));
        else
            (impact ? impactSprites : flyingSprites).push_back(CPointSpritePrimitive(c, s, colour));
    };

    // By index: a hit calls out (damage, sounds), and a derived weapon may add elements meanwhile.
    for (size_t i = 0; i < Elements.size(); ++i)
    {
        if (Elements[i].State == CProjectileData::Flying)
        {
            // This reference is good only until ApplyHit, which may let Elements grow and move.
            CProjectileData& element = Elements[i];
            const C3DVector from = element.Position;
            C3DVector q = from + element.Velocity * dt;
            element.Time -= dt;
            // With Size 20, EndSize 50 and Lifetime 3 the size rises by 10 a second, and the swept
            // box below grows with it.
            element.Size += growth;
            CPhysicsRay_SweptBox ray(from, q, C3DVector(element.Size, element.Size, element.Size), 1);
            CRayCastResult result;
            result.HitTime = 1.0f;
            const bool hit = physicsWorld->RayCast(ray, result);
            CObjectComponent_Physics* hitComponent =
                hit && result.HitElement ? result.HitElement->GetOwnerComponent() : nullptr;
            // An element without an owning object, the wielder and the weapon's own object do not
            // stop the projectile: it takes its full step, undrawn for that frame.
            CWorldObjectBase* object = hitComponent ? hitComponent->GetOwner() : nullptr;
            if (!hit)
            {
                element.Position = q;
                draw(q, 1.5f * element.Size, CColor(1, 1, 1, 1), false, PlainUVs);
            }
            else if (!object || object == wielder || object == GetOwner())
                element.Position = q;
            else
            {
                // HitTime is the share of this frame's step: at speed 1000, with dt 0.02 and
                // HitTime 0.25, the element stops after 5 of its 20 units.
                q = from + element.Velocity * (result.HitTime * dt);
                // The change to an impact is complete before ApplyHit calls out, so code run by
                // the hit no longer finds this element flying.
                element.State = CProjectileData::Impact;
                element.Time = ImpactLifetime;
                element.Position = q;
                // Copied, because ApplyHit takes it by reference and the element may move in
                // memory meanwhile.
                const C3DVector velocity = element.Velocity;
                if (!ApplyHit(*object, from, velocity))
                    return;
                // The physics world may have gone with what the hit set off.
                physicsWorld = PhysicsWorldOf(Wielder.Get() ? Wielder.Get()->GetWorld() : nullptr);
                // The index is tested again, as the hit may have changed Elements.
                if (!physicsWorld || i >= Elements.size())
                    return;
            }
        }
        // Not an else: an element that struck something above is drawn as an impact in the same
        // frame.
        if (Elements[i].State == CProjectileData::Impact)
        {
            CProjectileData& element = Elements[i];
            // Runs from 1 at the start of the impact to 0 at its end. With ImpactLifetime 0.5 and
            // 0.2 left it is 0.4, so a size going from 50 to 100 stands at 80.
            const float f = ImpactLifetime != 0.0f ? element.Time / ImpactLifetime : 0.0f;
            element.Time -= dt;
            const float drawn = ImpactSize + (ImpactEndSize - ImpactSize) * std::min(1.0f, std::max(0.0f, 1.0f - f));
            // The fade goes where the blend mode looks for it: into the colour for a source-colour
            // factor, into alpha for source alpha. Other factors get zero in all four channels.
            CColor colour(0, 0, 0, 0);
            if (colourMode == RSBLEND_SrcColor)
                colour = CColor(f, f, f, 1);
            else if (colourMode == RSBLEND_SrcAlpha)
                colour = CColor(1, 1, 1, f);
            C2DVector uv[4] = {PlainUVs[0], PlainUVs[1], PlainUVs[2], PlainUVs[3]};
            if (CResourceObject_FlipbookTextureInstance* flipbook = ImpactFlipbook.Get())
            {
                // All impacts share this one flip-book, so each sets its own progress and reads
                // the frame at once, before the next impact overwrites it.
                flipbook->SetPercentComplete(1.0f - f);
                if (CResourceObject_FlipbookTexture* pages = flipbook->GetFlipbook())
                {
                    // A negative frame would turn into a huge number when made unsigned.
                    const unsigned int frame = static_cast<unsigned int>(std::max(0, flipbook->Frame));
                    const C2DVector p = pages->GetFrameUVPos(frame);
                    const C2DVector d = pages->GetFrameUVSize(frame);
                    uv[0] = p;
                    uv[1] = C2DVector(p.X + d.X, p.Y);
                    uv[2] = C2DVector(p.X + d.X, p.Y + d.Y);
                    uv[3] = C2DVector(p.X, p.Y + d.Y);
                }
            }
            draw(element.Position, drawn, colour, true, uv);
        }
        // Holds for flying elements too: one that outlives its lifetime vanishes without an
        // impact. The slot stays in the vector for AddProjectile, so indices do not shift during
        // the loop.
        if (Elements[i].Time < 0.0f)
            Elements[i].State = CProjectileData::Free;
    }

    bool shown = false;
    if (list && MuzzleFlashMaterial && MuzzleFlashTimer > 0.0f)
        for (size_t i = 0; i < Barrels.size(); ++i)
        {
            if (!Barrels[i].Active)
                continue;
            // The base update has already counted the timer down for this frame. From start size
            // 30 to end size 10 over 0.2 seconds, 0.05 left gives t = 0.25 and size 15.
            const float t = MuzzleFlashDuration > 0.0f
                                ? std::min(1.0f, std::max(0.0f, MuzzleFlashTimer / MuzzleFlashDuration))
                                : 0.0f;
            const float size = MuzzleFlashEndSize + (MuzzleFlashStartSize - MuzzleFlashEndSize) * t;
            C3DVector position, heading;
            // Worked out each frame, so the flash follows a moving barrel.
            GetProjectileLaunchPositionAndHeading(position, heading, static_cast<int32_t>(i));
            if (quads)
                list->AddQuadPrimitive(FlatQuad(position, size, CColor(1, 1, 1, 1), PlainUVs), *MuzzleFlashMaterial);
            else
                list->AddPointSpritePrimitive(CPointSpritePrimitive(position, size, CColor(1, 1, 1, 1)),
                                              *MuzzleFlashMaterial);
            shown = true;
        }
    if (!list)
        return;
    // A batch whose material is not set is skipped.
    if (!flyingSprites.empty() && ProjectileMaterial)
    {
        list->AddPointSpritePrimitives(flyingSprites, *ProjectileMaterial);
        shown = true;
    }
    if (!impactSprites.empty() && ImpactMaterial)
    {
        list->AddPointSpritePrimitives(impactSprites, *ImpactMaterial);
        shown = true;
    }
    if (!flyingQuads.empty() && ProjectileMaterial)
    {
        list->AddQuadPrimitives(flyingQuads, *ProjectileMaterial);
        shown = true;
    }
    if (!impactQuads.empty() && ImpactMaterial)
    {
        list->AddQuadPrimitives(impactQuads, *ImpactMaterial);
        shown = true;
    }
    // A frame that put nothing into the list hides it.
    list->Visible = shown;
}
