// The tick modules: what changes live particles on every update. The over-life modules copy their curve into each
// new particle (spread by one rand() draw per keyframe, so a seeded run repeats its effects) and sample that copy at
// the particle's normalised age; the motion modules swing, push, bounce and flip-book the particles.
//
// [SECTION] Registration and name tables
// [SECTION] Shared helpers
// [SECTION] Per-particle curves
// [SECTION] SizeOverLife
// [SECTION] ColorOverLife
// [SECTION] RotationOverLife and RotationRateOverLife
// [SECTION] Deprecated modules
// [SECTION] Orbit
// [SECTION] Force
// [SECTION] Bounce, Flipbook and RotationByVelocity

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/graphics/Particles/ParticleEmitterData.h"
#include "framework/graphics/Particles/ParticleEmitterDefinition.h"
#include "framework/graphics/Particles/ParticleModule_Bounce.h"
#include "framework/graphics/Particles/ParticleModule_ColorOverLife.h"
#include "framework/graphics/Particles/ParticleModule_ColorOverLifeSimple.h"
#include "framework/graphics/Particles/ParticleModule_Flipbook.h"
#include "framework/graphics/Particles/ParticleModule_Force.h"
#include "framework/graphics/Particles/ParticleModule_InitialPosition.h"
#include "framework/graphics/Particles/ParticleModule_Orbit.h"
#include "framework/graphics/Particles/ParticleModule_PositionOverTime.h"
#include "framework/graphics/Particles/ParticleModule_RotationByVelocity.h"
#include "framework/graphics/Particles/ParticleModule_RotationOverLife.h"
#include "framework/graphics/Particles/ParticleModule_RotationRateOverLife.h"
#include "framework/graphics/Particles/ParticleModule_SizeOverLife.h"
#include "framework/graphics/Particles/ParticleUtil.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Registration and name tables
// ---------------------------------------------------------------------------------------------------------------------

// One unit registers every tick module, in this order, before the game starts.
IMPLEMENT_OBJECT_CLASS(CParticleModule_Bounce, &Class_CParticleModuleBase)
IMPLEMENT_OBJECT_CLASS(CParticleModule_Force, &Class_CParticleModuleBase)
IMPLEMENT_OBJECT_CLASS(CParticleModule_Orbit, &Class_CParticleModuleBase)
IMPLEMENT_OBJECT_CLASS(CParticleModule_RotationByVelocity, &Class_CParticleModuleBase)
IMPLEMENT_OBJECT_CLASS(CParticleModule_RotationRateOverLife, &Class_CParticleModuleBase)
IMPLEMENT_OBJECT_CLASS(CParticleModule_RotationOverLife, &Class_CParticleModuleBase)
IMPLEMENT_OBJECT_CLASS(CParticleModule_ColorOverLifeSimple, &Class_CParticleModuleBase)
IMPLEMENT_OBJECT_CLASS(CParticleModule_ColorOverLife, &Class_CParticleModuleBase)
IMPLEMENT_OBJECT_CLASS(CParticleModule_SizeOverLife, &Class_CParticleModuleBase)
IMPLEMENT_OBJECT_CLASS(CParticleModule_PositionOverTime, &Class_CParticleModuleBase)
IMPLEMENT_OBJECT_CLASS(CParticleModule_Flipbook, &Class_CParticleModuleBase)

namespace Private_DoNotUse
{
// The shape of an older over-life curve in a file.
const std::vector<CString> OverLifeSampleTypeNames_Private = {CString("Two Samples"), CString("Four Samples")};
// The position of a name is the stored Type value, so the order must match the TYPE_ constants of
// the force module.
const std::vector<CString> ForceTypeNames_Private = {CString("Uniform"), CString("Point")};
} // namespace Private_DoNotUse

// Refers to the table above without copying it. Binding the reference needs no run-time step, but
// the table itself is filled while this unit's statics are constructed, so static initialisers
// elsewhere must not count on its contents.
const std::vector<CString>& CParticleModule_Force::TypeNames = Private_DoNotUse::ForceTypeNames_Private;

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Shared helpers
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
constexpr float TwoPi = 6.2831855f;

// The values are positions in OverLifeSampleTypeNames_Private, and the reader casts the found
// index straight to this type.
enum SampleType
{
    SAMPLE_Two = 0,
    SAMPLE_Four = 1
};

// Reads the attribute as a name of the table, defaulting to the current value's name; an unknown name is entry 0.
void ReadStagePropertyIndex_SampleType(SampleType& value, const std::vector<CString>& names,
                                       const CXmlElement& element, const char* attribute)
{
    // Looked up before value is replaced, so a missing attribute leads back to the entry that
    // value already had.
    const CString& current = CParticleUtil::NameAt(names, value);
    value = static_cast<SampleType>(
        CParticleUtil::FindNameIndex(names, element.getStringAttribute(attribute, current)));
}

CXmlElement* AddChild(CXmlElement& element, const char* tag)
{
    auto* child = new CXmlElement(CString(tag));
    element.addChildElement(child);
    return child;
}

// After every keyframe of no greater time, so built curves stay in time order around keyframes already read.
template <typename T>
void InsertKeyframe(CDistribution<T>& curve, float time, const T& value)
{
    auto& list = curve.Keyframes;
    // Walks back from the end past strictly later keyframes, so equal times keep the order of
    // insertion. Putting 0.5 into a curve with keys at 0, 0.5 and 1 passes the key at 1, stops at
    // the existing 0.5 and lands at index 2.
    size_t at = list.size();
    while (at > 0 && list[at - 1].Time > time)
        --at;
    list.insert(list.begin() + static_cast<long>(at), CKeyframe<T>(time, value));
}

template <typename T>
void SetConstantCurve(CDistribution<T>& curve, const T& value)
{
    // Drops whatever keyframes were there. The curve's DefaultValue is a separate field and stays
    // as it is.
    curve.Keyframes.assign(1, CKeyframe<T>(0.0f, value));
}

// Reports a missing array and hands the null on, so whoever uses the result still has to test it.
CVariantEmitterPropertyArray* RequiredArray(CParticleEmitterData& emitter,
                                            CVariantEmitterType::EEmitterVariantType type, const char* expression,
                                            const char* name)
{
    CVariantEmitterPropertyArray* array = emitter.GetPropertyArray(type);
    RQAssert(array != nullptr, expression, __FILE__, __LINE__, "Required emitter module '%s' not found", name);
    return array;
}

CVariantEmitterPropertyArray* AgeArray(CParticleEmitterData& emitter)
{
    return RequiredArray(emitter, CVariantEmitterType::TYPE_Age, "age_array", "Age");
}

CVariantEmitterPropertyArray* VelocityArray(CParticleEmitterData& emitter)
{
    return RequiredArray(emitter, CVariantEmitterType::TYPE_Velocity, "velocity_array", "Velocity");
}

// Without a definition the emitter is treated as no ribbon.
bool IsRibbon(const CParticleEmitterData& emitter)
{
    const CParticleEmitterDefinition* definition = emitter.GetDefinition();
    return definition && definition->EmitterType == CParticleEmitterDefinition::EMITTER_Ribbon;
}

// Without a definition the particles are taken to be in the emitter's own space.
bool IsWorldSpace(const CParticleEmitterData& emitter)
{
    const CParticleEmitterDefinition* definition = emitter.GetDefinition();
    return definition && definition->IsWorldSpace;
}

// The particles a curve or motion pass walks: a ribbon's newest point (its last) stays as it was made. Never more than
// there are render records, which is reported.
unsigned int PassCount(const CParticleEmitterData& emitter, unsigned int live, bool skipRibbonHead)
{
    // The test for live > 0 keeps the unsigned count from wrapping round to 4294967295 when there
    // are no particles.
    if (skipRibbonHead && live > 0 && IsRibbon(emitter))
        --live;
    const size_t records = emitter.GetRenderData().size();
    // Compared after the ribbon's point is taken off: 10 live points with 9 records pass without a
    // warning when the head is skipped. The callers index the records without a check, so this
    // limit is what keeps them inside.
    if (live > records)
    {
        RQWarning(false, "render_data_element != render_data.end()", __FILE__, __LINE__, "Assert!");
        live = static_cast<unsigned int>(records);
    }
    return live;
}

// A strided walk over one property array, without the checks of at() on every particle.
template <typename Kind>
class CElementWalk
{
public:
    // Keeps the array's raw pointer, so a walk must be made anew after the array has been
    // reallocated. The index is not checked either; the loop's count has to stay within the array.
    explicit CElementWalk(CVariantEmitterPropertyArray& array) : Data(array.data()), Stride(array.GetTypeSize()) {}
    typename Kind::ElementType& operator[](unsigned int i) const
    {
        // Steps by the array's own element size and not by the size of ElementType. The two differ
        // for a kind that carries keyframe room behind each element.
        return *reinterpret_cast<typename Kind::ElementType*>(Data + static_cast<size_t>(i) * Stride);
    }

private:
    unsigned char* Data;
    unsigned int Stride;
};

// This is the inverse just for a unit quaternion, which is why the callers pass the result of
// UnitRotation.
CQuaternion Conjugate(const CQuaternion& q)
{
    return CQuaternion(-q.X, -q.Y, -q.Z, q.W);
}

// The emitter's world rotation as a unit quaternion, so that turning there and back keeps lengths.
CQuaternion UnitRotation(const CQuaternion& q)
{
    // The product q | q is the squared length: (0, 0, 0, 2) gives 4, and scaling by 1/2 gives (0,
    // 0, 0, 1). A length that is zero, infinite or not a number yields a default quaternion
    // instead of spoiling every position turned with it.
    const float n = q | q;
    return n > 0.0f && std::isfinite(n) ? q * (1.0f / std::sqrt(n)) : CQuaternion();
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Per-particle curves
// ---------------------------------------------------------------------------------------------------------------------

// A keyframe value spread by one draw r in [-0.5, 0.49997]: every component moves by r times its own range.
float Spread(float value, float range, float r)
{
    // The range is the full width of the spread: value 10 with range 4 becomes 8 for r = -0.5 and
    // 11 for r = 0.25.
    return value + r * range;
}
C2DVector Spread(const C2DVector& value, const C2DVector& range, float r)
{
    // Both components share r, so proportions hold: (100, 100) with range (20, 20) and r = 0.25
    // gives (105, 105).
    return C2DVector(value.X + r * range.X, value.Y + r * range.Y);
}
CColor Spread(const CColor& value, const CColor& range, float r)
{
    // The channels move together, up or down with the sign of r. ConstantColor draws for each
    // channel instead and can therefore shift the hue.
    return CColor(value.r + r * range.r, value.g + r * range.g, value.b + r * range.b, value.a + r * range.a);
}
// Both the offset and the sum are wrapped into -pi..pi.
CEulerRotation Spread(const CEulerRotation& value, const CEulerRotation& range, float r)
{
    const CEulerRotation offset(r * range.Yaw, r * range.Pitch, r * range.Roll);
    // The wrapping is done by the three-angle constructor: a yaw of 3 plus an offset of 1 is 4,
    // which is stored as about -2.28.
    return CEulerRotation(value.Yaw + offset.Yaw, value.Pitch + offset.Pitch, value.Roll + offset.Roll);
}

// The default blend of CParticleCurves, for values where a plain interpolation needs no correction
// afterwards.
struct CLinearBlend
{
    template <typename T>
    T operator()(const T& a, const T& b, float t) const
    {
        return DistributionDetail::Lerp(a, b, t);
    }
};

// Rates in between keyframes are built as Euler rotations, so they wrap like the keyframes themselves.
struct CWrappedBlend
{
    CEulerRotation operator()(const CEulerRotation& a, const CEulerRotation& b, float t) const
    {
        // The interpolated angles go through the three-angle constructor once more, since that is
        // the step that brings them back into range.
        const CEulerRotation e = DistributionDetail::Lerp(a, b, t);
        return CEulerRotation(e.Yaw, e.Pitch, e.Roll);
    }
};

template <typename T, typename Blend>
T SampleCurve(const CDistribution<T>& curve, float x, Blend blend)
{
    // Uses the same SampleKeyframes as the per-particle curves below, so the module's curve and a
    // particle's copy are interpolated alike. The curve passes its DefaultValue where a particle
    // passes its leading value.
    return SampleKeyframes(curve.Keyframes.data(), curve.Keyframes.size(), curve.DefaultValue, x, blend);
}

// The property array of a keyframed kind seen as per-particle curves: each element holds a leading value and a count,
// and the room behind it holds the particle's own keyframes, one element's size each.
template <typename Kind, typename Blend = CLinearBlend>
class CParticleCurves
{
public:
    using Record = typename Kind::ElementType;
    using Value = decltype(Record::Value);
    using Key = CKeyframe<Value>;
    // Room is counted in records while the keyframes are addressed as Key. If the sizes differed,
    // the last keyframes could run into the next particle's element.
    static_assert(sizeof(Key) == sizeof(Record), "a particle keyframe fills one element's room");

    // Works out the room from the stride alone: with a record of 12 bytes and a stride of 60, (60
    // - 12) / 12 leaves 4 keyframes. The stride is compared first because the unsigned subtraction
    // would wrap for an element without any room. The object is a view on the array's memory and
    // owns none of it.
    explicit CParticleCurves(CVariantEmitterPropertyArray& array)
        : Data(array.data()), Stride(array.GetTypeSize()), Count(array.size()),
          Room(Stride > sizeof(Record) ? static_cast<unsigned int>((Stride - sizeof(Record)) / sizeof(Record)) : 0u)
    {
    }

    unsigned int size() const { return Count; }

    // Needs i below size(), which is not checked. The stored count is raised to at least 0 before
    // the cast, because -1 turned into an unsigned number would be huge and would be cut back to
    // the full room, reading keyframes that were not stored.
    Value Sample(unsigned int i, float t) const
    {
        const Record& record = RecordAt(i);
        // The count is ours, but the room is whatever the array was made with.
        const unsigned int n = std::min(static_cast<unsigned int>(std::max(record.NumKeyframes, 0)), Room);
        return SampleKeyframes(KeysAt(i), n, record.Value, t, Blend());
    }

    // Each new particle takes the curve, every keyframe moved by its own draw within the range curve at its time.
    // Keyframes beyond the room the array was made with are drawn for but dropped.
    void Initialize(const std::vector<unsigned int>& indices, const CDistribution<Value>& keys,
                    const CDistribution<Value>& ranges, const char* owner)
    {
        // The first number decides how many draws are made, the second how many keyframes are
        // kept. A curve of 6 keyframes with room for 4 draws 6 times per particle and writes 4, so
        // the random sequence does not depend on the room.
        const size_t wanted = keys.Keyframes.size();
        const unsigned int stored = static_cast<unsigned int>(std::min<size_t>(wanted, Room));
        for (unsigned int index : indices)
        {
            // An index past the array writes nothing, yet it still goes through the loop below and
            // uses up its draws.
            const bool present = index < Count;
            if (present)
                RecordAt(index).NumKeyframes = static_cast<int32_t>(stored);
            for (size_t j = 0; j < wanted; ++j)
            {
                const Key& key = keys.Keyframes[j];
                // RandomUnit starts at 0, so taking off a half centres the spread on the
                // keyframe's own value.
                const float r = CParticleUtil::RandomUnit() - 0.5f;
                // The range is sampled at the keyframe's time and not looked up by position, so
                // both curves may have different numbers of keyframes. Ranges of 0 at time 0 and
                // 10 at time 1 give a range of 5 to a keyframe at 0.5.
                const Value range = SampleCurve(ranges, key.Time, Blend());
                // The room behind a record is plain bytes, so the keyframe is constructed in place
                // rather than assigned to.
                if (present && j < stored)
                    new (KeysAt(index) + j) Key(key.Time, Spread(key.Value, range, r));
            }
        }
        // Tested once after the whole batch, so a curve that is too long gives one warning per
        // call and not one per particle. An empty batch gives none.
        RQWarning(indices.empty() || stored == wanted, "pos < Size", __FILE__, __LINE__,
                  "%s keeps %u of its %u keyframes per particle: the emitter reserved room for no more", owner, stored,
                  static_cast<unsigned int>(wanted));
    }

private:
    Record& RecordAt(unsigned int i) const
    {
        return *reinterpret_cast<Record*>(Data + static_cast<size_t>(i) * Stride);
    }
    Key* KeysAt(unsigned int i) const
    {
        // The particle's keyframes begin directly behind its record, so their address is the
        // record's address plus one record size.
        return reinterpret_cast<Key*>(Data + static_cast<size_t>(i) * Stride + sizeof(Record));
    }

    // Borrowed from the property array. The views are made on the stack for one call, and they
    // must not be kept across an allocation.
    unsigned char* Data;
    size_t Stride;
    unsigned int Count;
    unsigned int Room;
};

// One tick of a curve module: every particle in the pass samples its own curve at its normalised age, and the writer
// puts the value into its render record.
template <typename Kind, typename Write>
void TickCurves(CParticleEmitterData& emitter, CVariantEmitterPropertyArray* own, Write write)
{
    // The age lookup reports a missing array itself, and the caller's lookup has done so for own.
    // A null in either place just ends the tick.
    CVariantEmitterPropertyArray* ages = AgeArray(emitter);
    if (!ages || !own)
        return;
    const CParticleCurves<Kind> curves(*own);
    const CElementWalk<CVariantEmitterType_Age> age(*ages);
    // The count is the smallest of ages, curves and render records, less a ribbon's newest point.
    // The accesses in the loop are unchecked, so this is the one place that keeps i valid for all
    // three.
    const unsigned int n = PassCount(emitter, std::min(ages->size(), curves.size()), true);
    CVariantParticleRenderData* records = emitter.GetRenderData().data();
    // The writer receives the record by reference and decides what the sample means: size, colour
    // and rotation replace the old value, while a rotation rate is added to it.
    for (unsigned int i = 0; i < n; ++i)
        write(records[i], curves.Sample(i, age[i].NormalizedAge));
}

template <typename Kind, typename Value = typename CParticleCurves<Kind>::Value>
void InitializeCurves(const std::vector<unsigned int>& indices, CVariantEmitterPropertyArray* own,
                      const CDistribution<Value>& keys, const CDistribution<Value>& ranges, const char* owner)
{
    // The lookup in the caller has already reported a missing array. In that case no random
    // numbers are drawn.
    if (own)
        CParticleCurves<Kind>(*own).Initialize(indices, keys, ranges, owner);
}

// The unspread curve's start shows at birth; the particle's own curve takes over from the next tick.
template <typename T, typename Set>
void ShowCurveStart(CParticleEmitterData& emitter, const std::vector<unsigned int>& indices,
                    const CDistribution<T>& keys, Set set)
{
    // Sampled once for the whole batch. With size 100 and range 20, a particle shows 100 at birth
    // and jumps to its own value, say 105, on its next tick. A ribbon's newest point is skipped by
    // the tick, so it keeps this start value until a newer point follows.
    const T start = keys.GetValue(0.0f);
    std::vector<CVariantParticleRenderData>& records = emitter.GetRenderData();
    for (unsigned int index : indices)
        if (index < records.size())
            set(records[index], start);
}

template <typename T>
void WriteCurves(CXmlElement& element, const CDistribution<T>& keys, const CDistribution<T>& ranges)
{
    // ReadCurves looks for these two tags, so both places have to change together.
    keys.WriteToXML(*AddChild(element, "Keyframes"));
    ranges.WriteToXML(*AddChild(element, "KeyframeRanges"));
}

// Empties both curves (their defaults stay) and reads them from "Keyframes" and "KeyframeRanges"; every other child is
// offered to the legacy reader, in document order.
template <typename T, typename Legacy>
void ReadCurves(const CXmlElement& element, CDistribution<T>& keys, CDistribution<T>& ranges, Legacy legacy)
{
    // Both curves may already hold keyframes, such as the constant one from the constructor.
    // Emptying them lets the callers see from Keyframes afterwards whether the file had the newer
    // form or the older values have to be converted.
    keys.Keyframes.clear();
    ranges.Keyframes.clear();
    CParticleUtil::ForEachChild(element, [&](const CXmlElement& child) {
        if (child.hasTagName("Keyframes"))
            keys.ReadFromXML(child);
        else if (child.hasTagName("KeyframeRanges"))
            ranges.ReadFromXML(child);
        else
            legacy(child);
    });
}

C2DVector ReadXY(const CXmlElement& element, const C2DVector& fallback)
{
    // A missing component takes the fallback's, so a child that holds just x leaves y at the value
    // passed in.
    return C2DVector(element.getFloatAttribute("x", fallback.X), element.getFloatAttribute("y", fallback.Y));
}

CColor ReadRGBA(const CXmlElement& element, const CColor& fallback)
{
    return CColor(element.getFloatAttribute("r", fallback.r), element.getFloatAttribute("g", fallback.g),
                  element.getFloatAttribute("b", fallback.b), element.getFloatAttribute("a", fallback.a));
}

// A numbered legacy child ("Size1" .. "Size4", "Color2Range"): the index 0..3, or -1.
int LegacyIndex(const CXmlElement& child, const char* prefix, const char* suffix)
{
    char tag[32];
    for (int k = 0; k < 4; ++k)
    {
        // The tags count from 1 and the result from 0, so "Size3" gives 2. The longest tag built
        // here, such as "Color4Range", fits the buffer with room to spare.
        snprintf(tag, sizeof(tag), "%s%d%s", prefix, k + 1, suffix);
        if (child.hasTagName(tag))
            return k;
    }
    return -1;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] SizeOverLife
// ---------------------------------------------------------------------------------------------------------------------

CParticleModule_SizeOverLife::CParticleModule_SizeOverLife(const CIndexedString& name)
    : CParticleModuleBase(name), Keyframes(C2DVector(100.0f, 100.0f)), KeyframeRanges(C2DVector(0.0f, 0.0f))
{
    TickModule = 1;
    PropertyName = CString("Size");
    // The keyframe repeats the default value set above, but it is not redundant: SetEmitterData
    // reserves room by the number of keyframes, so a new module gets room for one.
    SetConstantCurve(Keyframes, C2DVector(100.0f, 100.0f));
    SetConstantCurve(KeyframeRanges, C2DVector(0.0f, 0.0f));
}

void CParticleModule_SizeOverLife::WriteToXML(CXmlElement& element, bool full) const
{
    CParticleModuleBase::WriteToXML(element, full);
    WriteCurves(element, Keyframes, KeyframeRanges);
}

void CParticleModule_SizeOverLife::ReadFromXML(const CXmlElement& element)
{
    CParticleModuleBase::ReadFromXML(element);
    // A file without a Type attribute is taken as four samples.
    SampleType type = SAMPLE_Four;
    ReadStagePropertyIndex_SampleType(type, Private_DoNotUse::OverLifeSampleTypeNames_Private, element, "Type");
    // Thresholds are used as they stand, unclamped.
    const float times[4] = {element.getFloatAttribute("Threshhold1", 0.0f),
                            element.getFloatAttribute("Threshhold2", 0.33f),
                            element.getFloatAttribute("Threshhold3", 0.66f),
                            element.getFloatAttribute("Threshhold4", 1.0f)};
    // These apply to samples that the older form leaves out, so a file with no size children at
    // all yields a constant 100 by 100.
    C2DVector sizes[4] = {C2DVector(100.0f, 100.0f), C2DVector(100.0f, 100.0f), C2DVector(100.0f, 100.0f),
                          C2DVector(100.0f, 100.0f)};
    C2DVector ranges[4] = {C2DVector(0.0f, 0.0f), C2DVector(0.0f, 0.0f), C2DVector(0.0f, 0.0f), C2DVector(0.0f, 0.0f)};
    ReadCurves(element, Keyframes, KeyframeRanges, [&](const CXmlElement& child) {
        int k;
        // The plain tag is tried before the one with the suffix. Both tests store into k, which is
        // then valid for the branch that was taken.
        if ((k = LegacyIndex(child, "Size", "")) >= 0)
            sizes[k] = ReadXY(child, sizes[k]);
        else if ((k = LegacyIndex(child, "Size", "Range")) >= 0)
            ranges[k] = ReadXY(child, ranges[k]);
        else if (child.hasTagName("StartSize") || child.hasTagName("StartSizeRange") ||
                 child.hasTagName("DeltaSize") || child.hasTagName("DeltaSizeRange"))
        {
            // The older start-and-delta keys describe two samples.
            type = SAMPLE_Two;
            // The fallback here is 0 and not 100, so a start or delta with one component missing
            // has 0 there.
            const C2DVector value = ReadXY(child, C2DVector(0.0f, 0.0f));
            // A delta is added to the start value as known at that moment, so the start has to
            // come first in the file. StartSize 50 followed by DeltaSize 30 ends at 80; in the
            // other order the delta is added to the default 100 and the end is 130.
            if (child.hasTagName("StartSize"))
                sizes[0] = value;
            else if (child.hasTagName("StartSizeRange"))
                ranges[0] = value;
            else if (child.hasTagName("DeltaSize"))
                sizes[1] = sizes[0] + value;
            else
                ranges[1] = ranges[0] + value;
        }
    });
    // Keyframes from the file win, and any older values collected on the way are dropped.
    // KeyframeRanges then stays as read, even if it is empty.
    if (!Keyframes.Keyframes.empty())
        return;
    // The type can differ from the attribute by now, because a start or delta child has switched
    // it to two samples.
    if (type == SAMPLE_Four)
    {
        for (int k = 0; k < 4; ++k)
        {
            // InsertKeyframe sorts by time, so thresholds that are out of order still give an
            // ordered curve. Each size stays with its own threshold.
            InsertKeyframe(Keyframes, times[k], sizes[k]);
            InsertKeyframe(KeyframeRanges, times[k], ranges[k]);
        }
        return;
    }
    // Two samples: start and end, at the first and last threshold.
    InsertKeyframe(Keyframes, times[0], sizes[0]);
    InsertKeyframe(Keyframes, times[3], sizes[1]);
    InsertKeyframe(KeyframeRanges, times[0], ranges[0]);
    InsertKeyframe(KeyframeRanges, times[3], ranges[1]);
}

// The number of keyframes at this moment fixes each element's size. If the curve grows afterwards,
// Initialize drops the keyframes beyond that room and warns, until the array is allocated again.
void CParticleModule_SizeOverLife::SetEmitterData(CParticleEmitterData& emitter)
{
    emitter.AllocatePropertyArray(CVariantEmitterType_SizeOverLife::StaticTypeClass,
                                  static_cast<unsigned int>(Keyframes.Keyframes.size()));
}

namespace
{
CVariantEmitterPropertyArray* SizeArray(CParticleEmitterData& emitter)
{
    return RequiredArray(emitter, CVariantEmitterType::TYPE_SizeOverLife, "size_array", "SizeOverLife");
}
} // namespace

// The two steps do not depend on each other: if the size array is missing, the particle still
// shows the curve's start.
void CParticleModule_SizeOverLife::InitializeParticle(CParticleEmitterData& emitter,
                                                      const std::vector<unsigned int>& indices)
{
    InitializeCurves<CVariantEmitterType_SizeOverLife>(indices, SizeArray(emitter), Keyframes,
                                                       KeyframeRanges, "SizeOverLife");
    ShowCurveStart(emitter, indices, Keyframes, [](CVariantParticleRenderData& r, const C2DVector& v) { r.Size = v; });
}

// The step is unused because the size follows from the particle's age alone. Ticking twice at the
// same age gives the same size.
void CParticleModule_SizeOverLife::UpdateAllParticles(CParticleEmitterData& emitter, float)
{
    TickCurves<CVariantEmitterType_SizeOverLife>(
        emitter, SizeArray(emitter), [](CVariantParticleRenderData& r, const C2DVector& v) { r.Size = v; });
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] ColorOverLife
// ---------------------------------------------------------------------------------------------------------------------

CParticleModule_ColorOverLife::CParticleModule_ColorOverLife(const CIndexedString& name)
    : CParticleModuleBase(name), Keyframes(CColor(1.0f, 1.0f, 1.0f, 1.0f)),
      KeyframeRanges(CColor(0.0f, 0.0f, 0.0f, 0.0f))
{
    TickModule = 1;
    PropertyName = CString("Color");
    // A new module shows opaque white with no spread, held by one keyframe.
    SetConstantCurve(Keyframes, CColor(1.0f, 1.0f, 1.0f, 1.0f));
    SetConstantCurve(KeyframeRanges, CColor(0.0f, 0.0f, 0.0f, 0.0f));
}

void CParticleModule_ColorOverLife::WriteToXML(CXmlElement& element, bool full) const
{
    CParticleModuleBase::WriteToXML(element, full);
    WriteCurves(element, Keyframes, KeyframeRanges);
}

void CParticleModule_ColorOverLife::ReadFromXML(const CXmlElement& element)
{
    CParticleModuleBase::ReadFromXML(element);
    SampleType type = SAMPLE_Four;
    ReadStagePropertyIndex_SampleType(type, Private_DoNotUse::OverLifeSampleTypeNames_Private, element, "Type");
    // Colour thresholds stay inside the life (the old spelling of the attributes is the stored one).
    auto clamp = [](float t, float low, float high) { return t <= low ? low : (t >= high ? high : t); };
    // The first threshold can reach 0 and the last can reach 1, while the middle two stay strictly
    // between: a second threshold of -0.5 becomes 0.0001 and one of 1.5 becomes 0.9999. Size
    // thresholds are not limited in this way.
    const float times[4] = {clamp(element.getFloatAttribute("Color1Threshhold", 0.0f), 0.0f, 0.9999f),
                            clamp(element.getFloatAttribute("Color2Threshhold", 0.33f), 0.0001f, 0.9999f),
                            clamp(element.getFloatAttribute("Color3Threshhold", 0.66f), 0.0001f, 0.9999f),
                            clamp(element.getFloatAttribute("Color4Threshhold", 1.0f), 0.0001f, 1.0f)};
    const CColor white(1.0f, 1.0f, 1.0f, 1.0f), none(0.0f, 0.0f, 0.0f, 0.0f);
    CColor colors[4] = {white, white, white, white};
    CColor ranges[4] = {none, none, none, none};
    // The older start and end children each fill two samples. With four samples at the default
    // thresholds, the start colour holds until 0.33, blends until 0.66 and the end colour holds
    // from there. A numbered child later in the document overrides its own sample.
    ReadCurves(element, Keyframes, KeyframeRanges, [&](const CXmlElement& child) {
        int k;
        if ((k = LegacyIndex(child, "Color", "")) >= 0)
            CXmlUtil::ReadXMLColor(colors[k], child);
        else if ((k = LegacyIndex(child, "Color", "Range")) >= 0)
            CXmlUtil::ReadXMLColor(ranges[k], child);
        else if (child.hasTagName("StartColor"))
            colors[0] = colors[1] = ReadRGBA(child, colors[0]);
        else if (child.hasTagName("StartColorRange"))
            ranges[0] = ranges[1] = ReadRGBA(child, ranges[0]);
        else if (child.hasTagName("EndColor"))
            colors[2] = colors[3] = ReadRGBA(child, colors[2]);
        else if (child.hasTagName("EndColorRange"))
            ranges[2] = ranges[3] = ReadRGBA(child, ranges[2]);
    });
    // As with sizes, keyframes read from the file make the older values irrelevant.
    if (!Keyframes.Keyframes.empty())
        return;
    // Two samples use the first two thresholds and colours. SizeOverLife places its second sample
    // at the fourth threshold, so the two loops cannot be merged as they stand.
    const int count = type == SAMPLE_Four ? 4 : 2;
    for (int k = 0; k < count; ++k)
    {
        InsertKeyframe(Keyframes, times[k], colors[k]);
        InsertKeyframe(KeyframeRanges, times[k], ranges[k]);
    }
}

// The room per particle follows the present keyframe count, so the curve must be complete before
// this call.
void CParticleModule_ColorOverLife::SetEmitterData(CParticleEmitterData& emitter)
{
    emitter.AllocatePropertyArray(CVariantEmitterType_ColorOverLife::StaticTypeClass,
                                  static_cast<unsigned int>(Keyframes.Keyframes.size()));
}

namespace
{
CVariantEmitterPropertyArray* ColorArray(CParticleEmitterData& emitter)
{
    return RequiredArray(emitter, CVariantEmitterType::TYPE_ColorOverLife, "color_array", "ColorOverLife");
}
} // namespace

// Stores the particle's own spread curve, then shows the unspread start colour, which does not
// need the array.
void CParticleModule_ColorOverLife::InitializeParticle(CParticleEmitterData& emitter,
                                                       const std::vector<unsigned int>& indices)
{
    InitializeCurves<CVariantEmitterType_ColorOverLife>(indices, ColorArray(emitter), Keyframes,
                                                        KeyframeRanges, "ColorOverLife");
    ShowCurveStart(emitter, indices, Keyframes, [](CVariantParticleRenderData& r, const CColor& v) { r.Color = v; });
}

void CParticleModule_ColorOverLife::UpdateAllParticles(CParticleEmitterData& emitter, float)
{
    TickCurves<CVariantEmitterType_ColorOverLife>(
        emitter, ColorArray(emitter), [](CVariantParticleRenderData& r, const CColor& v) { r.Color = v; });
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] RotationOverLife and RotationRateOverLife
// ---------------------------------------------------------------------------------------------------------------------

CParticleModule_RotationCurve::CParticleModule_RotationCurve(const CIndexedString& name,
                                                             const CVariantEmitterType& kind)
    : CParticleModuleBase(name), Keyframes(0.0f), KeyframeRanges(0.0f), EmitterKind(&kind)
{
    // The kind is kept by address, so it has to outlive the module. Both derived constructors pass
    // a static object.
    TickModule = 1;
    PropertyName = CString("Rotation");
    SetConstantCurve(Keyframes, 0.0f);
    SetConstantCurve(KeyframeRanges, 0.0f);
}

void CParticleModule_RotationCurve::WriteToXML(CXmlElement& element, bool full) const
{
    CParticleModuleBase::WriteToXML(element, full);
    WriteCurves(element, Keyframes, KeyframeRanges);
}

void CParticleModule_RotationCurve::SetEmitterData(CParticleEmitterData& emitter)
{
    // The stored kind is what separates the two derived modules here: the same float curve is kept
    // once as angles and once as rates, in different arrays, so an emitter can hold both.
    emitter.AllocatePropertyArray(*EmitterKind, static_cast<unsigned int>(Keyframes.Keyframes.size()));
}

CParticleModule_RotationOverLife::CParticleModule_RotationOverLife(const CIndexedString& name)
    : CParticleModule_RotationCurve(name, CVariantEmitterType_RotationOverLife::StaticTypeClass)
{
}

void CParticleModule_RotationOverLife::ReadFromXML(const CXmlElement& element)
{
    CParticleModuleBase::ReadFromXML(element);
    // The older values are collected first and combined after the loop, so start and delta may
    // stand in any order in the file. That differs from SizeOverLife, which adds while it reads.
    float start = 0.0f, startRange = 0.0f, delta = 0.0f, deltaRange = 0.0f;
    ReadCurves(element, Keyframes, KeyframeRanges, [&](const CXmlElement& child) {
        for (auto entry : {std::make_pair("StartRotation", &start), std::make_pair("StartRotationRange", &startRange),
                           std::make_pair("DeltaRotation", &delta), std::make_pair("DeltaRotationRange", &deltaRange)})
            if (child.hasTagName(entry.first))
                *entry.second = child.getFloatAttribute("radians", 0.0f);
    });
    if (!Keyframes.Keyframes.empty())
        return;
    InsertKeyframe(Keyframes, 0.0f, start);
    // The delta is relative to the start: a start of 1 and a delta of 2 end at 3 radians. The
    // range grows in the same manner, so 0.5 and 0.25 give a spread of 0.75 at the end of life.
    // The older form has no thresholds, hence the fixed times 0 and 1.
    InsertKeyframe(Keyframes, 1.0f, start + delta);
    InsertKeyframe(KeyframeRanges, 0.0f, startRange);
    InsertKeyframe(KeyframeRanges, 1.0f, startRange + deltaRange);
}

namespace
{
CVariantEmitterPropertyArray* RotationArray(CParticleEmitterData& emitter)
{
    return RequiredArray(emitter, CVariantEmitterType::TYPE_RotationOverLife, "rotation_array", "RotationOverLife");
}

CVariantEmitterPropertyArray* RotationRateArray(CParticleEmitterData& emitter)
{
    return RequiredArray(emitter, CVariantEmitterType::TYPE_RotationRateOverLife, "rotation_rate_array",
                         "RotationRateOverLife");
}
} // namespace

void CParticleModule_RotationOverLife::InitializeParticle(CParticleEmitterData& emitter,
                                                          const std::vector<unsigned int>& indices)
{
    InitializeCurves<CVariantEmitterType_RotationOverLife>(indices, RotationArray(emitter), Keyframes,
                                                           KeyframeRanges, "RotationOverLife");
    // This replaces the rotation a setup module may have written to the record earlier.
    ShowCurveStart(emitter, indices, Keyframes, [](CVariantParticleRenderData& r, float v) { r.Rotation = v; });
}

void CParticleModule_RotationOverLife::UpdateAllParticles(CParticleEmitterData& emitter, float)
{
    // The angle is set and not added, so changes made to Rotation before this module's tick are
    // lost.
    TickCurves<CVariantEmitterType_RotationOverLife>(emitter, RotationArray(emitter),
                                                     [](CVariantParticleRenderData& r, float v) { r.Rotation = v; });
}

CParticleModule_RotationRateOverLife::CParticleModule_RotationRateOverLife(const CIndexedString& name)
    : CParticleModule_RotationCurve(name, CVariantEmitterType_RotationRateOverLife::StaticTypeClass)
{
}

void CParticleModule_RotationRateOverLife::ReadFromXML(const CXmlElement& element)
{
    CParticleModuleBase::ReadFromXML(element);
    // There is no older form to convert, so other children are ignored. A file without Keyframes
    // leaves the curve empty, and SetEmitterData then reserves no keyframe room.
    ReadCurves(element, Keyframes, KeyframeRanges, [](const CXmlElement&) {});
}

void CParticleModule_RotationRateOverLife::InitializeParticle(CParticleEmitterData& emitter,
                                                              const std::vector<unsigned int>& indices)
{
    // The curve's start is not shown here, because it is a rate and not an angle. Writing it to
    // the record would overwrite the rotation the particle was born with.
    InitializeCurves<CVariantEmitterType_RotationRateOverLife>(indices, RotationRateArray(emitter), Keyframes,
                                                               KeyframeRanges, "RotationRateOverLife");
}

void CParticleModule_RotationRateOverLife::UpdateAllParticles(CParticleEmitterData& emitter, float dt)
{
    // An explicit Euler step with the rate at the age reached in this update.
    TickCurves<CVariantEmitterType_RotationRateOverLife>(emitter, RotationRateArray(emitter),
                                                         [dt](CVariantParticleRenderData& r, float rate) {
                                                             // Adds to the present angle, so the rotation from
                                                             // birth stays the starting point: a rate of 2 over a
                                                             // step of 0.1 turns the particle by 0.2 radians. If
                                                             // RotationOverLife ticks on the same emitter, the
                                                             // order of the two decides whether this turn
                                                             // survives. The sum is not wrapped.
                                                             r.Rotation += dt * rate;
                                                         });
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Deprecated modules
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
// The definition's module of that class, made when missing; null (reported) when neither works.
template <typename Module>
Module* TargetModule(CParticleEmitterDefinition& definition, const CClass& moduleClass)
{
    CParticleModuleBase* module = definition.FindModule(moduleClass);
    if (!module)
        module = definition.AddModule(moduleClass);
    // The cast of a null pointer is null again, so one test covers both a module that could not be
    // added and one of an unexpected class.
    auto* target = dynamic_cast<Module*>(module);
    RQWarning(target != nullptr, "module", __FILE__, __LINE__, "Assert!");
    return target;
}
} // namespace

void CParticleModule_ColorOverLifeSimple::WriteToXML(CXmlElement& element, bool full) const
{
    // The full flag goes no further than the base; the four colours are written in either case.
    CParticleModuleBase::WriteToXML(element, full);
    CXmlUtil::WriteXMLColor(element, StartColor, true, CString("StartColor"));
    CXmlUtil::WriteXMLColor(element, StartColorRange, true, CString("StartColorRange"));
    CXmlUtil::WriteXMLColor(element, EndColor, true, CString("EndColor"));
    CXmlUtil::WriteXMLColor(element, EndColorRange, true, CString("EndColorRange"));
}

void CParticleModule_ColorOverLifeSimple::ReadFromXML(const CXmlElement& element)
{
    CParticleModuleBase::ReadFromXML(element);
    // Every channel missing here is 0, alpha included.
    const CColor none(0.0f, 0.0f, 0.0f, 0.0f);
    CParticleUtil::ForEachChild(element, [&](const CXmlElement& child) {
        if (child.hasTagName("StartColor"))
            StartColor = ReadRGBA(child, none);
        else if (child.hasTagName("StartColorRange"))
            StartColorRange = ReadRGBA(child, none);
        else if (child.hasTagName("EndColor"))
            EndColor = ReadRGBA(child, none);
        else if (child.hasTagName("EndColorRange"))
            EndColorRange = ReadRGBA(child, none);
    });
}

// Carries the stored colours over into a ColorOverLife module of the same definition. A module
// that already exists is reused, and its own curves are replaced, not merged.
void CParticleModule_ColorOverLifeSimple::HandleDeprecation(CParticleEmitterDefinition* definition)
{
    if (!definition)
        return;
    auto* target = TargetModule<CParticleModule_ColorOverLife>(*definition, Class_CParticleModule_ColorOverLife);
    if (!target)
        return;
    target->Keyframes.Keyframes.clear();
    target->KeyframeRanges.Keyframes.clear();
    // A straight blend over the whole life: the start colour at age 0, the end colour at age 1.
    // The ranges get keyframes at the same two times, so each spread applies in full to its own
    // colour. The default values of both curves stay.
    target->Keyframes.Keyframes = {CKeyframe<CColor>(0.0f, StartColor), CKeyframe<CColor>(1.0f, EndColor)};
    target->KeyframeRanges.Keyframes = {CKeyframe<CColor>(0.0f, StartColorRange),
                                        CKeyframe<CColor>(1.0f, EndColorRange)};
}

void CParticleModule_PositionOverTime::WriteToXML(CXmlElement& element, bool full) const
{
    CParticleModuleBase::WriteToXML(element, full);
    CXmlUtil::WriteXML3DVector(element, StartPosition, true, CString("StartPosition"));
    CXmlUtil::WriteXML3DVector(element, StartPositionRange, true, CString("StartPositionRange"));
    CXmlUtil::WriteXML3DVector(element, Force, true, CString("Force"));
}

void CParticleModule_PositionOverTime::ReadFromXML(const CXmlElement& element)
{
    CParticleModuleBase::ReadFromXML(element);
    CParticleUtil::ForEachChild(element, [&](const CXmlElement& child) {
        if (child.hasTagName("StartPosition"))
            CXmlUtil::ReadXML3DVector(StartPosition, child);
        else if (child.hasTagName("StartPositionRange"))
            CXmlUtil::ReadXML3DVector(StartPositionRange, child);
        else if (child.hasTagName("Force"))
            CXmlUtil::ReadXML3DVector(Force, child);
    });
}

// Splits this module in two: the start position becomes a box in InitialPosition and the push
// becomes a uniform Force. The targets are handled separately, so a failure to get one does not
// hold back the other.
void CParticleModule_PositionOverTime::HandleDeprecation(CParticleEmitterDefinition* definition)
{
    if (!definition)
        return;
    if (auto* position =
            TargetModule<CParticleModule_InitialPosition>(*definition, Class_CParticleModule_InitialPosition))
    {
        // Every field that the box shape uses is set, including the scale, because the module
        // found may already have been set up for another shape.
        position->Type = CParticleModule_InitialPosition::TYPE_Box;
        position->Position = StartPosition;
        // Taken over without a factor, since InitialPosition also reads its extents as the full
        // width of the spread.
        position->BoxExtents = StartPositionRange;
        position->Scale = C3DVector(1.0f, 1.0f, 1.0f);
    }
    if (auto* force = TargetModule<CParticleModule_Force>(*definition, Class_CParticleModule_Force))
    {
        force->Type = CParticleModule_Force::TYPE_Uniform;
        // Length and direction are stored apart: a push of (0, -6, 8) becomes strength 10 along
        // (0, -0.6, 0.8). A zero push gives strength 0, so the new module changes no velocity.
        force->Strength = Force.GetMagnitude();
        force->Direction = Force.GetUnitOrZero();
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Orbit
// ---------------------------------------------------------------------------------------------------------------------

CParticleModule_Orbit::CParticleModule_Orbit(const CIndexedString& name)
    : CParticleModuleBase(name), Keyframes(CEulerRotation(TwoPi, 0.0f, 0.0f)), KeyframeRanges(CEulerRotation())
{
    TickModule = 1;
    PropertyName = CString("Position");
    // A full turn a second wraps to no turn at all: a new orbit moves nothing until its curve is set.
    SetConstantCurve(Keyframes, CEulerRotation(TwoPi, 0.0f, 0.0f));
    SetConstantCurve(KeyframeRanges, CEulerRotation());
}

void CParticleModule_Orbit::WriteToXML(CXmlElement& element, bool full) const
{
    CParticleModuleBase::WriteToXML(element, full);
    WriteCurves(element, Keyframes, KeyframeRanges);
}

void CParticleModule_Orbit::ReadFromXML(const CXmlElement& element)
{
    CParticleModuleBase::ReadFromXML(element);
    // The rate passes through the wrapping constructor as well, so a file with neither keyframes
    // nor a RotationRate child describes an orbit that stands still.
    CEulerRotation rate(TwoPi, 0.0f, 0.0f), range;
    ReadCurves(element, Keyframes, KeyframeRanges, [&](const CXmlElement& child) {
        if (child.hasTagName("RotationRate"))
            CXmlUtil::ReadXMLRotation(rate, child);
        else if (child.hasTagName("RotationRateRange"))
            CXmlUtil::ReadXMLRotation(range, child);
    });
    if (!Keyframes.Keyframes.empty())
        return;
    // The older form knows one rate for the whole life, so both ends get the same value and the
    // interpolation between them changes nothing.
    InsertKeyframe(Keyframes, 0.0f, rate);
    InsertKeyframe(Keyframes, 1.0f, rate);
    InsertKeyframe(KeyframeRanges, 0.0f, range);
    InsertKeyframe(KeyframeRanges, 1.0f, range);
}

// Like the other curve modules, an orbit keeps a copy of its curve per particle, so the keyframe
// count sets the element size.
void CParticleModule_Orbit::SetEmitterData(CParticleEmitterData& emitter)
{
    emitter.AllocatePropertyArray(CVariantEmitterType_Orbit::StaticTypeClass,
                                  static_cast<unsigned int>(Keyframes.Keyframes.size()));
}

namespace
{
using COrbitCurves = CParticleCurves<CVariantEmitterType_Orbit, CWrappedBlend>;

CVariantEmitterPropertyArray* OrbitArray(CParticleEmitterData& emitter)
{
    return RequiredArray(emitter, CVariantEmitterType::TYPE_Orbit, "orbit_array", "Orbit");
}
} // namespace

void CParticleModule_Orbit::InitializeParticle(CParticleEmitterData& emitter, const std::vector<unsigned int>& indices)
{
    // Unlike size or colour, nothing is shown at birth: the curve holds turning rates, and the
    // position comes from the setup modules.
    if (CVariantEmitterPropertyArray* orbits = OrbitArray(emitter))
        COrbitCurves(*orbits).Initialize(indices, Keyframes, KeyframeRanges, "Orbit");
}

void CParticleModule_Orbit::UpdateAllParticles(CParticleEmitterData& emitter, float dt)
{
    // All three arrays are looked up before the test, so each missing one is reported and not just
    // the first.
    CVariantEmitterPropertyArray* ages = AgeArray(emitter);
    CVariantEmitterPropertyArray* orbits = OrbitArray(emitter);
    CVariantEmitterPropertyArray* velocities = VelocityArray(emitter);
    if (!ages || !orbits || !velocities)
        return;
    const COrbitCurves curves(*orbits);
    const CElementWalk<CVariantEmitterType_Age> age(*ages);
    const CElementWalk<CVariantEmitterType_Velocity> velocity(*velocities);
    // The walks do not check their index, so the count is the smallest of the three arrays,
    // limited further by the render records.
    const unsigned int n =
        PassCount(emitter, std::min(std::min(ages->size(), curves.size()), velocities->size()), true);
    CVariantParticleRenderData* records = emitter.GetRenderData().data();
    // About the emitter's own axes and origin: a world-space particle is turned there and back.
    const bool worldSpace = IsWorldSpace(emitter);
    // Scaled to unit length because its conjugate serves as the inverse below. With another
    // length, the turn there and back would scale the particle's position a little more on every
    // tick.
    const CQuaternion world = UnitRotation(emitter.WorldRotation);
    const CQuaternion toEmitter = Conjugate(world);
    // For local-space particles the centre is the default vector, so the formula in the loop
    // serves both cases.
    const C3DVector origin = worldSpace ? emitter.WorldOrigin : C3DVector();
    for (unsigned int i = 0; i < n; ++i)
    {
        const CEulerRotation rate = curves.Sample(i, age[i].NormalizedAge);
        // The rate is in radians per second: a yaw of 1 over a step of 0.5 turns by half a radian.
        // The product goes through the wrapping constructor too, so a step beyond half a turn ends
        // up as the equivalent smaller one.
        CQuaternion step(CEulerRotation(dt * rate.Yaw, dt * rate.Pitch, dt * rate.Roll));
        // Turns the step from the emitter's axes into the world's, so that the rotation applies
        // directly to world-space vectors.
        if (worldSpace)
            step = world * step * toEmitter;
        // The offset from the centre is what gets turned, so the particle keeps its distance from
        // the origin.
        records[i].Position = origin + step.RotateVector(records[i].Position - origin);
        // The velocity takes the same turn, without the origin because it is a direction. Without
        // it, the particle would go on flying along its old heading while its position circles.
        velocity[i] = step.RotateVector(velocity[i]);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Force
// ---------------------------------------------------------------------------------------------------------------------

void CParticleModule_Force::WriteToXML(CXmlElement& element, bool full) const
{
    CParticleModuleBase::WriteToXML(element, full);
    element.setAttribute(CString("Type"), CParticleUtil::NameAt(TypeNames, Type));
    element.setAttribute(CString("Strength"), CXmlUtil::RoundFloatForXML(Strength));
    // The fields of the other type are left out, so they are lost when the module is saved. A type
    // that is neither value is written like a uniform force.
    if (Type == TYPE_Point)
    {
        element.setAttribute(CString("MaxDistance"), CXmlUtil::RoundFloatForXML(MaxDistance));
        element.setAttribute(CString("FalloffPower"), CXmlUtil::RoundFloatForXML(FalloffPower));
        CXmlUtil::WriteXML3DVector(element, Point, true, CString("Point"));
    }
    else
    {
        CXmlUtil::WriteXML3DVector(element, Direction, true, CString("Direction"));
    }
}

void CParticleModule_Force::ReadFromXML(const CXmlElement& element)
{
    CParticleModuleBase::ReadFromXML(element);
    Type = CParticleUtil::FindNameIndex(
        TypeNames, element.getStringAttribute("Type", CParticleUtil::NameAt(TypeNames, Type)));
    Strength = element.getFloatAttribute("Strength", Strength);
    FalloffPower = element.getFloatAttribute("FalloffPower", FalloffPower);
    MaxDistance = element.getFloatAttribute("MaxDistance", MaxDistance);
    // The tick divides by MaxDistance, and the lower limit of 1 keeps a file from setting 0 or a
    // negative reach. A value of exactly 1 passes through unchanged.
    if (MaxDistance <= 1.0f)
        MaxDistance = 1.0f;
    CParticleUtil::ForEachChild(element, [this](const CXmlElement& child) {
        if (child.hasTagName("Point"))
            CXmlUtil::ReadXML3DVector(Point, child);
        else if (child.hasTagName("Direction"))
            CXmlUtil::ReadXML3DVector(Direction, child);
    });
}

// With a unit direction, Strength alone is the acceleration. A zero direction stays zero and gives
// no push.
void CParticleModule_Force::PostSerialize()
{
    Direction = Direction.GetUnitOrZero();
}

void CParticleModule_Force::SetEmitterData(CParticleEmitterData& emitter)
{
    // The same velocity kind that InitialVelocity asks for, so this module has velocities to push
    // even on an emitter without that one.
    emitter.AllocatePropertyArray(CVariantEmitterType_Velocity::StaticTypeClass, 0);
}

void CParticleModule_Force::UpdateAllParticles(CParticleEmitterData& emitter, float dt)
{
    CVariantEmitterPropertyArray* velocities = VelocityArray(emitter);
    if (!velocities)
        return;
    // The change of speed in this tick: strength 50 over a step of 0.02 adds 1.
    const float a = dt * Strength;
    // A strength or step that gives no number would spread into every velocity.
    if (!std::isfinite(a))
        return;
    const CElementWalk<CVariantEmitterType_Velocity> velocity(*velocities);
    const bool worldSpace = IsWorldSpace(emitter);
    const CQuaternion world = UnitRotation(emitter.WorldRotation);
    // Whatever is not Point is handled as a uniform force, while InitialVelocity treats whatever
    // is not Uniform as Point.
    if (Type != TYPE_Point)
    {
        // The direction can be changed after loading without PostSerialize being run, so its
        // length is checked on each tick. The comparison is exact: a vector that rounding leaves
        // just off 1 is normalised again. This changes the module's own field, not a local copy.
        if (Direction.GetMagnitudeSquared() != 1.0f)
            PostSerialize();
        // Computed once outside the loop, because a uniform push is the same for all particles.
        const C3DVector g = (worldSpace ? world.RotateVector(Direction) : Direction) * a;
        // No positions are read on this path, so the velocity array sets the count and PassCount's
        // limit by render records does not apply. A ribbon's newest point is still left out, as in
        // the other passes.
        unsigned int n = velocities->size();
        if (n > 0 && IsRibbon(emitter))
            --n;
        for (unsigned int i = 0; i < n; ++i)
            velocity[i] += g;
        return;
    }
    // Here the positions are needed, so the count is limited by the render records as well.
    const unsigned int n = PassCount(emitter, velocities->size(), true);
    const CQuaternion toEmitter = Conjugate(world);
    const CVariantParticleRenderData* records = emitter.GetRenderData().data();
    for (unsigned int i = 0; i < n; ++i)
    {
        const C3DVector p = records[i].Position;
        // Point is given in the emitter's space, so a world-space particle is brought there first.
        // The resulting push is turned back into the world at the end of the loop.
        const C3DVector local = worldSpace ? toEmitter.RotateVector(p - emitter.WorldOrigin) : p;
        // Runs from the particle to Point, so a positive strength pulls it in and a negative one
        // pushes it away.
        const C3DVector d = Point - local;
        // The tests below are written as negations, so that a distance that is not a number fails
        // both and the particle is skipped too.
        const float dist = static_cast<float>(std::sqrt(static_cast<double>(d | d)));
        // At the point itself there is no direction, and from MaxDistance on the falloff has no meaning: no force.
        if (!(dist >= 1e-6f) || !(dist < MaxDistance))
            continue;
        // The falloff runs from 1 at the point down to 0 at MaxDistance, for a positive power:
        // with MaxDistance 10, distance 5 and power 2 it is 0.5 squared, or 0.25. A power of 0
        // gives the full force over the whole reach.
        const float k = powf((MaxDistance - dist) / MaxDistance, FalloffPower);
        // A large negative power close to MaxDistance can overflow to infinity. Skipping that
        // particle keeps its velocity a number.
        if (!std::isfinite(k))
            continue;
        // Dividing by dist turns d into a unit vector within the same multiplication. The lower
        // limit on dist above is what keeps this division in range.
        const C3DVector delta = d * (a * k / dist);
        velocity[i] += worldSpace ? world.RotateVector(delta) : delta;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Bounce, Flipbook and RotationByVelocity
// ---------------------------------------------------------------------------------------------------------------------

void CParticleModule_Bounce::WriteToXML(CXmlElement& element, bool full) const
{
    CParticleModuleBase::WriteToXML(element, full);
    element.setAttribute(CString("bounciness"), bounciness);
    element.setAttribute(CString("floor"), floor);
}

void CParticleModule_Bounce::ReadFromXML(const CXmlElement& element)
{
    CParticleModuleBase::ReadFromXML(element);
    // Missing attributes keep the present values, and neither value is limited here.
    bounciness = element.getFloatAttribute("bounciness", bounciness);
    floor = element.getFloatAttribute("floor", floor);
}

void CParticleModule_Bounce::UpdateAllParticles(CParticleEmitterData& emitter, float)
{
    CVariantEmitterPropertyArray* velocities = VelocityArray(emitter);
    if (!velocities)
        return;
    const CElementWalk<CVariantEmitterType_Velocity> velocity(*velocities);
    // The flag is false, so a ribbon's newest point bounces like the others, in contrast to the
    // curve and force passes.
    const unsigned int n = PassCount(emitter, velocities->size(), false);
    const CVariantParticleRenderData* records = emitter.GetRenderData().data();
    // The floor is compared with Y as the record holds it: world height for a world-space emitter,
    // height in the emitter's own space otherwise. With bounciness 0.5 a Y velocity of -10 becomes
    // 5. X and Z stay as they are, and the position is not moved.
    for (unsigned int i = 0; i < n; ++i)
        if (records[i].Position.Y < floor)
            velocity[i].Y = -(velocity[i].Y * bounciness);
}

void CParticleModule_Flipbook::SetEmitterData(CParticleEmitterData& emitter)
{
    const CParticleEmitterDefinition* definition = emitter.GetDefinition();
    const CResourceObject_Material* material = definition ? definition->GetMaterial() : nullptr;
    // Without a definition or a material, the instance found earlier is kept.
    if (!material)
        return;
    // A texture that is not a flipbook instance makes the cast null, and the tick then does
    // nothing. The first texture of the material is the one that counts.
    FlipbookInstance = dynamic_cast<CResourceObject_FlipbookTextureInstance*>(material->GetTexture(0, 0));
}

void CParticleModule_Flipbook::UpdateAllParticles(CParticleEmitterData& emitter, float)
{
    // Fetched once and tested before anything else, so an emitter without a flipbook does not get
    // a report about a missing age array.
    CResourceObject_FlipbookTextureInstance* instance = FlipbookInstance.Get();
    if (!instance)
        return;
    CVariantEmitterPropertyArray* ages = AgeArray(emitter);
    if (!ages)
        return;
    const CElementWalk<CVariantEmitterType_Age> age(*ages);
    // Goes by the age array and the render records. A ribbon's newest point is included, so it has
    // its frame from its first tick on.
    const unsigned int n = PassCount(emitter, ages->size(), false);
    CVariantParticleRenderData* records = emitter.GetRenderData().data();
    for (unsigned int i = 0; i < n; ++i)
    {
        // The frame follows the particle's own age, not the shared instance's playback.
        instance->SetTime(age[i].Age);
        // SetTime changes the instance itself, so Frame has to be read after it and before the
        // next particle. When the loop ends, the instance is left at the last particle's time.
        const CResourceObject_FlipbookTexture* flipbook = instance->GetFlipbook();
        // A negative frame would become a huge number in the cast, so it is raised to 0 first.
        const unsigned int frame = static_cast<unsigned int>(std::max(instance->Frame, 0));
        // Without a flipbook behind the instance, the particle shows the whole texture, from (0,
        // 0) to (1, 1).
        const C2DVector pos = flipbook ? flipbook->GetFrameUVPos(frame) : C2DVector(0.0f, 0.0f);
        const C2DVector size = flipbook ? flipbook->GetFrameUVSize(frame) : C2DVector(1.0f, 1.0f);
        records[i].UVMin = pos;
        // The record wants the opposite corner and not a size: position (0.25, 0.5) with size
        // (0.25, 0.25) ends at (0.5, 0.75).
        records[i].UVMax = C2DVector(pos.X + size.X, pos.Y + size.Y);
    }
}

// Asks for the same velocity kind as Force and InitialVelocity, with no keyframe room.
void CParticleModule_RotationByVelocity::SetEmitterData(CParticleEmitterData& emitter)
{
    emitter.AllocatePropertyArray(CVariantEmitterType_Velocity::StaticTypeClass, 0);
}
