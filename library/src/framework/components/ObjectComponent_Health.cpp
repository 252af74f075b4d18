/*
 * Keeps an object's health and turns changes of it into damage states, effects and, at zero,
 * death. TakeHit adds the effect and the reaction before it passes the amount to TakeDamage, which
 * Update also calls with a negative amount to regenerate; SetHealth sets the value directly.
 * OnDeath starts a death action, tells the listeners and drops the inventory. The death effect and
 * the owner's deletion wait for OnActionEnd, or happen at once when no death action runs. Calls to
 * outside code may destroy the component, so methods that continue afterwards check a weak pointer
 * to it first.
 */
#include "framework/components/ObjectComponent_Health.h"

// [SECTION] XML
// [SECTION] Damage and healing
// [SECTION] Damage states and effects
// [SECTION] Death and the dropped inventory

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/AI/WorldObjectAction_TakeHit.h"
#include "framework/AI/WorldObjectAction_TakeHitAndDie.h"
#include "framework/audio/AudioSamplerPlaybackNode.h"
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_GraphicShapeBase.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/Particles/ParticleUtil.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/PhysicsWorldBase.h"
#include "framework/math/RandomFraction.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

// The class record is built by the central registration unit.

namespace
{
const char* const SourceFile = "ObjectComponent_Health";
// Damage-state indices come from data; a byte's worth keeps a bad file from asking for a huge list.
const int MaxDamageStateIndex = 255;
// The audio note of a death; damage states use their index.
const int DeathNote = 128;
const int EffectVelocity = 128;

// Gives null for a missing or empty "resource" and for a resource of another type. The callers
// assign the result as it is, so such an element clears whatever an earlier read had set.
template <class T>
T* LoadResource(const CXmlElement& element, const CClass& type)
{
    const CString path = element.getStringAttribute("resource", CString::EmptyString);
    if (path.empty())
        return nullptr;
    return dynamic_cast<T*>(CResourceObject::ResourceManager.GetResource(CFile(path), type, false));
}

// The element is written even without a resource, with the non-existent file as its source.
template <class T>
void WriteResource(CXmlElement& parent, const char* tag, const T* resource)
{
    auto* child = new CXmlElement(CString(tag));
    child->setAttribute("resource", resource ? resource->GetFileSource() : CFile::NonExistant);
    parent.addChildElement(child);
}
} // namespace

CObjectComponent_Health::CObjectComponent_Health(const CIndexedString& name) : CObjectComponentBase(name)
{
}

CObjectComponent_Health::~CObjectComponent_Health()
{
    // A death action that is still held has this component registered as its listener and would
    // otherwise call a destroyed object when it ends.
    if (CWorldObjectAction* action = DeathAction.Get())
        action->UnregisterActionEventListener(*this);
}

CWorldObjectAction* CObjectComponent_Health::GetDeathAction() const
{
    return DeathAction.Get();
}

// [SECTION] XML

void CObjectComponent_Health::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("Health"))
        {
            // One attribute sets both the current and the maximum health, so an object starts full
            // after reading. Without the attribute the present health becomes the maximum.
            const float initial = child->getFloatAttribute("initial", Health);
            Health = initial;
            MaxHealth = initial;
            Regeneration = child->getFloatAttribute("regeneration", Regeneration);
        }
        else if (child->hasTagName("ReActions"))
            ReactionsEnabled = child->getBoolAttribute("enabled", ReactionsEnabled);
        else if (child->hasTagName("DeathEffect"))
            DeathEffect = LoadResource<CResourceObject_ParticleSystem>(*child, Class_CResourceObject_ParticleSystem);
        else if (child->hasTagName("DeathExplosion"))
            DeathExplosion =
                LoadResource<CResourceObject_ObjectTemplate>(*child, Class_CResourceObject_ObjectTemplate);
        else if (child->hasTagName("HitEffect"))
            HitEffect = LoadResource<CResourceObject_ParticleSystem>(*child, Class_CResourceObject_ParticleSystem);
        else if (child->hasTagName("AudioEffect"))
            AudioEffect =
                LoadResource<CResourceObject_AudioSamplePlayer>(*child, Class_CResourceObject_AudioSamplePlayer);
        else if (child->hasTagName("InventoryDrop"))
        {
            DropVelocityOffset = C3DVector(child->getFloatAttribute("x", 0.0f), child->getFloatAttribute("y", 0.0f),
                                           child->getFloatAttribute("z", 0.0f));
            // A missing radius keeps the current value, while missing x, y or z become 0. A
            // negative radius makes DropInventory work out the distance from the sizes of the item
            // and the owner.
            DropDistance = child->getFloatAttribute("radius", DropDistance);
        }
        else if (child->hasTagName("Array") &&
                 child->getStringAttribute("class", CString::EmptyString).compare(CString("DamageState"), true) == 0)
        {
            for (const CXmlElement* state = child->getFirstChild(); state; state = state->getNextElement())
            {
                if (!state->hasTagName("object") ||
                    state->getStringAttribute("class", CString::EmptyString).compare(CString("DamageState"), true) != 0)
                    continue;
                const int index = state->getIntAttribute("index", 0);
                if (index < 0 || index > MaxDamageStateIndex)
                {
                    CLogOutput::Printf("WARNING: Health '%s': damage state index %d ignored.\n",
                                       GetName().GetString().c_str(), index);
                    continue;
                }
                // Indices may come in any order and with gaps: index 3 read into an empty list
                // makes four entries, with 0 to 2 left at their defaults until an element fills
                // them.
                if (static_cast<size_t>(index) >= DamageStates.size())
                    DamageStates.resize(static_cast<size_t>(index) + 1);
                CDamageState& entry = DamageStates[static_cast<size_t>(index)];
                const CString effect = state->getStringAttribute("Effect", CString::EmptyString);
                // Reading an index a second time replaces the effect and the threshold even when
                // the attributes are missing; the graphic component changes only when a child
                // element names one.
                entry.Effect = effect.empty() ? nullptr
                                              : dynamic_cast<CResourceObject_ParticleSystem*>(
                                                    CResourceObject::ResourceManager.GetResource(
                                                        CFile(effect), Class_CResourceObject_ParticleSystem, false));
                entry.Threshold = state->getFloatAttribute("Threshold", 0.0f);
                for (const CXmlElement* graphic = state->getFirstChild(); graphic; graphic = graphic->getNextElement())
                    if (graphic->hasTagName("GraphicComponent"))
                        entry.GraphicComponent = CIndexedString(
                            graphic->getStringAttribute("name", CString::EmptyString), CIndexedString::NoNumber);
            }
        }
    }
}

void CObjectComponent_Health::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    auto* health = new CXmlElement(CString("Health"));
    health->setAttribute(CString("initial"), Health);
    health->setAttribute(CString("regeneration"), Regeneration);
    element.addChildElement(health);
    WriteResource(element, "DeathEffect", DeathEffect.Get());
    WriteResource(element, "DeathExplosion", DeathExplosion.Get());
    WriteResource(element, "HitEffect", HitEffect.Get());
    auto* drop = new CXmlElement(CString("InventoryDrop"));
    drop->setAttribute(CString("x"), DropVelocityOffset.X);
    drop->setAttribute(CString("y"), DropVelocityOffset.Y);
    drop->setAttribute(CString("z"), DropVelocityOffset.Z);
    drop->setAttribute(CString("radius"), DropDistance);
    element.addChildElement(drop);
    auto* reactions = new CXmlElement(CString("ReActions"));
    reactions->setAttribute(CString("enabled"), ReactionsEnabled);
    element.addChildElement(reactions);
    auto* states = new CXmlElement(CString("Array"));
    states->setAttribute("class", CString("DamageState"));
    for (size_t i = 0; i < DamageStates.size(); ++i)
    {
        auto* state = new CXmlElement(CString("object"));
        state->setAttribute("class", CString("DamageState"));
        state->setAttribute(CString("Threshold"), DamageStates[i].Threshold);
        state->setAttribute(CString("index"), static_cast<int>(i));
        if (DamageStates[i].Effect)
            state->setAttribute("Effect", DamageStates[i].Effect->GetFileSource());
        auto* graphic = new CXmlElement(CString("GraphicComponent"));
        graphic->setAttribute("name", DamageStates[i].GraphicComponent.GetString());
        state->addChildElement(graphic);
        states->addChildElement(state);
    }
    element.addChildElement(states);
    WriteResource(element, "AudioEffect", AudioEffect.Get());
}

void CObjectComponent_Health::GetDebugText(std::vector<CString>& lines) const
{
    CObjectComponentBase::GetDebugText(lines);
    // Large enough for any finite float: the longest has 39 digits before the point, which makes
    // 60 characters with sign, decimals and text.
    char text[64];
    snprintf(text, sizeof(text), "Health: %f max.", static_cast<double>(MaxHealth));
    CString line = CString(text) + CString(" On Death: ''");
    if (CWorldObjectAction* action = DeathAction.Get())
        line += action->GetDebugText();
    lines.push_back(line);
}

// [SECTION] Damage and healing

bool CObjectComponent_Health::ShouldUpdate(float)
{
    return Regeneration != 0.0f;
}

void CObjectComponent_Health::Update(float dt)
{
    // Regeneration is healing by negative damage: at 5 per second and a dt of 0.1, TakeDamage
    // receives -0.5 and health rises by 0.5. A negative rate drains health and can kill. The dead
    // do not regenerate.
    if (IsAlive())
        TakeDamage(-Regeneration * dt);
}

float CObjectComponent_Health::GetHealthRatio() const
{
    // A maximum of 0 gives the ratio 0 instead of a division by zero.
    return MaxHealth > 0.0f ? Health / MaxHealth : 0.0f;
}

void CObjectComponent_Health::TakeDamage(float amount)
{
    if (!IsAlive())
        return;
    // OnDeath runs listeners and actions that may destroy this component. The weak pointer lives
    // on the stack, so it can still be asked afterwards whether members may be touched.
    CWeakPointer<CObjectComponentBase> self(this);
    Health -= amount;
    if (Health <= 0.0f)
    {
        Health = 0.0f;
        OnDeath();
    }
    else if (Health > MaxHealth)
        Health = MaxHealth;
    if (self.Get())
        UpdateDamageState();
}

void CObjectComponent_Health::SetHealth(float value)
{
    CWeakPointer<CObjectComponentBase> self(this);
    // Only a living object dies here, so setting 0 twice does not run the death sequence twice.
    if (IsAlive() && value <= 0.0f)
    {
        Health = 0.0f;
        OnDeath();
    }
    else
        // A dead object takes any value: a positive one revives it silently, one at or below 0 is kept as given.
        Health = std::min(value, MaxHealth);
    if (self.Get())
        UpdateDamageState();
}

void CObjectComponent_Health::TakeHit(float amount, const C3DVector& hitPosition, CWorldObjectBase* attacker)
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
    {
        // Effects and reactions belong in the owner's world: without one the hit is dropped.
        RQWarning(false, "Owner", SourceFile, 122, "Assert!");
        return;
    }
    if (!IsAlive())
        return;
    CWeakPointer<CObjectComponentBase> self(this);
    // The effect, position and attacker are recorded before the reaction is tried, so a refused
    // hit still shows its effect and counts as the last hit. OnDeath later hands the position and
    // attacker to the death action.
    PlayHitEffect(hitPosition);
    LastHitPosition = hitPosition;
    LastAttacker = attacker;
    HasBeenHitFlag = true;
    // Only a hit that leaves some health gets the reaction; a fatal one goes straight to
    // TakeDamage, where OnDeath starts its own action. With 30 health, a hit of 29 reacts and a
    // hit of 30 does not.
    if (amount < Health && ReactionsEnabled)
        if (CObjectComponent_ActionManager* manager = owner->GetActionManagerComponent())
        {
            auto* reaction = new CWorldObjectAction_TakeHit(*owner, hitPosition, attacker);
            // Refused while another reaction or a death runs: the hit does no damage then.
            if (manager->StartAction(*reaction) == 0)
                return;
        }
    if (self.Get())
        TakeDamage(amount);
}

void CObjectComponent_Health::RegisterHealthListener(CObjectHealthListener* listener)
{
    // Duplicates are kept: a listener registered twice is called twice, and each unregistering
    // removes one entry.
    if (listener)
        Listeners.push_back(listener);
}

void CObjectComponent_Health::UnregisterHealthListener(CObjectHealthListener* listener)
{
    const auto found = std::find(Listeners.begin(), Listeners.end(), listener);
    if (found != Listeners.end())
        Listeners.erase(found);
}

// [SECTION] Damage states and effects

void CObjectComponent_Health::UpdateDamageState()
{
    const float ratio = GetHealthRatio();
    int state = -1;
    // The highest index whose threshold lies strictly below the ratio wins, so thresholds should
    // rise with the index. With 0.0 and 0.5, a ratio of 0.75 gives state 1, 0.5 gives state 0, and
    // 0 gives -1 because 0 is not below 0. At -1 no state is current.
    for (size_t i = DamageStates.size(); i-- > 0;)
        if (DamageStates[i].Threshold < ratio)
        {
            state = static_cast<int>(i);
            break;
        }
    // Effects, sound and visibility follow a change of state only, so steady regeneration within
    // one state does not repeat them.
    if (state == CurrentDamageState)
        return;
    CurrentDamageState = state;
    CWorldObjectBase* owner = GetOwner();
    if (owner)
        for (size_t i = 0; i < DamageStates.size(); ++i)
        {
            // Every state's component is set, not just the old and new one, so exactly the current
            // look shows. When two states name the same component, the later index decides.
            const bool current = static_cast<int>(i) == state;
            if (auto* graphic = dynamic_cast<CObjectComponent_GraphicShapeBase*>(
                    owner->GetObjectComponentByName(DamageStates[i].GraphicComponent)))
                graphic->SetVisible(current);
            if (current && DamageStates[i].Effect)
                SpawnEffect(*DamageStates[i].Effect, owner->GetPosition());
        }
    // The state index serves as the note, and -1 is passed on as well; PlayAudioEffect stays
    // silent when the sampler yields no audio data for it.
    PlayAudioEffect(state);
}

void CObjectComponent_Health::PlayAudioEffect(int note)
{
    CAudioSamplerPlaybackNode* root = AudioEffect ? AudioEffect->GetRootNode() : nullptr;
    CWorldObjectBase* owner = GetOwner();
    if (!root || !owner)
        return;
    static const CManagedPropertyMap<CIndexedString> noProperties;
    CAudioSamplePlaybackData data;
    root->Process(data, note, EffectVelocity, noProperties);
    if (!data.AudioData)
        return;
    CWorld* level = owner->GetWorld();
    // A world without a game of its own falls back to the global one.
    CGameFramework* game = level && level->GetGame() ? level->GetGame() : CGameFramework::Game.Get();
    CGameComponent* found = nullptr;
    if (game && game->GetGameComponent(&found, Class_CGameComponent_AudioSystem))
        static_cast<CGameComponent_AudioSystem*>(found)->PlaySound(data.AudioData.Get(), owner->GetPosition(),
                                                                   data.Priority, data.PitchScale, 1.0f, CString());
}

void CObjectComponent_Health::SpawnEffect(CResourceObject_ParticleSystem& effect, const C3DVector& position)
{
    CWorldObjectBase* owner = GetOwner();
    // The world is checked before the object is created, so no particle object is made that has
    // nowhere to go.
    CWorld* level = owner ? owner->GetWorld() : nullptr;
    if (!level)
        return;
    CWorldObjectBase* object = CParticleUtil::CreateParticleSystemWorldObject(effect);
    if (!object)
        return;
    level->AddObject(*object, true);
    object->SetPosition(position);
}

void CObjectComponent_Health::PlayHitEffect(const C3DVector& position)
{
    if (HitEffect)
        SpawnEffect(*HitEffect, position);
}

void CObjectComponent_Health::PlayDeathEffect()
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    const C3DVector centre = owner->GetBounds().Centre;
    if (DeathEffect)
    {
        // One effect appears for each physics component, offset from the centre by that
        // component's position. An owner without physics therefore shows no death effect, while
        // the explosion below comes once in either case.
        std::vector<CObjectComponent_Physics*> bodies;
        owner->GetComponentsOfType(bodies);
        for (CObjectComponent_Physics* body : bodies)
            SpawnEffect(*DeathEffect, centre + body->GetPosition());
    }
    CWorld* level = owner->GetWorld();
    if (DeathExplosion && level)
        if (CWorldObjectBase* explosion = CWorldObjectBase::CreateWorldObjectFromTemplate(DeathExplosion.Get()))
        {
            level->AddObject(*explosion, true);
            explosion->SetPosition(centre);
        }
}

// [SECTION] Death and the dropped inventory

void CObjectComponent_Health::OnDeath()
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    CWeakPointer<CObjectComponentBase> self(this);
    PlayAudioEffect(DeathNote);
    bool dying = false;
    if (ReactionsEnabled)
        if (CObjectComponent_ActionManager* manager = owner->GetActionManagerComponent())
        {
            // An object that dies without ever being hit, for example through SetHealth(0), passes
            // the zero vector as the hit position.
            auto* action = new CWorldObjectAction_TakeHitAndDie(
                *owner, HasBeenHitFlag ? LastHitPosition : C3DVector::ZeroVector, LastAttacker.Get());
            // StartAction may finish and release the action before it returns. Only an action that
            // started and still exists can report its end later; otherwise the death is completed
            // directly below.
            CWeakPointer<CWorldObjectAction> started(action);
            if (manager->StartAction(*action) != 0 && started.Get())
            {
                DeathAction = started.Get();
                action->RegisterActionEventListener(*this);
                dying = true;
            }
        }
    // The component is checked before each access because a listener may destroy it, and the list
    // with it. Indexing and reading the size again also stays valid when a listener registers
    // another one and the vector reallocates.
    for (size_t i = 0; self.Get() && i < Listeners.size(); ++i)
        Listeners[i]->OnDeath(this);
    if (!self.Get())
        return;
    // With a death action running, the effect and the deletion are left to OnActionEnd so that the
    // owner stays for the animation. The inventory drops right away in both cases.
    if (!dying)
    {
        PlayDeathEffect();
        owner->SetToBeDeleted();
    }
    DropInventory();
}

void CObjectComponent_Health::OnActionEnd(CWorldObjectAction& action)
{
    if (&action != DeathAction.Get())
        return;
    // Once this is cleared, a repeated notice for the same action is ignored and the destructor
    // has nothing left to unregister from.
    DeathAction = nullptr;
    PlayDeathEffect();
    if (CWorldObjectBase* owner = GetOwner())
        owner->SetToBeDeleted();
}

void CObjectComponent_Health::DropInventory()
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    std::vector<CObjectComponent_Inventory*> inventories;
    owner->GetComponentsOfType(inventories);
    // Adding and removing items runs outside code that may destroy an inventory, so each is held
    // weakly and asked for again before every item.
    std::vector<CWeakPointer<CObjectComponent_Inventory>> held(inventories.begin(), inventories.end());
    CObjectComponent_Physics* ownerPhysics = owner->GetPhysicsComponent();
    CPhysicsElementBase* ownerElement = ownerPhysics ? ownerPhysics->GetPhysicsElement() : nullptr;
    for (const CWeakPointer<CObjectComponent_Inventory>& weak : held)
    {
        CObjectComponent_Inventory* inventory = weak.Get();
        if (!inventory)
            continue;
        const unsigned int count = inventory->GetNumItems();
        // Drawn even for an empty inventory, so the generator advances the same way whatever was carried.
        const float phase = ::RandomFraction() * 2.0f * PI;
        if (count == 0)
            continue;
        // Spreads the items evenly over a full circle from the random start: four items lie a
        // quarter turn apart.
        const float step = 2.0f * PI / static_cast<float>(count);
        for (unsigned int k = 0; k < count && weak.Get(); ++k)
        {
            // Holds a reference so that the item outlives its removal from the inventory at the
            // end of the round.
            CSmartPointer<CWorldObjectBase> item(inventory->GetItem(0));
            if (!item)
                continue;
            CObjectComponent_Physics* physics = item->GetPhysicsComponent();
            const float size = physics ? physics->GetBounds().Size.X : 100.0f;
            float distance = DropDistance;
            // Without a set radius, the distance is the sum of both X sizes: an item 40 wide and
            // an owner 60 wide give 100. An item without physics counts as 100 wide.
            if (distance < 0.0f && ownerPhysics)
                distance = size + ownerPhysics->GetBounds().Size.X;
            const C3DVector offset =
                CEulerRotation(phase + static_cast<float>(k) * step, 0.0f, 0.0f).ForwardVector() * distance;
            const C3DVector target = owner->GetPosition() + offset;
            if (physics && physics->GetPhysicsElement() && owner->GetWorld())
            {
                CWorld* level = owner->GetWorld();
                CGameComponent* found = nullptr;
                CGameFramework* game = level->GetGame();
                auto* system = game && game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem)
                                   ? dynamic_cast<CGameComponent_PhysicsSystem*>(found)
                                   : nullptr;
                CPhysicsWorldBase* collision = system ? system->GetWorld(*level) : nullptr;
                bool blocked = false;
                if (collision)
                {
                    // The swept volume is a cube built from the item's X size alone; the other two
                    // dimensions are not considered.
                    const float half = size * 0.5f;
                    CPhysicsRay_SweptBox ray(owner->GetPosition(), target, C3DVector(half, half, half), 1);
                    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
                    const unsigned int marker = pad.GetMarker();
                    {
                        // The results live in the scratch pad, so this inner block must end, and
                        // destroy them, before the marker is popped and their memory is given
                        // back.
                        CSpatialSearchResults<CPhysicsElementBase> hits(pad);
                        collision->RayCast(ray, hits);
                        // The sweep starts inside the owner, so the owner's own element must not
                        // count as an obstacle.
                        for (const CSpatialSearchResult<CPhysicsElementBase>& hit : hits.Results)
                            if (hit.Element && hit.Element != ownerElement)
                                blocked = true;
                    }
                    pad.PopFromMarker(marker);
                }
                // A blocked item stays in the inventory and the next round tries slot 0 again at
                // the next angle. The round is used up, so items can remain when directions are
                // blocked.
                if (blocked)
                    continue;
            }
            if (!item->GetWorld() && owner->GetWorld())
                owner->GetWorld()->AddObject(*item, true);
            item->SetPosition(target);
            // The item flies outward at 100 units plus the configured offset times 100: a unit
            // direction of (1, 0, 0) with an offset of (0, 0, 2) gives (100, 0, 200). At distance
            // 0 the direction is zero and only the offset counts.
            if (CObjectComponent_Physics* body = item->GetPhysicsComponent())
                body->SetVelocity((offset.GetUnitOrZero() + DropVelocityOffset) * 100.0f);
            inventory->RemoveItem(0u);
        }
    }
}
