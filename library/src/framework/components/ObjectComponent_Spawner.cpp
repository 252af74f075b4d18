/*
 * Creates copies of template objects in the owner's world, at intervals and within the limits of a
 * pool that may be shared with other spawners. OnActivate settles which pool is used and whether
 * the spawner starts armed; Update then reclaims distant objects, checks the limits and the timer,
 * and calls SpawnObject. That method picks a template, finds a free place, adds the copy and
 * records it in the pool, whose counts steer the next update. Adding or removing objects can run
 * scripts that replace the pool or remove the spawner, so weak pointers and a pool generation
 * number are used to notice this. Script functions query, reset and exchange pools.
 */
#include "framework/components/ObjectComponent_Spawner.h"

#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_WorldManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/components/ObjectComponent_Persistant.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_SplineFollower.h"
#include "framework/components/ObjectComponent_SpawnerPool.h"
#include "framework/core/EnumText.h"
#include "framework/core/Message_Activate.h"
#include "framework/core/Message_Deactivate.h"
#include "framework/core/Script.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/Particles/ParticleUtil.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/RandomFraction.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/PhysicsWorldBase.h"
#include "framework/physics/RayCastResult.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_Spawner, &Class_CObjectComponentBase)

namespace
{
const char* const SourceFile = "ObjectComponent_Spawner.cpp";
const float TwoPi = 6.28318530717958647692f;
// The half size of an object whose size is not known.
const float DefaultHalfSize = 50.0f;

const CString SpawnerModeNames[CEnumClass_ESpawnerMode::NumValues] = {"Always", "NearPlayer"};
// Indexed by EPositioning in both directions: reading casts the matching index to the enum and
// writing looks the name up by value. The order must therefore follow the enum.
const CString PositioningNames[] = {"None", "Random", "OnRadius"};

bool SameText(const CString& a, const char* b)
{
    const CString other(b);
    return a.length() == other.length() && a.compare(other, true) == 0;
}

C3DVector Forward(float yaw)
{
    return CEulerRotation(yaw, 0.0f, 0.0f).ForwardVector();
}

// Null without a world or a physics system. The callers take that as nothing being in the way.
CPhysicsWorldBase* PhysicsWorldOf(const CWorld* world)
{
    auto* physics =
        CGameFramework::StaticGetGameComponent<CGameComponent_PhysicsSystem>(Class_CGameComponent_PhysicsSystem);
    return world && physics ? physics->GetWorld(*world) : nullptr;
}

// Half the size of the object's physics bounds; (50, 50, 50) without physics.
C3DVector HalfPhysicsSize(const CWorldObjectBase& object)
{
    const CObjectComponent_Physics* physics = object.GetPhysicsComponent();
    return physics ? physics->GetBounds().Size * 0.5f : C3DVector(DefaultHalfSize, DefaultHalfSize, DefaultHalfSize);
}

// Null for an empty path, so an effect element without a resource clears an effect set earlier. A
// resource of another class also ends as null through the cast.
template <class T> T* LoadResource(const CXmlElement& element, const CClass& resourceClass)
{
    const CString& path = element.getStringAttribute("resource", CString::EmptyString);
    if (path.empty())
        return nullptr;
    return dynamic_cast<T*>(CResourceObject::ResourceManager.GetResource(CFile(path), resourceClass, false));
}

CXmlElement* AddChild(CXmlElement& parent, const char* tag)
{
    auto* child = new CXmlElement(CString(tag));
    parent.addChildElement(child);
    return child;
}

// Finds the pool through the pool component of the object passed by the script. A missing object
// or component gives null, which the script functions answer with no result or no action.
CSpawnerPool* PoolArgument(CScript* script, int index)
{
    CWorldObjectBase* object = script->GetWorldObjectArgument(index, false, nullptr);
    auto* holder = object ? dynamic_cast<CObjectComponent_SpawnerPool*>(
                                object->GetObjectComponent(Class_CObjectComponent_SpawnerPool))
                          : nullptr;
    return holder ? &holder->GetPool() : nullptr;
}

int luaSpawnerGetRemaining(CScript* script)
{
    CSpawnerPool* pool = PoolArgument(script, 0);
    if (!pool)
        return 0;
    // A count of -1 means no limit and is passed on as it is.
    if (pool->Count == -1)
        return script->Push(-1);
    // Objects still alive count as remaining: with a count of 10, 4 spawned and 3 of them alive,
    // the result is 10 - 4 + 3 = 9.
    return script->Push(pool->Count - pool->SpawnedCount + pool->CountSurvivingSpawnedObjects());
}

int luaSpawnerGetActive(CScript* script)
{
    CSpawnerPool* pool = PoolArgument(script, 0);
    return pool ? script->Push(pool->CountSurvivingSpawnedObjects()) : 0;
}

int luaSpawnerReset(CScript* script)
{
    // Only the running total returns to zero. Surviving objects stay listed in the pool and still
    // count toward the active limit, and the numbers in persistence keys start from 0 again.
    if (CSpawnerPool* pool = PoolArgument(script, 0))
        pool->SpawnedCount = 0;
    return 0;
}

int luaSpawnerSetPool(CScript* script)
{
    CWorldObjectBase* spawnerObject = script->GetWorldObjectArgument(0, false, nullptr);
    CWorldObjectBase* poolObject = script->GetWorldObjectArgument(1, false, nullptr);
    if (!spawnerObject || !poolObject)
        return 0;
    auto* holder =
        dynamic_cast<CObjectComponent_SpawnerPool*>(poolObject->GetObjectComponent(Class_CObjectComponent_SpawnerPool));
    auto* spawner =
        dynamic_cast<CObjectComponent_Spawner*>(spawnerObject->GetObjectComponent(Class_CObjectComponent_Spawner));
    // The holder is passed, not just its pool, so that the spawner can tell when the holder has
    // gone.
    if (holder && spawner)
        spawner->SetPool(*holder);
    return 0;
}

// The pair of nulls marks the end of the table and must stay last.
const ScriptFuncInfo SpawnerLuaFuncs[] = {
    {luaSpawnerGetRemaining, "SpawnerGetRemaining"},
    {luaSpawnerGetActive, "SpawnerGetActive"},
    {luaSpawnerReset, "SpawnerReset"},
    {luaSpawnerSetPool, "SpawnerSetPool"},
    {nullptr, nullptr},
};
} // namespace

// [SECTION] Names

IMPLEMENT_ENUM_CLASS_NAMES(ESpawnerMode, SpawnerModeNames)

// [SECTION] Life and pool

CObjectComponent_Spawner::CObjectComponent_Spawner(const CIndexedString& name) : CObjectComponentBase(name) {}

CObjectComponent_Spawner::~CObjectComponent_Spawner()
{
    // Switching to no pool deletes the current one if this spawner owns it and leaves a borrowed
    // one alone.
    UsePool(nullptr, false, nullptr);
}

// The single place where the pool changes, which keeps pointer, ownership, holder and generation
// in step. An owned pool is deleted here unless the same pointer is being set again.
void CObjectComponent_Spawner::UsePool(CSpawnerPool* pool, bool owned, CObjectComponent_SpawnerPool* holder)
{
    if (OwnsPool && Pool != pool)
        delete Pool;
    Pool = pool;
    OwnsPool = owned;
    // Kept apart from the weak holder pointer: once the holder is gone that pointer is empty, and
    // this flag alone tells a lost shared pool from one that never had a holder.
    PoolIsShared = holder != nullptr;
    PoolHolder = holder;
    // Lets SpawnObject see that the pool was exchanged while it was adding an object, even if the
    // new pool has the same address.
    ++PoolGeneration;
}

void CObjectComponent_Spawner::SetPool(CSpawnerPool* pool)
{
    // The caller keeps ownership, and with no holder to watch, the pool must stay alive for as
    // long as it is set here.
    UsePool(pool, false, nullptr);
}

void CObjectComponent_Spawner::SetPool(CObjectComponent_SpawnerPool& holder)
{
    UsePool(&holder.GetPool(), false, &holder);
}

CSpawnerPool* CObjectComponent_Spawner::GetPool() const
{
    // A shared pool is reached through a raw pointer, so it is withheld once its holder is gone.
    // Callers therefore ask here instead of reading the member, and must cope with null.
    return PoolIsShared && !PoolHolder.Get() ? nullptr : Pool;
}

int CObjectComponent_Spawner::CountSurvivingSpawnedObjects() const
{
    const CSpawnerPool* pool = GetPool();
    return pool ? pool->CountSurvivingSpawnedObjects() : 0;
}

void CObjectComponent_Spawner::OnActivate()
{
    CWorldObjectBase* owner = GetOwner();
    // The slots are probed once per activation, with the default size because no template has been
    // chosen yet. SpawnObject tests the chosen slot again with the real size, so something that
    // moves in later still prevents a spawn.
    BlockedSlots.assign(RadiusSlots, false);
    if (Positioning == Positioning_OnRadius && owner)
        for (unsigned int i = 0; i < RadiusSlots; ++i)
        {
            const C3DVector point = owner->GetPosition() + Forward(i * TwoPi / RadiusSlots) * Radius;
            BlockedSlots[i] = !FreeToSpawn(point, C3DVector(DefaultHalfSize, DefaultHalfSize, DefaultHalfSize));
        }

    // A named game property can supply the pool, letting several spawners share one. If the
    // property is absent it is created as an empty reference, and an empty reference leaves the
    // present pool in place. A referenced object without a pool component drops the present pool,
    // so that the block below makes a private one.
    if (!PoolPropertyName.empty() && CGameFramework::Game)
    {
        CPropertyTree& properties = CGameFramework::Game->GetGameProperties();
        CProperty* property = properties.GetProperty(PoolPropertyName, PropertyType_Object);
        if (!property)
            property = properties.SetProperty(PoolPropertyName, CProperty_ObjectReference());
        auto* reference = dynamic_cast<CProperty_ObjectReference*>(property);
        RQWarning(reference != nullptr, "SpawnerPoolProperty", SourceFile, __LINE__, "Assert!");
        if (auto* object = reference ? dynamic_cast<CWorldObjectBase*>(reference->GetObject()) : nullptr)
        {
            auto* holder =
                dynamic_cast<CObjectComponent_SpawnerPool*>(object->GetObjectComponent(Class_CObjectComponent_SpawnerPool));
            if (holder)
                SetPool(*holder);
            else
                UsePool(nullptr, false, nullptr);
        }
    }

    // Reached without a pool, the spawner makes its own from its settings. With a shared pool,
    // that pool's items and limits apply and the count and templates set on this component go
    // unused. The templates are copied, so what is spawned later does not alter the list written
    // to XML.
    if (!GetPool())
    {
        auto* own = new CSpawnerPool;
        own->Items = Templates;
        own->Count = Count;
        own->MaxActiveCount = MaxActiveCount;
        UsePool(own, true, nullptr);
    }

    // The chance is a percentage drawn once per activation, not once per spawn: 25 arms about one
    // activation in four, and 0 arms none.
    if (Active && Chance > RandomFraction() * 100.0f)
    {
        Armed = true;
        // A timer already past the interval makes the first spawn due on the next update instead
        // of one interval later.
        SpawnTimer = Interval + 1.0f;
    }
}

// [SECTION] Update

bool CObjectComponent_Spawner::HandleMessage(const CMessageBase& message)
{
    // The message arms the spawner whatever its active flag and chance say, and makes a spawn due
    // at once.
    if (message.GetClass().IsA(Class_CMessage_Activate))
    {
        Armed = true;
        SpawnTimer = Interval + 1.0f;
        return true;
    }
    // Only spawning stops; distant objects are still reclaimed, since Update does that before it
    // looks at the armed flag.
    if (message.GetClass().IsA(Class_CMessage_Deactivate))
    {
        Armed = false;
        return true;
    }
    return false;
}

CWorldObjectBase* CObjectComponent_Spawner::LocalPlayerObject()
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CPlayer* player = players ? players->GetPlayer(0) : nullptr;
    return player ? player->GetWorldObject() : nullptr;
}

void CObjectComponent_Spawner::Update(float dt)
{
    if (IsNetworkClient())
        return;
    // Reclaiming may remove this spawner's own owner, and the spawner with it.
    const CWeakPointer<CObjectComponent_Spawner> self(this);
    DoReclaim();
    if (!self.Get())
        return;
    CSpawnerPool* pool = GetPool();
    if (!Armed || !pool)
        return;
    // A negative limit means none, here and in the next test. The first bounds the total ever
    // spawned, the second the number alive at once. Both come before the timer, so waiting time
    // does not build up while a limit holds.
    if (pool->Count >= 0 && pool->SpawnedCount >= pool->Count)
        return;
    if (pool->MaxActiveCount >= 0 && pool->CountSurvivingSpawnedObjects() >= pool->MaxActiveCount)
        return;
    // The update that fills the timer does not spawn yet. With an interval of 1 and steps of 0.25,
    // four updates bring it from 0 to 1 and the fifth spawns.
    if (SpawnTimer < Interval)
    {
        SpawnTimer += dt;
        return;
    }
    // The distance is tested only when the timer is due, against squared values to save a root. A
    // player out of range, or a spawn that fails, still uses up the turn, and the next try comes
    // an interval later.
    if (Mode == SpawnerMode_NearPlayer)
    {
        CWorldObjectBase* player = LocalPlayerObject();
        CWorldObjectBase* owner = GetOwner();
        if (player && owner &&
            SpawnProximity * SpawnProximity > (player->GetPosition() - owner->GetPosition()).GetMagnitudeSquared())
            SpawnObject();
    }
    else
        SpawnObject();
    SpawnTimer = 0.0f;
}

// Applies only in the near-player mode and only with a player object. It goes through the whole
// pool, so with a shared pool it also removes objects made by other spawners, judged by this
// spawner's distance.
void CObjectComponent_Spawner::DoReclaim()
{
    CSpawnerPool* pool = GetPool();
    CWorldObjectBase* player = Mode == SpawnerMode_NearPlayer ? LocalPlayerObject() : nullptr;
    if (!pool || !player)
        return;
    // Gathered first: removing an object tells listeners and scripts, which may change the pool.
    std::vector<CWeakPointer<CWorldObjectBase> > far;
    // Compared squared: a limit of 200 gives 40000, so an object 250 away, at 62500, is removed,
    // while one exactly 200 away stays.
    const float limit = ReclaimProximity * ReclaimProximity;
    for (const CSpawnerPool::CSpawnerItem& item : pool->Items)
        for (const CWeakPointer<CWorldObjectBase>& object : item.SpawnedObjects)
            if (object.Get() && object->GetWorld() &&
                limit < (player->GetPosition() - object->GetPosition()).GetMagnitudeSquared())
                far.push_back(object);
    // Each pointer is checked again because one removal may take other objects with it. The loop
    // uses locals only, as this spawner may be deleted along the way.
    for (const CWeakPointer<CWorldObjectBase>& object : far)
        if (object.Get())
            if (CWorld* world = object->GetWorld())
                world->RemoveObject(*object.Get(), true, false);
}

// [SECTION] Spawning

bool CObjectComponent_Spawner::FreeToSpawn(const C3DVector& position, const C3DVector& halfExtents) const
{
    CWorldObjectBase* owner = GetOwner();
    CPhysicsWorldBase* physics = owner ? PhysicsWorldOf(owner->GetWorld()) : nullptr;
    if (!physics)
        return true;
    // The box is swept from the owner to the place, so an obstacle between the two blocks the
    // spawn just as one at the place itself does.
    CPhysicsRay_SweptBox ray(owner->GetPosition(), position, halfExtents, CPhysicsRayBase::Flag_BlockingElements);
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    const unsigned int marker = pad.GetMarker();
    bool free = true;
    {
        // The results draw on the scratch pad, so their scope has to close before the marker is
        // popped.
        CSpatialSearchResults<CPhysicsElementBase> hits(pad);
        physics->RayCast(ray, hits);
        for (const CSpatialSearchResult<CPhysicsElementBase>& hit : hits.Results)
        {
            CObjectComponent_Physics* component = hit.Element ? hit.Element->GetOwnerComponent() : nullptr;
            // The owner's own body is ignored, since the sweep starts inside it. Elements without
            // a component do not block either.
            if (component && component->GetOwner() != owner)
            {
                free = false;
                break;
            }
        }
    }
    pad.PopFromMarker(marker);
    return free;
}

// Makes one attempt. False means that no object was added; true means that the copy was handed to
// the world, even if scripts removed it or the spawner straight afterwards. Everything that can
// refuse the spawn is checked before the world is changed.
bool CObjectComponent_Spawner::SpawnObject()
{
    CWorldObjectBase* owner = GetOwner();
    CWorld* world = owner ? owner->GetWorld() : nullptr;
    CSpawnerPool* pool = GetPool();
    if (!world || !pool)
        return false;
    CSpawnerPool::CSpawnerItem* item = pool->ChooseItemToSpawn();
    if (!item)
        return false;
    const auto* source = dynamic_cast<const CWorldObjectBase*>(item->Template->TemplateObject.Get());

    CString key;
    if (Persistant)
    {
        const CString name = !Tag.empty() ? Tag : source ? source->GetName().GetString() : CString();
        // The key joins world file, name and running number: a world file "a.xml", the tag "crate"
        // and 3 spawned so far give "a.xml.crate_3". A tag takes precedence over the template's
        // name.
        key = world->GetFileSource().GetFileName() + "." + name + "_" + CString::Printf("%d", pool->SpawnedCount);
        if (!MaySpawnPersistant(key))
            return false;
    }
    if (!source)
        return false;

    // The offset is added along the world's axes and does not turn with the owner.
    C3DVector point = owner->GetPosition() + Offset;
    if (Positioning == Positioning_Random)
    {
        const float yaw = RandomFraction() * TwoPi;
        // The distance, not the area, is drawn evenly, so places crowd toward the centre: about
        // half fall within half the radius, which is a quarter of the disc.
        const float distance = Radius * RandomFraction();
        point += Forward(yaw) * distance;
    }
    else if (Positioning == Positioning_OnRadius)
    {
        const unsigned int n = static_cast<unsigned int>(BlockedSlots.size());
        if (n == 0)
            return false;
        // n + 1 outcomes, the last standing for slot 0.
        const unsigned int start = (static_cast<unsigned int>(RandomInteger()) % (n + 1)) % n;
        // The value n stands for no slot found. The search takes the first free slot from the
        // start onward and wraps round: with n = 8, start 6 and slots 6 and 7 blocked, it settles
        // on (6 + 2) % 8 = 0.
        unsigned int slot = n;
        for (unsigned int k = 0; k < n && slot == n; ++k)
            if (!BlockedSlots[(start + k) % n])
                slot = (start + k) % n;
        if (slot == n)
            return false;
        point += Forward(slot * TwoPi / n) * Radius;
    }

    // Measured on the template, because the copy is made only after the place has passed its test.
    const C3DVector halfSize = HalfPhysicsSize(*source);
    if (Positioning != Positioning_None)
    {
        if (!FreeToSpawn(point, halfSize))
            return false;
    }
    else
    {
        // The drop test uses a cube built from the X extent alone, so an object longer in Y or Z
        // is tested by its X size.
        const float half = source->GetPhysicsComponent() ? halfSize.X : DefaultHalfSize;
        // The share of the sweep covered before a hit; 1 stands for an unobstructed path and also
        // for a world without physics.
        float fraction = 1.0f;
        if (CPhysicsWorldBase* physics = PhysicsWorldOf(world))
        {
            CPhysicsRay_SweptBox ray(point + C3DVector(0.0f, 0.0f, TestHeightOffset), point, C3DVector(half, half, half),
                                     CPhysicsRayBase::Flag_BlockingElements);
            CRayCastResult hit;
            if (physics->RayCast(ray, hit))
                fraction = hit.HitTime;
        }
        // A hit right at the start means the box is blocked at the test height already, so there
        // is no room to come down.
        if (fraction < 0.001f)
            return false;
        // With a test height of 100, a half size of 20 and a hit at 0.75, the box stopped 25 above
        // the point, and the object is raised by 20 + 25 = 45. Without a hit it is raised by the
        // half size alone.
        point.Z += half + (1.0f - fraction) * TestHeightOffset;
    }

    CObjectBase* duplicate = source->Duplicate();
    auto* copy = dynamic_cast<CWorldObjectBase*>(duplicate);
    if (!copy)
    {
        // A duplicate of another kind has not been given to anyone, so it is deleted here.
        delete duplicate;
        return false;
    }
    copy->SetTransient(true);
    if (Persistant)
        MakePersistant(*copy, key);
    // Placed before it is added, so that scripts run by the adding find the object in position.
    copy->SetPosition(point);
    copy->SetRotation(owner->GetRotation());

    // Adding objects runs scripts, which may replace the pool or remove the spawner.
    const CWeakPointer<CObjectComponent_Spawner> self(this);
    const unsigned int generation = PoolGeneration;
    // An index is kept instead of the item pointer, which would dangle if the item list were
    // reallocated meanwhile.
    const size_t itemIndex = static_cast<size_t>(item - pool->Items.data());
    const CWeakPointer<CWorldObjectBase> spawned(copy);
    world->AddObject(*copy, true);

    if (SpawnEffect && self.Get())
        if (CWorldObjectBase* effect = CParticleUtil::CreateParticleSystemWorldObject(*SpawnEffect))
        {
            world->AddObject(*effect, true);
            effect->SetPosition(point);
        }
    // The copy has been added, so the attempt counts as a success, but nothing below can run
    // without the spawner.
    if (!self.Get())
        return true;
    if (CAudioSamplerPlaybackNode* root = AudioEffect ? AudioEffect->GetRootNode() : nullptr)
    {
        static const CManagedPropertyMap<CIndexedString> noProperties;
        CAudioSamplePlaybackData playback;
        // Processing the node graph fills in the sample, priority and pitch for this one playback.
        // The sound comes from the owner's position, not from the spawned object's.
        root->Process(playback, 1, 128, noProperties);
        if (auto* audio =
                CGameFramework::StaticGetGameComponent<CGameComponent_AudioSystem>(Class_CGameComponent_AudioSystem))
            audio->PlaySound(playback.AudioData.Get(), owner->GetPosition(), playback.Priority, playback.PitchScale,
                             1.0f, CString());
    }
    if (!spawned.Get())
        return true;
    auto* path = dynamic_cast<CWorldObject_Path*>(PathObject.Get());
    auto* follower = path ? dynamic_cast<CObjectComponent_SplineFollower*>(
                                spawned->GetObjectComponent(Class_CObjectComponent_SplineFollower))
                          : nullptr;
    if (follower)
    {
        follower->SetPathObject(path, false);
        // Shifts each follower by up to 200 either way in X and Z, so that objects sharing a path
        // do not move in single file: a draw of 0.75 gives 300 - 200 = 100.
        const float x = RandomFraction() * 400.0f - 200.0f;
        const float z = RandomFraction() * 400.0f - 200.0f;
        follower->SetPathOffset(C3DVector(x, 0.0f, z));
    }
    // The pool is fetched afresh. If it was exchanged during the adding, the index could mean a
    // different template, so the spawn is then recorded in neither pool; the range test covers an
    // item list that shrank within the same pool.
    CSpawnerPool* current = GetPool();
    if (current && PoolGeneration == generation && itemIndex < current->Items.size())
        current->RecordSpawn(current->Items[itemIndex], *spawned.Get());
    return true;
}

// [SECTION] XML and debug text

void CObjectComponent_Spawner::ReadFromXML(const CXmlElement& element)
{
    // Cleared first so that a second read replaces the templates instead of appending to them. A
    // pool already in use is not touched; the settings reach a private pool only when OnActivate
    // creates one.
    Templates.clear();
    CObjectComponentBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("PathObject"))
            CXmlUtil::ReadObjectReference(*child, PathObject);
        else if (child->hasTagName("ObjectTemplate"))
        {
            const CString& path = child->getStringAttribute("Resource", CString::EmptyString);
            if (path.empty())
                continue;
            CSpawnerPool::CSpawnerItem item;
            item.Template = dynamic_cast<CResourceObject_ObjectTemplate*>(
                CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_ObjectTemplate, false));
            Templates.push_back(item);
        }
        else if (child->hasTagName("Spawning"))
        {
            Mode = CEnumClass_ESpawnerMode::GetEnumFromString(
                child->getStringAttribute("mode", CEnumClass_ESpawnerMode::GetString(Mode)));
            // When absent, these three fall back to fixed values (inactive, one object, one
            // second), while the other attributes of the element keep what the component already
            // has.
            Active = child->getBoolAttribute("active", false);
            Count = child->getIntAttribute("count", 1);
            Interval = child->getFloatAttribute("interval", 1.0f);
            Chance = child->getFloatAttribute("chance", Chance);
            MaxActiveCount = child->getIntAttribute("MaxActiveCount", MaxActiveCount);
            PoolPropertyName = child->getStringAttribute("SpawnerPool", PoolPropertyName);
            SpawnProximity = child->getFloatAttribute("spawn_proximity", SpawnProximity);
            ReclaimProximity = child->getFloatAttribute("reclaim_proximity", ReclaimProximity);
        }
        else if (child->hasTagName("Positioning"))
        {
            // A missing coordinate resets to 0, unlike the radius and test height, which are kept.
            Offset = C3DVector(child->getFloatAttribute("x", 0.0f), child->getFloatAttribute("y", 0.0f),
                               child->getFloatAttribute("z", 0.0f));
            Radius = child->getFloatAttribute("radius", Radius);
            TestHeightOffset = child->getFloatAttribute("test_height_offset", TestHeightOffset);
            const CString& mode = child->getStringAttribute("mode", CString::EmptyString);
            // A missing or unknown mode matches no name and leaves the positioning as it was.
            for (unsigned int i = 0; i < 3; ++i)
                if (SameText(mode, PositioningNames[i].c_str()))
                    Positioning = static_cast<EPositioning>(i);
        }
        else if (child->hasTagName("Persistant"))
        {
            Persistant = child->getBoolAttribute("enable", Persistant);
            Tag = child->getStringAttribute("tag", Tag);
        }
        else if (child->hasTagName("SpawnEffect"))
            SpawnEffect = LoadResource<CResourceObject_ParticleSystem>(*child, Class_CResourceObject_ParticleSystem);
        else if (child->hasTagName("AudioEffect"))
            AudioEffect =
                LoadResource<CResourceObject_AudioSamplePlayer>(*child, Class_CResourceObject_AudioSamplePlayer);
    }
}

// Saves the component's own settings and template list, not the state of the pool: counts so far
// and the items of a shared pool are not written.
void CObjectComponent_Spawner::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    CXmlElement* path = AddChild(element, "PathObject");
    if (PathObject.Get())
        CXmlUtil::WriteObjectReference(*path, PathObject.Get(), false, CString::EmptyString);
    for (const CSpawnerPool::CSpawnerItem& item : Templates)
        AddChild(element, "ObjectTemplate")
            ->setAttribute(CString("resource"), item.Template ? item.Template->GetFileSource() : CFile::NonExistant);
    CXmlElement* spawning = AddChild(element, "Spawning");
    spawning->setAttribute(CString("mode"), CEnumClass_ESpawnerMode::GetString(Mode));
    spawning->setAttribute(CString("active"), Active);
    spawning->setAttribute(CString("count"), static_cast<int>(Count));
    spawning->setAttribute(CString("interval"), Interval);
    spawning->setAttribute(CString("chance"), Chance);
    spawning->setAttribute(CString("MaxActiveCount"), static_cast<int>(MaxActiveCount));
    spawning->setAttribute(CString("SpawnerPool"), PoolPropertyName);
    spawning->setAttribute(CString("spawn_proximity"), SpawnProximity);
    spawning->setAttribute(CString("reclaim_proximity"), ReclaimProximity);
    CXmlElement* positioning = AddChild(element, "Positioning");
    positioning->setAttribute(CString("radius"), Radius);
    positioning->setAttribute(CString("test_height_offset"), TestHeightOffset);
    positioning->setAttribute(CString("x"), Offset.X);
    positioning->setAttribute(CString("y"), Offset.Y);
    positioning->setAttribute(CString("z"), Offset.Z);
    positioning->setAttribute(CString("mode"), PositioningNames[Positioning]);
    CXmlElement* persistant = AddChild(element, "Persistant");
    persistant->setAttribute(CString("enable"), Persistant);
    persistant->setAttribute(CString("tag"), Tag);
    AddChild(element, "SpawnEffect")
        ->setAttribute(CString("resource"), SpawnEffect ? SpawnEffect->GetFileSource() : CFile::NonExistant);
    AddChild(element, "AudioEffect")
        ->setAttribute(CString("resource"), AudioEffect ? AudioEffect->GetFileSource() : CFile::NonExistant);
}

void CObjectComponent_Spawner::GetDebugText(std::vector<CString>& lines) const
{
    CString line("Spawner: ");
    if (Persistant)
        line += CString("Persistent [") + Tag + "], ";
    // Counts the component's own templates, even while a shared pool supplies the items.
    line += CString::Printf(" %d templates, ", static_cast<int>(Templates.size()));
    lines.push_back(line);
}

// [SECTION] Scripts and persistence

void CObjectComponent_Spawner::RegisterScriptFunctions(void*, CScript* script)
{
    if (script)
        script->Register(SpawnerLuaFuncs);
}

bool CObjectComponent_Spawner::MaySpawnPersistant(const CString& tag)
{
    CGameComponent_WorldManager* manager = CGameComponent_WorldManager::Find();
    // Without a world manager there is no record of earlier objects, so the spawn is allowed.
    return !manager || !manager->DoesPersistantObjectExist(tag);
}

void CObjectComponent_Spawner::MakePersistant(CWorldObjectBase& object, const CString& tag)
{
    auto* persistant =
        dynamic_cast<CObjectComponent_Persistant*>(object.GetObjectComponent(Class_CObjectComponent_Persistant));
    // A template may already carry the component, and its copy is then retagged instead of getting
    // a second one.
    if (!persistant)
    {
        persistant = new CObjectComponent_Persistant(Class_CObjectComponent_Persistant.GetUniqueObjectName());
        object.AddObjectComponent(*persistant, true);
    }
    // The tag is set before the manager receives the object, so that it is registered with its
    // final key, the one MaySpawnPersistant asks about.
    persistant->SetTag(tag);
    if (CGameComponent_WorldManager* manager = CGameComponent_WorldManager::Find())
        manager->AddPersistantObject(object);
}
