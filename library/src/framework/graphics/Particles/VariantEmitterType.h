#pragma once
// The kinds of per-particle property an emitter keeps in its property arrays. Each kind has one static descriptor
// (StaticTypeClass) that knows the size of one element, the keyframe room an element carries behind it, and how to
// build an element in place; StaticPropertyClass holds the kind's default element.
//
// [SECTION] Element records
// [SECTION] CVariantEmitterType
// [SECTION] The kinds

#include "framework/math/Color.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Vector.h"

#include <cstdint>

// One element in place: only its address is passed around, the descriptor knows the layout.
struct CVariantEmitterProperty;

// [SECTION] Element records

// Age, lifetime (seconds) and normalised age (age over lifetime, at most 1).
struct CParticleAge
{
    float Age = 0.0f;
    float Lifetime = 1.0f;
    float NormalizedAge = 0.0f;
};

// The constant kinds only mark that their setup module is present; nothing is ever built in them.
struct CParticleNoData
{
    char Unused;
};

// A current value followed by the number of the particle's own keyframes in use; the keyframes themselves sit in the
// room behind the element.
template <typename T>
struct CParticleKeyframedValue
{
    T Value;
    int32_t NumKeyframes = 0;
};

struct CParticleFloats8
{
    float Values[8] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};

struct CParticleFloats4
{
    float Values[4] = {100.0f, 100.0f, 0.0f, 0.0f};
};

// [SECTION] CVariantEmitterType

class CVariantEmitterType
{
public:
    enum EEmitterVariantType
    {
        TYPE_None = 0,
        TYPE_Age = 1,
        TYPE_Velocity = 2,
        TYPE_ConstantColor = 3,
        TYPE_ConstantSize = 4,
        TYPE_ConstantRotation = 5,
        TYPE_ColorOverLife = 6,
        TYPE_ColorOverLifeSimple = 7,
        TYPE_SizeOverLife = 8,
        TYPE_SizeOverLifeSimple = 9,
        TYPE_RotationOverLife = 10,
        TYPE_RotationRateOverLife = 11,
        TYPE_Orbit = 12,
        // Tables indexed by kind have this many entries; entry 0 stays empty.
        TYPE_Count = 13
    };

    explicit constexpr CVariantEmitterType(EEmitterVariantType type = TYPE_None) : VariantType(type) {}

    // The base is no kind: each operation reports "false" and yields 1, 0, null or nothing.
    virtual unsigned int GetTypeSize() const;
    virtual unsigned int GetKeyframeMemorySize(unsigned int numKeyframes) const;
    // A heap element (free with std::free), default-built or copied.
    virtual CVariantEmitterProperty* Allocate() const;
    virtual CVariantEmitterProperty* Allocate(const CVariantEmitterProperty& other) const;
    virtual void Construct(CVariantEmitterProperty& element) const;
    // Copies only the element's own bytes, never its keyframe room.
    virtual void Construct(CVariantEmitterProperty& element, const CVariantEmitterProperty& other) const;

    EEmitterVariantType VariantType;
};

// One kind whose element is a T, its default Derived::StaticPropertyClass; keyframed kinds carry keyframes of T's size
// behind the element (a keyframe is a float time and a value, as large as the element itself).
template <typename Derived, typename T, CVariantEmitterType::EEmitterVariantType Kind, bool Keyframed>
class TVariantEmitterType : public CVariantEmitterType
{
public:
    using ElementType = T;

    constexpr TVariantEmitterType() : CVariantEmitterType(Kind) {}

    unsigned int GetTypeSize() const override { return sizeof(T); }
    unsigned int GetKeyframeMemorySize(unsigned int numKeyframes) const override
    {
        return Keyframed ? numKeyframes * static_cast<unsigned int>(sizeof(T)) : 0u;
    }
    CVariantEmitterProperty* Allocate() const override;
    CVariantEmitterProperty* Allocate(const CVariantEmitterProperty& other) const override;
    void Construct(CVariantEmitterProperty& element) const override;
    void Construct(CVariantEmitterProperty& element, const CVariantEmitterProperty& other) const override;
};

// [SECTION] The kinds

#define PARTICLE_VARIANT_KIND(Name, Element, Keyframed)                                                                \
    class CVariantEmitterType_##Name                                                                                   \
        : public TVariantEmitterType<CVariantEmitterType_##Name, Element, CVariantEmitterType::TYPE_##Name, Keyframed>                             \
    {                                                                                                                  \
    public:                                                                                                            \
        static const CVariantEmitterType_##Name StaticTypeClass;                                                       \
        static const Element StaticPropertyClass;                                                                      \
    };

PARTICLE_VARIANT_KIND(Age, CParticleAge, false)
PARTICLE_VARIANT_KIND(Velocity, C3DVector, false)
PARTICLE_VARIANT_KIND(ConstantColor, CParticleNoData, false)
PARTICLE_VARIANT_KIND(ConstantSize, CParticleNoData, false)
PARTICLE_VARIANT_KIND(ConstantRotation, CParticleNoData, false)
PARTICLE_VARIANT_KIND(ColorOverLife, CParticleKeyframedValue<CColor>, true)
PARTICLE_VARIANT_KIND(ColorOverLifeSimple, CParticleFloats8, false)
PARTICLE_VARIANT_KIND(SizeOverLife, CParticleKeyframedValue<C2DVector>, true)
PARTICLE_VARIANT_KIND(SizeOverLifeSimple, CParticleFloats4, false)
PARTICLE_VARIANT_KIND(RotationOverLife, CParticleKeyframedValue<float>, true)
PARTICLE_VARIANT_KIND(RotationRateOverLife, CParticleKeyframedValue<float>, true)
PARTICLE_VARIANT_KIND(Orbit, CParticleKeyframedValue<CEulerRotation>, true)

#undef PARTICLE_VARIANT_KIND

// The element of kind T at an address, for readers that know the kind.
template <typename Kind>
inline typename Kind::ElementType& ParticleElement(CVariantEmitterProperty* element)
{
    return *reinterpret_cast<typename Kind::ElementType*>(element);
}
template <typename Kind>
inline const typename Kind::ElementType& ParticleElement(const CVariantEmitterProperty* element)
{
    return *reinterpret_cast<const typename Kind::ElementType*>(element);
}
