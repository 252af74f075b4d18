/*
 * Steps one emitter's live particles through time. SetDefinition makes the property arrays first
 * and then calls Reset, because Reset ends in a warm-up that already runs Update and needs the Age
 * array. Within Update, ageing fills DeadList with the indices of dead particles, spawning takes
 * slots from it, and what is left over is removed before the tick modules run and the particles
 * move. RenderData and the property arrays are indexed alike, so code that adds or removes a
 * particle must change them together. The definition is held weakly and is tested for null
 * wherever it is fetched.
 */
#include "framework/graphics/Particles/ParticleEmitterData.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/graphics/Particles/ParticleEmitterDefinition.h"
#include "framework/graphics/Particles/ParticleModuleBase.h"

#include <algorithm>
#include <cstring>

namespace
{
using Age = CVariantEmitterType_Age;
using Velocity = CVariantEmitterType_Velocity;

// Calls InitializeParticle on the setup modules and then on the tick modules as well, in list
// order and just for the given indices. A later module therefore sees what the earlier ones wrote
// for the same particles.
void RunSetup(const CParticleEmitterDefinition& definition, CParticleEmitterData& emitter,
              const std::vector<unsigned int>& indices)
{
    for (const std::vector<CParticleModuleBase*>* list : {&definition.GetSetupModuleList(), &definition.GetTickModuleList()})
        for (CParticleModuleBase* module : *list)
        {
            RQAssert(module != nullptr, "*module_element", __FILE__, __LINE__, "*module_element");
            if (module)
                module->InitializeParticle(emitter, indices);
        }
}
} // namespace

// The timers, flags and particles are copied, while DeadList and NewIndices start empty because
// they hold nothing between updates.
CParticleEmitterData::CParticleEmitterData(const CParticleEmitterData& other)
    : CSharedObject(other), EmitterAge(other.EmitterAge), StartupDelayRemaining(other.StartupDelayRemaining),
      EmissionAccumulator(other.EmissionAccumulator), BurstTimer(other.BurstTimer), WorldOrigin(other.WorldOrigin),
      WorldRotation(other.WorldRotation), Bounds(other.Bounds), IsPaused(other.IsPaused), IsStopped(other.IsStopped),
      Definition(other.Definition.Get()), RenderData(other.RenderData)
{
    for (unsigned int k = 0; k < CVariantEmitterType::TYPE_Count; ++k)
        if (other.PropertyArrays[k])
            PropertyArrays[k].reset(new CVariantEmitterPropertyArray(*other.PropertyArrays[k]));
    // A copied vector need not have the capacity of its source, so the room is made again here.
    ReserveParticles();
}

void CParticleEmitterData::SetDefinition(const CParticleEmitterDefinition* definition)
{
    Definition = definition;
    // This comes before Reset, whose warm-up would otherwise find no Age array and simulate
    // nothing.
    SetupPropertyArrays();
    Reset();
}

void CParticleEmitterData::SetupPropertyArrays()
{
    const CParticleEmitterDefinition* definition = Definition.Get();
    if (!definition)
        return;
    // These two are needed whatever the modules want: the Age array's length is the particle
    // count, and MoveParticles reads the Velocity array.
    AllocatePropertyArray(Age::StaticTypeClass, 0);
    AllocatePropertyArray(Velocity::StaticTypeClass, 0);
    for (const std::vector<CParticleModuleBase*>* list : {&definition->GetSetupModuleList(), &definition->GetTickModuleList()})
        for (CParticleModuleBase* module : *list)
        {
            RQAssert(module != nullptr, "*module_element", __FILE__, __LINE__, "*module_element");
            if (module)
                module->SetEmitterData(*this);
        }
    // Comes last, because room is made just for the arrays that exist by now.
    ReserveParticles();
}

unsigned int CParticleEmitterData::ParticleLimit() const
{
    const CParticleEmitterDefinition* definition = Definition.Get();
    if (!definition)
        return 0;
    // Negative limits are raised to 0 before the cast, which would otherwise turn -5 into more
    // than four billion. So -5 gives 0, 500 stays 500 and 1000000 is cut to 262144.
    return std::min(static_cast<unsigned int>(std::max(definition->MaxParticles, 0)), MaxLiveParticles);
}

void CParticleEmitterData::ReserveParticles()
{
    // One figure serves all the containers, and the widest element decides it. With a limit of
    // 10000 it starts at 4096; an array of 1024-byte elements lowers it to 1048576 / 1024 = 1024,
    // while 16-byte elements would allow 65536 and change nothing. The lower bound of 1 on the
    // type size avoids a division by zero.
    unsigned int reserved = std::min(ParticleLimit(), MaxReservedParticles);
    for (const std::unique_ptr<CVariantEmitterPropertyArray>& array : PropertyArrays)
        if (array)
            reserved = std::min(reserved, MaxReservedArrayBytes / std::max(array->GetTypeSize(), 1u));
    // Refused room is left out: the arrays then grow as particles come, and spawning reports what the heap refuses.
    for (const std::unique_ptr<CVariantEmitterPropertyArray>& array : PropertyArrays)
        if (array)
            array->KeepCapacity(reserved);
    RenderData.reserve(reserved);
    DeadList.reserve(reserved);
    NewIndices.reserve(reserved);
}

void CParticleEmitterData::AllocatePropertyArray(const CVariantEmitterType& type, unsigned int numKeyframes)
{
    const unsigned int slot = static_cast<unsigned int>(type.VariantType);
    // Slot 0 stays empty, which is why the loops over the particle arrays can start at 1. When two
    // modules ask for the same kind, the first request decides the number of keyframes.
    if (slot == 0 || slot >= CVariantEmitterType::TYPE_Count || PropertyArrays[slot])
        return;
    PropertyArrays[slot].reset(new CVariantEmitterPropertyArray(type, numKeyframes));
    // An array made while particles live joins them at their count.
    PropertyArrays[slot]->resize(static_cast<unsigned int>(RenderData.size()));
}

CVariantEmitterPropertyArray* CParticleEmitterData::GetPropertyArray(CVariantEmitterType::EEmitterVariantType type) const
{
    // As an unsigned number a negative type becomes very large, so the one comparison rejects both
    // ends of the range.
    const unsigned int slot = static_cast<unsigned int>(type);
    return slot < CVariantEmitterType::TYPE_Count ? PropertyArrays[slot].get() : nullptr;
}

unsigned int CParticleEmitterData::GetNumParticles() const
{
    const CVariantEmitterPropertyArray* ages = PropertyArrays[CVariantEmitterType::TYPE_Age].get();
    return ages ? ages->size() : 0;
}

bool CParticleEmitterData::MayEmit() const
{
    const CParticleEmitterDefinition* definition = Definition.Get();
    // A Lifetime of 0 or less means no end. Pausing is not looked at here, so a paused emitter
    // that has run empty does not count as finished.
    return definition && !IsStopped && !(definition->Lifetime > 0.0f && EmitterAge >= definition->Lifetime);
}

bool CParticleEmitterData::IsFinished() const
{
    return Definition.Get() && !MayEmit() && GetNumParticles() == 0;
}

// Grows or shrinks the arrays one by one and undoes the work if one fails. When more room is
// needed, an array with 4096 places and a limit of 10000 goes to 6144 for a count of 4097; the
// limit caps the extra half, but the room asked for is at least count.
bool CParticleEmitterData::ResizeParticles(unsigned int count)
{
    // The sizes before the change, one per slot, for the way back after a failure.
    unsigned int old[CVariantEmitterType::TYPE_Count] = {};
    for (unsigned int k = 1; k < CVariantEmitterType::TYPE_Count; ++k)
    {
        CVariantEmitterPropertyArray* array = PropertyArrays[k].get();
        if (!array)
            continue;
        old[k] = array->size();
        // Past the room made up front the room grows by half and is kept, so a large emitter settles too.
        if (count > array->capacity() && array->GetKeptCapacity() > 0)
            array->KeepCapacity(std::max(count, std::min(ParticleLimit(), array->capacity() + array->capacity() / 2)));
        if (!array->resize(count))
        {
            // Back to where the others were: the particle count stays one count.
            for (unsigned int j = 1; j < k; ++j)
                if (PropertyArrays[j])
                    PropertyArrays[j]->resize(old[j]);
            return false;
        }
    }
    // RenderData follows once the arrays have succeeded, so the failure path has no records to
    // restore.
    RenderData.resize(count);
    return true;
}

unsigned int CParticleEmitterData::Update(float dt)
{
    SCOPE_TIMER(L"CParticleEmitterData::Update");
    const CParticleEmitterDefinition* definition = Definition.Get();
    if (!definition || IsFinished())
        return 0;
    // Taken once, before EmitterAge moves on, so ageing and spawning agree within one update. The
    // update in which the emitter passes its Lifetime still spawns.
    const bool mayEmit = MayEmit();

    if (StartupDelayRemaining > 0.0f)
    {
        // The delay uses up time before anything is simulated. With 0.05 s left and steps of 0.033
        // s, the first update leaves 0.017 s and returns; the second goes on with the remaining
        // 0.016 s.
        if (dt <= StartupDelayRemaining)
        {
            StartupDelayRemaining -= dt;
            return 0;
        }
        dt -= StartupDelayRemaining;
        StartupDelayRemaining = 0.0f;
    }

    CVariantEmitterPropertyArray* ages = PropertyArrays[CVariantEmitterType::TYPE_Age].get();
    RQAssert(ages != nullptr, "age_array", __FILE__, __LINE__, "Required emitter module 'Age' not found");
    if (!ages)
        return 0;
    // The count before deaths are taken out. The limit test further down uses it too, so an
    // emitter that starts an update full spawns nothing in it, even if particles die.
    const unsigned int n = ages->size();
    const bool ribbon = definition->EmitterType == CParticleEmitterDefinition::EMITTER_Ribbon;

    // Ageing. A ribbon that may still emit holds its newest point where it was made.
    DeadList.clear();
    // The newest ribbon point is the last index, because ribbons append in spawn order. With 5
    // points, 0 to 3 age and 4 waits until a newer one follows or emission ends.
    const unsigned int aged = (mayEmit && ribbon && n > 0) ? n - 1 : n;
    unsigned char* ageBytes = ages->data();
    const unsigned int ageStride = ages->GetTypeSize();
    for (unsigned int i = 0; i < aged; ++i)
    {
        CParticleAge& age = *reinterpret_cast<CParticleAge*>(ageBytes + static_cast<size_t>(i) * ageStride);
        age.Age += dt;
        const float t = age.Age / age.Lifetime;
        if (t < 1.0f)
        {
            age.NormalizedAge = t;
        }
        else
        {
            // Also a lifetime that gives no number.
            age.NormalizedAge = 1.0f;
            // Indices go in ascending, and both removal loops below rely on that when they walk
            // the list backwards.
            DeadList.push_back(i);
        }
        RenderData[i].Age = age.Age;
    }

    // Ribbons keep spawn order, oldest first.
    if (ribbon)
    {
        // Highest first, because erasing shifts everything behind the hole. With 1 and 3 dead,
        // erasing 1 first would make index 3 name the particle that used to be 4.
        for (size_t d = DeadList.size(); d-- > 0;)
            RemoveParticleShifting(DeadList[d]);
        // With no free slots to offer, spawning has to append, which keeps the newest ribbon point
        // at the end.
        DeadList.clear();
    }

    unsigned int spawned = 0;
    if (!IsPaused && mayEmit)
    {
        // The emission and burst timers advance inside the two spawn calls, so they stand still
        // when an update starts at the limit. EmitterAge below runs on regardless.
        const unsigned int limit = ParticleLimit();
        if (n < limit)
            spawned = definition->BurstInterval > 0.0f ? SpawnNewParticlesBurst(dt, DeadList)
                                                       : SpawnNewParticlesContinuous(dt, DeadList);
        EmitterAge += dt;
    }

    // Dead slots that spawning did not reuse, highest first.
    for (size_t d = DeadList.size(); d-- > 0;)
        MoveLastParticleInto(DeadList[d]);
    DeadList.clear();

    // Fetched again because module code has run during spawning; if the weak pointer now gives
    // null, ticking and moving are skipped.
    definition = Definition.Get();
    if (definition && GetNumParticles() > 0)
    {
        for (CParticleModuleBase* module : definition->GetTickModuleList())
        {
            RQAssert(module != nullptr, "*module_element", __FILE__, __LINE__, "*module_element");
            if (module)
                module->UpdateAllParticles(*this, dt);
        }
        // Moving comes after the tick modules, so a velocity they change takes effect in this same
        // update.
        MoveParticles(dt, spawned);
    }
    return spawned;
}

void CParticleEmitterData::MoveParticles(float dt, unsigned int spawned)
{
    const CParticleEmitterDefinition* definition = Definition.Get();
    CVariantEmitterPropertyArray* velocities = PropertyArrays[CVariantEmitterType::TYPE_Velocity].get();
    // When all the particles were made in this update, nothing moves and Bounds keeps its last
    // value. The test also guarantees at least spawned + 1 entries, so the ribbon subtraction
    // below cannot wrap.
    if (!definition || !velocities || velocities->size() <= spawned)
        return;
    const bool ribbon = definition->EmitterType == CParticleEmitterDefinition::EMITTER_Ribbon;
    // For a ribbon of 10 points with 2 just spawned, 10 - 3 = 7 points move, indices 0 to 6. Other
    // emitters move their new particles as well.
    unsigned int count = velocities->size();
    // A ribbon leaves the points of this update and the one before them in place.
    if (ribbon)
        count -= spawned + 1;
    if (count > RenderData.size())
    {
        RQAssert(false, "render_data_element != RenderData.end()", __FILE__, __LINE__,
                 "render_data_element != RenderData.end()");
        count = static_cast<unsigned int>(RenderData.size());
    }
    const bool bounded = !definition->DisableBoundingBox;
    const bool worldSpace = definition->IsWorldSpace;
    // Negating the vector part gives the conjugate, which for a unit quaternion is the opposite
    // rotation: from world directions back to the emitter's.
    const CQuaternion toEmitter(-WorldRotation.X, -WorldRotation.Y, -WorldRotation.Z, WorldRotation.W);
    C3DVector low, high;
    bool any = false;
    CVariantEmitterPropertyArray::iterator velocity = velocities->begin();
    for (unsigned int i = 0; i < count; ++i, ++velocity)
    {
        CVariantParticleRenderData& record = RenderData[i];
        // The Velocity array is the source and the record holds a copy, overwritten here in each
        // update for the particles that move.
        record.Velocity = ParticleElement<Velocity>(*velocity);
        record.Position += record.Velocity * dt;
        if (!bounded)
            continue;
        // World-space particles are brought into the emitter's frame before they are measured,
        // since Bounds is kept in that frame.
        const C3DVector p = worldSpace ? toEmitter.RotateVector(record.Position - WorldOrigin) : record.Position;
        // Half the larger side is used along all three axes: a particle of 100 by 40 adds a cube
        // reaching 50 to each side of its centre.
        const float h = std::max(record.Size.X, record.Size.Y) * 0.5f;
        const C3DVector lo(p.X - h, p.Y - h, p.Z - h), hi(p.X + h, p.Y + h, p.Z + h);
        // The first particle sets both corners outright, so the starting values of low and high
        // never enter the box.
        if (!any)
        {
            low = lo;
            high = hi;
            any = true;
            continue;
        }
        low = C3DVector(std::min(low.X, lo.X), std::min(low.Y, lo.Y), std::min(low.Z, lo.Z));
        high = C3DVector(std::max(high.X, hi.X), std::max(high.Y, hi.Y), std::max(high.Z, hi.Z));
    }
    if (bounded)
    {
        // Built afresh each time, so the box can shrink again when outlying particles die.
        Bounds = C3DBox();
        if (any)
        {
            Bounds += low;
            Bounds += high;
        }
    }
}

// Turns saved-up time into whole particles and keeps the remainder. At a rate of 10 with 0.25 s
// saved, 2.5 are wanted and 2 are made, which costs 0.2 s and leaves 0.05 s for the next update.
unsigned int CParticleEmitterData::SpawnNewParticlesContinuous(float dt, std::vector<unsigned int>& freeSlots)
{
    const CParticleEmitterDefinition* definition = Definition.Get();
    RQAssert(definition != nullptr, "Definition", __FILE__, __LINE__, "Definition");
    // Written as a negated comparison so that a rate that is not a number is turned away as well,
    // before the division below.
    if (!definition || !(definition->EmissionRate > 0.0f))
        return 0;
    const float rate = definition->EmissionRate;
    EmissionAccumulator += dt;
    const unsigned int live = GetNumParticles();
    const unsigned int limit = ParticleLimit();
    const unsigned int room = live < limit ? limit - live : 0;
    // Limited before the conversion: at the particle limit the accumulator keeps growing.
    const float wanted = rate * EmissionAccumulator;
    const unsigned int count =
        wanted >= static_cast<float>(room) ? room : (wanted > 0.0f ? static_cast<unsigned int>(wanted) : 0u);
    if (count == 0)
        return 0;
    const unsigned int made = SpawnParticles(count, freeSlots);
    // Time is paid just for particles really made; if the arrays could not grow, the saved time
    // stays and the next update tries again.
    EmissionAccumulator -= static_cast<float>(made) / rate;
    return made;
}

// Here EmissionRate is the number of particles per burst, not per second. One call releases at
// most one burst, even if dt spans several intervals; the rest stay in BurstTimer for later calls.
unsigned int CParticleEmitterData::SpawnNewParticlesBurst(float dt, std::vector<unsigned int>& freeSlots)
{
    const CParticleEmitterDefinition* definition = Definition.Get();
    RQAssert(definition != nullptr, "Definition", __FILE__, __LINE__, "Definition");
    if (!definition)
        return 0;
    BurstTimer += dt;
    if (BurstTimer < definition->BurstInterval)
        return 0;
    // Subtracting instead of zeroing keeps the rhythm: with an interval of 1 s, a timer at 1.023
    // goes on from 0.023.
    BurstTimer -= definition->BurstInterval;
    const unsigned int live = GetNumParticles();
    const unsigned int limit = ParticleLimit();
    const unsigned int room = live < limit ? limit - live : 0;
    const float rate = definition->EmissionRate;
    const unsigned int perBurst =
        rate >= static_cast<float>(room) ? room : (rate > 0.0f ? static_cast<unsigned int>(rate) : 0u);
    const unsigned int count = std::min(perBurst, room);
    return count ? SpawnParticles(count, freeSlots) : 0;
}

unsigned int CParticleEmitterData::SpawnParticles(unsigned int count, std::vector<unsigned int>& freeSlots)
{
    const CParticleEmitterDefinition* definition = Definition.Get();
    if (!definition)
        return 0;
    // Asked for 5 with 2 free slots and 10 particles in the arrays, this reuses 2 and appends 3 as
    // indices 10, 11 and 12.
    const unsigned int reused = std::min(count, static_cast<unsigned int>(freeSlots.size()));
    const unsigned int live = GetNumParticles();
    const unsigned int appended = count - reused;
    // Growing comes before anything is taken from freeSlots. On failure the list is still whole
    // and Update removes those dead particles as usual.
    if (appended && !ResizeParticles(live + appended))
        return 0;
    // Grown records hold the defaults; a reused slot keeps its old record.
    NewIndices.clear();
    NewIndices.reserve(count);
    for (unsigned int k = 0; k < reused; ++k)
    {
        // Slots are taken from the back, the highest index first, so the ones that remain are
        // still in ascending order for Update.
        NewIndices.push_back(freeSlots.back());
        freeSlots.pop_back();
    }
    for (unsigned int k = 0; k < appended; ++k)
        NewIndices.push_back(live + k);
    const bool worldSpace = definition->IsWorldSpace;
    for (unsigned int index : NewIndices)
    {
        if (worldSpace)
            RenderData[index].Position = WorldOrigin;
        // Each property is constructed anew, so that a reused slot does not hand the dead
        // particle's values to the modules.
        for (unsigned int k = 1; k < CVariantEmitterType::TYPE_Count; ++k)
            if (CVariantEmitterPropertyArray* array = PropertyArrays[k].get())
                array->GetType().Construct(*array->at(index));
        RenderData[index].Age = 0.0f;
    }
    // The modules come last, because their values have to replace the defaults set above.
    RunSetup(*definition, *this, NewIndices);
    return count;
}

void CParticleEmitterData::RemoveParticleShifting(unsigned int index)
{
    if (index >= RenderData.size())
        return;
    RenderData.erase(RenderData.begin() + index);
    for (unsigned int k = 1; k < CVariantEmitterType::TYPE_Count; ++k)
        if (CVariantEmitterPropertyArray* array = PropertyArrays[k].get())
            array->erase(index);
}

// Takes constant time per array but changes the order, which is why ribbons go through
// RemoveParticleShifting instead.
void CParticleEmitterData::MoveLastParticleInto(unsigned int index)
{
    const unsigned int count = static_cast<unsigned int>(RenderData.size());
    if (index >= count)
        return;
    // If the hole is the last particle itself there is nothing to copy, and shrinking by one is
    // enough.
    if (index + 1 < count)
    {
        RenderData[index] = RenderData[count - 1];
        for (unsigned int k = 1; k < CVariantEmitterType::TYPE_Count; ++k)
            if (CVariantEmitterPropertyArray* array = PropertyArrays[k].get())
                array->CopyLastOver(index);
    }
    RenderData.pop_back();
    for (unsigned int k = 1; k < CVariantEmitterType::TYPE_Count; ++k)
        if (CVariantEmitterPropertyArray* array = PropertyArrays[k].get())
            array->resize(count - 1);
}

void CParticleEmitterData::WarmupEmitter()
{
    const CParticleEmitterDefinition* definition = Definition.Get();
    if (!definition)
        return;
    // Without this an earlier delay would swallow the first warm-up steps.
    StartupDelayRemaining = 0.0f;
    const float warmup = definition->WarmupTime;
    if (warmup > 0.0f)
    {
        const float step = 0.033f;
        float total = 0.0f, previous = 0.0f;
        unsigned int steps = 0;
        // Near a million seconds the float total stops growing: the step count ends the loop too.
        while (total < warmup && steps < MaxWarmupSteps)
        {
            Update(step);
            previous = total;
            total += step;
            ++steps;
        }
        if (total > warmup && steps < MaxWarmupSteps)
            Update(total - previous);
    }
    // The modules ran during warm-up, so the pointer is fetched again. The delay is armed just now
    // so that it holds back the visible run and not the warm-up.
    if ((definition = Definition.Get()) != nullptr)
        StartupDelayRemaining = definition->StartupDelay;
    // The time spent warming up does not count against the definition's Lifetime.
    EmitterAge = 0.0f;
}

void CParticleEmitterData::Reset()
{
    RenderData.clear();
    for (std::unique_ptr<CVariantEmitterPropertyArray>& array : PropertyArrays)
        if (array)
            array->resize(0);
    Bounds = C3DBox();
    const CParticleEmitterDefinition* definition = Definition.Get();
    // One particle's worth of time is put in beforehand, so that emission starts at once. At a
    // rate of 10 that is 0.1 s, and a first step of 0.033 s then gives 1.33, hence one particle.
    EmissionAccumulator = definition ? 1.0f / definition->EmissionRate : 0.0f;
    EmitterAge = 0.0f;
    BurstTimer = 0.0f;
    // Must stay last: warm-up fills the emitter again from the cleared state and sets the startup
    // delay.
    WarmupEmitter();
}
