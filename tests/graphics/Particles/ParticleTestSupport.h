/*
 * Supplies what the particle tests lean on to make random and module-driven results predictable.
 * The generator replica is seeded like the library's own and then asked for the same draws in the
 * same order. The XML helpers turn a literal string into an element and on into a filled module.
 * The test modules take their values from static members, since the emitter creates modules from a
 * class record and a test cannot pass arguments; those statics outlive a test and must be reset
 * between tests.
 */
#pragma once
// Shared by the particle tests: XML from text, a replica of the C library rand(), and a setup module whose starting
// values a test chooses.

#include "framework/graphics/Particles/ParticleEmitterData.h"
#include "framework/graphics/Particles/ParticleEmitterDefinition.h"
#include "framework/graphics/Particles/ParticleModuleBase.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The C library's additive generator behind rand(), as glibc seeds and runs it.
class CRandReplica
{
public:
    explicit CRandReplica(unsigned int seed)
    {
        // Seed 0 is taken as 1, because a zero word would make every later word of the table zero.
        State[0] = static_cast<int32_t>(seed == 0 ? 1 : seed);
        for (int i = 1; i < 31; ++i)
        {
            // Computes 16807 times the previous word modulo 2147483647 without a large product. A
            // negative result is brought back by adding the modulus once. Seed 1 gives hi 0 and lo
            // 1, so the second word is 16807.
            const int64_t hi = State[i - 1] / 127773, lo = State[i - 1] % 127773;
            int64_t word = 16807 * lo - 2836 * hi;
            if (word < 0)
                word += 2147483647;
            State[i] = static_cast<int32_t>(word);
        }
        for (int i = 31; i < 34; ++i)
            State[i] = State[i - 31];
        Next = 34;
        // The library throws away its first 310 results after seeding, so the replica must too
        // before its first Rand() can match.
        for (int i = 0; i < 310; ++i)
            Step();
    }
    int Rand() { return static_cast<int>(Step() >> 1); }
    // Gives 0 up to 32766/32767, never 1, so Offset covers a range from exactly minus half to just
    // under plus half. Each call uses up one draw.
    float Unit() { return static_cast<float>(Rand() % 32767) / 32767.0f; }
    float Offset(float range) { return (Unit() - 0.5f) * range; }

private:
    // Adds the words 31 and 3 places back, in unsigned arithmetic because the sum is meant to
    // wrap. The table is a ring of 34, so both are still present when the new word is stored.
    uint32_t Step()
    {
        const uint32_t value =
            static_cast<uint32_t>(State[(Next - 31) % 34]) + static_cast<uint32_t>(State[(Next - 3) % 34]);
        State[Next % 34] = static_cast<int32_t>(value);
        ++Next;
        return value;
    }
    int32_t State[34];
    int Next;
};

// The caller owns the returned element, which is used after the local document is gone.
inline std::unique_ptr<CXmlElement> ParseXml(const std::string& text)
{
    CXmlDocument document(CString(text.c_str()), CCryptoEncoder());
    return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
}

// A module of that class read from the element in the text.
template <typename Module>
std::unique_ptr<Module> ReadModule(const std::string& xml)
{
    auto module = std::make_unique<Module>(CIndexedString(CString("m"), 0));
    std::unique_ptr<CXmlElement> element = ParseXml(xml);
    module->ReadFromXML(*element);
    return module;
}

inline void ExpectVector(const C3DVector& actual, const C3DVector& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
    EXPECT_NEAR(actual.Z, expected.Z, tolerance);
}

// Gives every new particle the lifetime, velocity and size of its static settings, and counts the emitter's calls.
class CTestParticleModule_Setup : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestParticleModule_Setup(const CIndexedString& name) : CParticleModuleBase(name) {}

    void SetEmitterData(CParticleEmitterData& emitter) override
    {
        // With room set, this asks for the size curve's array with that many keyframes a particle,
        // ahead of modules added later.
        if (KeyframeRoom)
            emitter.AllocatePropertyArray(CVariantEmitterType_SizeOverLife::StaticTypeClass, KeyframeRoom);
    }
    // Needs the emitter to have Age and Velocity arrays. The index list is logged once per call,
    // so Initialized shows how the emitter grouped its new particles.
    void InitializeParticle(CParticleEmitterData& emitter, const std::vector<unsigned int>& indices) override
    {
        CVariantEmitterPropertyArray* ages = emitter.GetPropertyArray(CVariantEmitterType::TYPE_Age);
        CVariantEmitterPropertyArray* velocities = emitter.GetPropertyArray(CVariantEmitterType::TYPE_Velocity);
        for (unsigned int index : indices)
        {
            ParticleElement<CVariantEmitterType_Age>(ages->at(index)).Lifetime = Lifetime;
            ParticleElement<CVariantEmitterType_Velocity>(velocities->at(index)) = Velocity;
            emitter.GetRenderData()[index].Size = Size;
        }
        Initialized.push_back(indices);
    }
    void UpdateAllParticles(CParticleEmitterData&, float dt) override { Ticks.push_back(dt); }

    static void ResetSettings()
    {
        Lifetime = 1.0f;
        Velocity = C3DVector();
        Size = C2DVector(1.0f, 1.0f);
        KeyframeRoom = 0;
        Initialized.clear();
        Ticks.clear();
    }

    static float Lifetime;
    static C3DVector Velocity;
    static C2DVector Size;
    static unsigned int KeyframeRoom;
    static std::vector<std::vector<unsigned int>> Initialized;
    static std::vector<float> Ticks;
};

// The same as a tick module, so that its UpdateAllParticles runs.
class CTestParticleModule_Tick : public CTestParticleModule_Setup
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestParticleModule_Tick(const CIndexedString& name) : CTestParticleModule_Setup(name) { TickModule = 1; }
    // Left empty so that a tick module neither overwrites starting values nor adds to Initialized.
    void InitializeParticle(CParticleEmitterData&, const std::vector<unsigned int>&) override {}
};

DECLARE_OBJECT_CLASS_RECORD(CTestParticleModule_Setup)
DECLARE_OBJECT_CLASS_RECORD(CTestParticleModule_Tick)
