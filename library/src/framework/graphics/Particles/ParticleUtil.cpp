/*
 * Builds the world object that plays an effect, and holds the random draws and name-table lookups
 * of particle code; it keeps no state of its own beyond the C library's random sequence.
 */
#include "framework/graphics/Particles/ParticleUtil.h"

#include "framework/components/ObjectComponent_ParticleSystem.h"
#include "framework/core/WorldObject.h"

#include <cstdlib>

CWorldObjectBase* CParticleUtil::CreateParticleSystemWorldObject(CResourceObject_ParticleSystem& system)
{
    auto* object = new CWorldObject(Class_CWorldObjectBase.GetUniqueObjectName());
    // Made at run time: saved worlds leave it out.
    object->SetTransient(true);
    auto* component = new CObjectComponent_ParticleSystem(Class_CObjectComponent_ParticleSystem.GetUniqueObjectName());
    component->SetResource(&system);
    component->SetDestroyWhenFinished(true);
    object->AddObjectComponent(*component, true);
    return object;
}

float CParticleUtil::RandomUnit()
{
    // The modulus keeps the result below 1: a rand() of 40000 leaves 7233 and gives about 0.22.
    return static_cast<float>(std::rand() % 32767) / 32767.0f;
}

int CParticleUtil::FindNameIndex(const std::vector<CString>& names, const CString& text)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == text)
            return static_cast<int>(i);
    // Entry 0 doubles as the fallback, so a caller can't tell a miss from a match on the first
    // name.
    return 0;
}

const CString& CParticleUtil::NameAt(const std::vector<CString>& names, int index)
{
    if (names.empty())
        return CString::EmptyString;
    return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)] : names[0];
}
