/*
 * Supplies the descriptors through which property arrays build elements without knowing their
 * type. The base methods only report the call and give an empty answer; the template overrides
 * them for a record type T and starts an element from the kind's StaticPropertyClass or from the
 * bytes of another element. The macro at the end instantiates the template for each kind and
 * defines its two static objects.
 */
#include "framework/graphics/Particles/VariantEmitterType.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"

#include <cstdlib>
#include <cstring>
#include <new>

unsigned int CVariantEmitterType::GetTypeSize() const
{
    RQWarning(false, "false", __FILE__, __LINE__, "false");
    // A property array refuses to allocate with a stride of 0, so the fallback size is 1.
    return 1;
}

unsigned int CVariantEmitterType::GetKeyframeMemorySize(unsigned int) const
{
    RQWarning(false, "false", __FILE__, __LINE__, "false");
    return 0;
}

CVariantEmitterProperty* CVariantEmitterType::Allocate() const
{
    RQWarning(false, "false", __FILE__, __LINE__, "false");
    // The real kinds also return null when the heap refuses, so one test by the caller covers both
    // cases.
    return nullptr;
}

CVariantEmitterProperty* CVariantEmitterType::Allocate(const CVariantEmitterProperty&) const
{
    RQWarning(false, "false", __FILE__, __LINE__, "false");
    return nullptr;
}

void CVariantEmitterType::Construct(CVariantEmitterProperty&) const
{
    RQWarning(false, "false", __FILE__, __LINE__, "false");
}

void CVariantEmitterType::Construct(CVariantEmitterProperty&, const CVariantEmitterProperty&) const
{
    RQWarning(false, "false", __FILE__, __LINE__, "false");
}

template <typename Derived, typename T, CVariantEmitterType::EEmitterVariantType Kind, bool Keyframed>
CVariantEmitterProperty* TVariantEmitterType<Derived, T, Kind, Keyframed>::Allocate() const
{
    void* memory = std::malloc(sizeof(T));
    if (!memory)
        return nullptr;
    // The memory comes from malloc and is given back with std::free, so no destructor will run and
    // T must not need one.
    new (memory) T(Derived::StaticPropertyClass);
    return static_cast<CVariantEmitterProperty*>(memory);
}

template <typename Derived, typename T, CVariantEmitterType::EEmitterVariantType Kind, bool Keyframed>
CVariantEmitterProperty* TVariantEmitterType<Derived, T, Kind, Keyframed>::Allocate(
    const CVariantEmitterProperty& other) const
{
    void* memory = std::malloc(sizeof(T));
    if (!memory)
        return nullptr;
    // The bytes are taken on trust: other must be an element of this same kind, since nothing here
    // checks it. The new block has room for the element alone, with no keyframes behind it.
    std::memcpy(memory, &other, sizeof(T));
    return static_cast<CVariantEmitterProperty*>(memory);
}

template <typename Derived, typename T, CVariantEmitterType::EEmitterVariantType Kind, bool Keyframed>
void TVariantEmitterType<Derived, T, Kind, Keyframed>::Construct(CVariantEmitterProperty& element) const
{
    // The constant kinds hold nothing: their one byte is never written.
    if (sizeof(T) > 1)
        new (&element) T(Derived::StaticPropertyClass);
}

template <typename Derived, typename T, CVariantEmitterType::EEmitterVariantType Kind, bool Keyframed>
void TVariantEmitterType<Derived, T, Kind, Keyframed>::Construct(CVariantEmitterProperty& element,
                                                                 const CVariantEmitterProperty& other) const
{
    // Unlike memcpy, memmove also allows element and other to be the same address.
    if (sizeof(T) > 1)
        std::memmove(&element, &other, sizeof(T));
}

// The template's members are defined in this source file, so other sources can link to them only
// through the explicit instantiation. Keyframed must match the flag given for the kind in the
// header, or the instantiated class is not the one the kind derives from.
#define PARTICLE_VARIANT_KIND_DEFINE(Name, Keyframed, Default)                                                        \
    template class TVariantEmitterType<CVariantEmitterType_##Name, CVariantEmitterType_##Name::ElementType,          \
                                       CVariantEmitterType::TYPE_##Name, Keyframed>;                                  \
    const CVariantEmitterType_##Name CVariantEmitterType_##Name::StaticTypeClass;                                     \
    const CVariantEmitterType_##Name::ElementType CVariantEmitterType_##Name::StaticPropertyClass = Default;

// The outer parentheses keep the commas inside a default from splitting it into several macro
// arguments. Where a default is just {}, the record's own initialisers supply the values: eight
// times 1 for ColorOverLifeSimple, and 100, 100, 0, 0 for SizeOverLifeSimple.
PARTICLE_VARIANT_KIND_DEFINE(Age, false, (CParticleAge{0.0f, 1.0f, 0.0f}))
PARTICLE_VARIANT_KIND_DEFINE(Velocity, false, (C3DVector(0.0f, 0.0f, 0.0f)))
PARTICLE_VARIANT_KIND_DEFINE(ConstantColor, false, (CParticleNoData{0}))
PARTICLE_VARIANT_KIND_DEFINE(ConstantSize, false, (CParticleNoData{0}))
PARTICLE_VARIANT_KIND_DEFINE(ConstantRotation, false, (CParticleNoData{0}))
PARTICLE_VARIANT_KIND_DEFINE(ColorOverLife, true, (CParticleKeyframedValue<CColor>{CColor(1.0f, 1.0f, 1.0f, 1.0f), 0}))
PARTICLE_VARIANT_KIND_DEFINE(ColorOverLifeSimple, false, (CParticleFloats8{}))
PARTICLE_VARIANT_KIND_DEFINE(SizeOverLife, true, (CParticleKeyframedValue<C2DVector>{C2DVector(100.0f, 100.0f), 0}))
PARTICLE_VARIANT_KIND_DEFINE(SizeOverLifeSimple, false, (CParticleFloats4{}))
PARTICLE_VARIANT_KIND_DEFINE(RotationOverLife, true, (CParticleKeyframedValue<float>{0.0f, 0}))
PARTICLE_VARIANT_KIND_DEFINE(RotationRateOverLife, true, (CParticleKeyframedValue<float>{0.0f, 0}))
// (2 pi, 0, 0) wraps to no turn at all.
PARTICLE_VARIANT_KIND_DEFINE(Orbit, true, (CParticleKeyframedValue<CEulerRotation>{CEulerRotation(6.2831855f, 0.0f, 0.0f), 0}))
