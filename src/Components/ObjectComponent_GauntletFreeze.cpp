/*
 * Freezes the owner for a countdown that OnActivate starts and Update runs down, then shatters the
 * ice and removes the component. OnActivate and OnDeactivate are a pair: the brain pauses and the
 * health registration taken in the first are given back in the second. The shatter has one path,
 * OnDeath, reached through the health listener or called by Update with a null argument at expiry.
 * IceDrawable is made in CreateDefaultGraphicsObject, refilled by Update from IceChunks and moved
 * by OnOwnerMove, so both of those test it for null.
 */
#include "Components/ObjectComponent_GauntletFreeze.h"

#include "framework/audio/AudioSamplerPlaybackNode.h"
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/Particles/ParticleUtil.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/File.h"
#include "framework/math/Color.h"

#include <cstdlib>

// Counted with the graphic shapes: data sees it as one.
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_GauntletFreeze, &Class_CObjectComponent_GraphicShape,
                              return new CObjectComponent_GauntletFreeze(
                                  Class_CObjectComponent_GraphicShape.GetUniqueObjectName());)

namespace
{
// Chunks grow in only while more than this much of the freeze is left.
const float ChunkSpawnUntil = 9.7f;
// Together with the limit above this gives at most three chunks per activation: one on the first
// short frame, then others a little over 0.1 s apart, until 0.3 s of the 10 have passed.
const float ChunkSpawnInterval = 0.1f;
// Units a chunk's sprite grows by per second.
const float ChunkGrowRate = 100.0f;
// The shatter sound's note and velocity.
const int ShatterNote = 0;
const int ShatterVelocity = 100;

// The remainder runs from 0 to 32766, so the result can be 0 but stays just below 1.
float RandomFraction()
{
    return static_cast<float>(std::rand() % 32767) / 32767.0f;
}

// T and type must name the same class: the static_cast does not check what the manager returns.
template <class T> T* Request(const char* path, const CClass& type)
{
    return static_cast<T*>(CResourceObject::ResourceManager.GetResource(CFile(CString(path)), type, false));
}
} // namespace

CObjectComponent_GauntletFreeze::CObjectComponent_GauntletFreeze(const CIndexedString& name)
    : CObjectComponent_GraphicShape(name),
      ShatterParticles(Request<CResourceObject_ParticleSystem>("~/particles/iceshatter.ptx",
                                                               Class_CResourceObject_ParticleSystem)),
      ShatterSound(Request<CResourceObject_AudioSamplePlayer>("~/audio/shatter.sfx",
                                                              Class_CResourceObject_AudioSamplePlayer))
{
    SetMaterial(
        0, Request<CResourceObject_Material>("~/powerups/materials/iceblock.mat", Class_CResourceObject_Material), 0);
    // The base hands its own bias to every drawable it is given.
    SetTranslucentSortBias(-100.0f);
    // A handful of chunks at most: they spawn only in the first 0.3 s.
    IceChunks.reserve(8);
    Sprites.reserve(8);
}

CObjectComponent_GauntletFreeze::~CObjectComponent_GauntletFreeze() = default;

// The same object goes back to the base and into IceDrawable, so the methods here can reach it by
// its real type.
CGraphicsObjectBase* CObjectComponent_GauntletFreeze::CreateDefaultGraphicsObject(unsigned int)
{
    auto* list = new CGraphicsObject_PrimitiveList(Class_CGraphicsObject_PrimitiveList.GetUniqueObjectName());
    list->SetPriorityGroup(CIndexedString(CString("PRIORITY_GROUP_WORLD_FOREGROUND"), CIndexedString::NoNumber));
    // Refilled every frame by Update, so it keeps what it holds between draws.
    list->ClearAfterRender = false;
    list->CullingEnabled = false;
    // A starting place only; OnOwnerMove overwrites it with one taken from the owner.
    list->Position = C3DVector(0.0f, 5.0f, 5.0f);
    list->TranslucentSortBias = -100.0f;
    IceDrawable = list;
    return list;
}

void CObjectComponent_GauntletFreeze::OnOwnerMove()
{
    const CWorldObjectBase* owner = GetOwner();
    if (!owner || !IceDrawable)
        return;
    // Worked out afresh from the owner's position, so repeated moves do not add up. The field is
    // written directly, hence the scene graph is told afterwards.
    IceDrawable->Position = owner->GetPosition() + C3DVector(0.0f, -10.0f, 0.0f);
    if (CSceneGraph* graph = IceDrawable->GetSceneGraph())
        graph->UpdateTransform(*IceDrawable);
}

void CObjectComponent_GauntletFreeze::OnActivate()
{
    CObjectComponent_GraphicShape::OnActivate();
    // With the spawn timer at zero, the first positive dt takes it below zero and the first chunk
    // appears at once.
    RemainingTime = Duration;
    SpawnTimer = 0.0f;
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    // Walked in place, by index with the count read again; a component pending removal is passed over.
    for (unsigned int i = 0; i < owner->GetNumComponents(); ++i)
    {
        if (auto* brain = static_cast<CObjectComponent_AIBrain*>(
                owner->GetObjectComponent(i, Class_CObjectComponent_AIBrain)))
        {
            // The pause is requested in this component's name; OnDeactivate passes the same
            // pointer to release it.
            if (!brain->IsPendingRemoval())
                brain->RequestPause(this);
        }
        else if (auto* weapon = static_cast<CObjectComponent_ProjectileWeapon*>(
                     owner->GetObjectComponent(i, Class_CObjectComponent_ProjectileWeapon)))
        {
            if (!weapon->IsPendingRemoval())
                weapon->EnableContinuousFire(false);
        }
    }
    // Done once; Update does not clear the velocity again.
    if (CObjectComponent_Physics* physics = owner->GetPhysicsComponent())
        physics->SetVelocity(C3DVector());
    // This registration is what brings OnDeath here if the owner dies before the time is up.
    if (CObjectComponent_Health* health = owner->GetHealthComponent())
        health->RegisterHealthListener(this);
}

void CObjectComponent_GauntletFreeze::OnDeactivate()
{
    // Read before the base call, and the same pointer is used after it to find the brains.
    CWorldObjectBase* owner = GetOwner();
    if (owner)
        if (CObjectComponent_Health* health = owner->GetHealthComponent())
            health->UnregisterHealthListener(this);
    CObjectComponent_GraphicShape::OnDeactivate();
    if (!owner)
        return;
    // In place, as on activation; brains pending removal are released too.
    for (unsigned int i = 0; i < owner->GetNumComponents(); ++i)
        if (auto* brain = static_cast<CObjectComponent_AIBrain*>(
                owner->GetObjectComponent(i, Class_CObjectComponent_AIBrain)))
            brain->ReleasePause(this);
}

void CObjectComponent_GauntletFreeze::Update(float dt)
{
    if (RemainingTime > 0.0f)
    {
        RemainingTime -= dt;
        SpawnTimer -= dt;
        // At or below zero: a freeze whose frames add up to exactly its length would otherwise never end.
        if (RemainingTime <= 0.0f)
        {
            // The shatter plays a sound and adds an object to the world, calls out that may end
            // this component, so it is checked before being removed.
            CWeakPointer<CObjectComponentBase> self(this);
            if (ShatterParticles)
                OnDeath(nullptr);
            if (self.Get() && GetOwner())
                GetOwner()->RemoveObjectComponent(*this, false);
            // The removal may have destroyed this object, so no member is touched afterwards and
            // the base update is skipped.
            return;
        }
        if (SpawnTimer < 0.0f && RemainingTime > ChunkSpawnUntil)
        {
            // X falls in -25 to 25, Y in -5 to 45, size in 10 to 15 and growing time in 0.4 to 0.6
            // s. A chunk of size 12 with 0.5 s to grow ends near 12 + 0.5 * 100 = 62.
            CIceChunk chunk;
            // Drawn in this order so a seeded run repeats.
            chunk.X = RandomFraction() * 50.0f - 25.0f;
            chunk.Y = RandomFraction() * 50.0f - 5.0f;
            chunk.Size = 10.0f + RandomFraction() * 5.0f;
            chunk.GrowTime = 0.4f + RandomFraction() * 0.2f;
            IceChunks.push_back(chunk);
            SpawnTimer = ChunkSpawnInterval;
        }
        // Clearing keeps the capacity, so refilling normally allocates nothing.
        Sprites.clear();
        for (CIceChunk& chunk : IceChunks)
        {
            // Counted down before the test, so the frame in which the time runs out adds no
            // growth. The chunk then keeps its size and is still drawn.
            chunk.GrowTime -= dt;
            if (chunk.GrowTime > 0.0f)
                chunk.Size += dt * ChunkGrowRate;
            Sprites.emplace_back(C3DVector(chunk.X, chunk.Y, chunk.Z), chunk.Size, CColor(1.0f, 1.0f, 1.0f, 1.0f));
        }
        CResourceObject_Material* material = GetMaterial(0, 0);
        if (IceDrawable && material)
        {
            // The list does not empty itself after drawing, so without this each frame's sprites
            // would pile up on the last ones.
            IceDrawable->ClearAllBuffers();
            IceDrawable->AddPointSpritePrimitives(Sprites, *material);
        }
    }
    CObjectComponent_GraphicShape::Update(dt);
}

void CObjectComponent_GauntletFreeze::OnDeath(CObjectComponent_Health*)
{
    CWorldObjectBase* owner = GetOwner();
    // Missing particles cancel the whole shatter, its sound included.
    if (!ShatterParticles || !owner)
        return;
    const C3DVector position = owner->GetPosition();
    CWorld* world = GetWorld();
    // Without its sound the shatter still bursts.
    if (CAudioSamplerPlaybackNode* root = ShatterSound ? ShatterSound->GetRootNode() : nullptr)
    {
        static const CManagedPropertyMap<CIndexedString> noProperties;
        // Filled in by Process; with no AudioData afterwards there is no sample to play and the
        // sound is skipped.
        CAudioSamplePlaybackData data;
        root->Process(data, ShatterNote, ShatterVelocity, noProperties);
        // The world's own game is preferred, with the global one as the fallback.
        CGameFramework* game = world && world->GetGame() ? world->GetGame() : CGameFramework::Game.Get();
        CGameComponent* audio = nullptr;
        if (data.AudioData && game && game->GetGameComponent(&audio, Class_CGameComponent_AudioSystem))
            static_cast<CGameComponent_AudioSystem*>(audio)->PlaySound(
                data.AudioData.Get(), position, static_cast<unsigned>(data.Priority), 1.0f, data.Volume, CString());
    }
    if (!world)
        return;
    if (CWorldObjectBase* burst = CParticleUtil::CreateParticleSystemWorldObject(*ShatterParticles))
    {
        // Placed before it joins the world, so it never appears elsewhere first.
        burst->SetPosition(position);
        world->AddObject(*burst, true);
    }
}
