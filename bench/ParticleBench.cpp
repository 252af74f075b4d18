// A sprite emitter of 2,000 live particles (no modules) stepped at 1/60 s, against a plain structure-of-arrays loop
// doing the same ageing, removal by moving the last particle into the hole, spawning into freed slots, motion and
// bounds; then the drawable's copy of the records plus its vertex build against a plain loop writing the same 8,000
// vertices and 12,000 indices; then the size and colour curves of 2,000 particles, and a force with an orbit, each
// against a plain loop doing the same sums on per-particle arrays.
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/Particles/GraphicsObject_ParticleSystem.h"
#include "framework/graphics/Particles/ParticleModule_ColorOverLife.h"
#include "framework/graphics/Particles/ParticleModule_Force.h"
#include "framework/graphics/Particles/ParticleModule_Orbit.h"
#include "framework/graphics/Particles/ParticleModule_SizeOverLife.h"
#include "framework/graphics/Particles/ParticleSystemData.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Compares engine particle code with hand-written loops, in pairs of benchmarks that share their
// particle count and time step. CSpriteEmitter builds a definition, an instance made from it and a
// warmed-up population; the derived emitters add modules through its callback, then look them up
// so that the loops can call them directly. The two update cases step their particles inside the
// timed loop. The other cases leave the ages as the warm-up left them, so their peers can read the
// records or copy the ages. DoNotOptimize keeps the compiler from dropping results that are
// otherwise unused.
const float Step = 1.0f / 60.0f;

// Lifetime 1 s (the age kind's default) at count particles a second holds count particles alive.
struct CSpriteEmitter
{
    // Modules are added before the instance is made, so that it sets up their arrays.
    template <typename AddModules>
    CSpriteEmitter(int count, AddModules addModules) : Resource(CString("bench.ptx"))
    {
        auto* definition = new CParticleEmitterDefinition(CIndexedString(CString("Emitter"), 0));
        addModules(*definition);
        definition->MaxParticles = count;
        definition->EmissionRate = static_cast<float>(count);
        Resource.AddEmitter(definition);
        Instance = new CParticleSystemData(Resource);
        // 90 steps of 1/60 s make 1.5 s, longer than the 1 s lifetime, so the first particles have
        // already died and been replaced before anything is timed.
        for (int i = 0; i < 90; ++i)
            Instance->Update(Step);
    }
    // Delegates with a callback that adds nothing, which gives the emitter without modules.
    explicit CSpriteEmitter(int count) : CSpriteEmitter(count, [](CParticleEmitterDefinition&) {}) {}
    // Index 0 is valid because the constructor adds one emitter to the resource.
    CParticleEmitterData& Emitter() const { return *Instance->GetEmitter(0); }

    // Declared before Instance, which is built from it, so it is constructed first and destroyed
    // last.
    CResourceObject_ParticleSystem Resource;
    CSmartPointer<CParticleSystemData> Instance;
};

void BM_SpriteEmitterUpdate(benchmark::State& state)
{
    CSpriteEmitter emitter(static_cast<int>(state.range(0)));
    // Each iteration goes on from the state the last one left, so ageing, dying and spawning all
    // stay part of the measured step.
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(emitter.Instance->Update(Step));
        benchmark::DoNotOptimize(emitter.Instance->Bounds);
    }
    state.counters["live"] = static_cast<double>(emitter.Instance->GetNumParticles());
}
// The argument is what state.range(0) returns inside the benchmark.
BENCHMARK(BM_SpriteEmitterUpdate)->Arg(2000);

// The peer: the same work on plain arrays.
struct CPlainParticles
{
    // The arrays keep one common length, and index i is the same particle in each of them; Resize
    // and MoveLastInto are the places that change that length.
    std::vector<float> Age, Lifetime, Normalized;
    std::vector<C3DVector> Position, Velocity;
    std::vector<C2DVector> Size;
    // Indices of the particles that ran out this step, in ascending order because the ageing loop
    // finds them that way. Spawning takes from the back, which keeps the rest ordered.
    std::vector<unsigned int> Dead;
    // Seconds not yet turned into particles; the fraction left after a spawn carries over to the
    // next step.
    float Accumulator = 0.0f;
    C3DVector Min, Max;

    void Resize(size_t n)
    {
        Age.resize(n);
        // New slots get a lifetime of 1, never 0, since Update divides the age by it.
        Lifetime.resize(n, 1.0f);
        Normalized.resize(n);
        Position.resize(n);
        Velocity.resize(n);
        Size.resize(n, C2DVector(100, 100));
    }
    // Removes particle i in constant time at the cost of order. The arrays must not be empty. When
    // i is the last index the copies change nothing and only the shrink takes effect.
    void MoveLastInto(unsigned int i)
    {
        const size_t last = Age.size() - 1;
        Age[i] = Age[last];
        Lifetime[i] = Lifetime[last];
        Normalized[i] = Normalized[last];
        Position[i] = Position[last];
        Velocity[i] = Velocity[last];
        Size[i] = Size[last];
        Resize(last);
    }
    // Ages first, then spawns into the slots that ageing freed, then removes the dead that are
    // left, and only then moves the survivors and measures them. Bounds therefore take in this
    // step's new particles and none of the removed ones.
    void Update(float dt, unsigned int limit, float rate)
    {
        Dead.clear();
        // Counted before any spawn or removal, so particles that die in this step still count
        // towards the limit below.
        const size_t n = Age.size();
        for (size_t i = 0; i < n; ++i)
        {
            Age[i] += dt;
            const float t = Age[i] / Lifetime[i];
            if (t < 1.0f)
                Normalized[i] = t;
            else
            {
                Normalized[i] = 1.0f;
                Dead.push_back(static_cast<unsigned int>(i));
            }
        }
        if (n < limit)
        {
            Accumulator += dt;
            const unsigned int room = limit - static_cast<unsigned int>(n);
            const float wanted = rate * Accumulator;
            // Rounds down to whole particles and caps at the free room. At 2,000 a second a step
            // of 1/60 s wants 33.33, so 33 spawn; the next line takes 33 / 2000 = 0.0165 s away
            // and leaves the third of a particle for later.
            const unsigned int k = wanted >= room ? room : static_cast<unsigned int>(wanted);
            Accumulator -= k / rate;
            for (unsigned int s = 0; s < k; ++s)
            {
                unsigned int index;
                if (!Dead.empty())
                {
                    // Reusing the highest dead index saves both an append here and a removal
                    // below.
                    index = Dead.back();
                    Dead.pop_back();
                }
                else
                {
                    // No dead slot is left, so the arrays grow by one. As k is at most limit - n,
                    // the length cannot pass the limit.
                    index = static_cast<unsigned int>(Age.size());
                    Resize(index + 1);
                }
                Age[index] = 0.0f;
                Lifetime[index] = 1.0f;
                Normalized[index] = 0.0f;
                Velocity[index] = C3DVector();
            }
        }
        // Runs from the highest index down, so the last particle is either the dead one itself or
        // a live one. With five particles and Dead {1, 4}, 4 is dropped first and then 3 moves
        // into 1. Going upwards would copy dead 4 into 1 and leave index 4 past the end.
        for (size_t d = Dead.size(); d-- > 0;)
            MoveLastInto(Dead[d]);
        // This value stands only when there are no particles; otherwise the pass at i = 0
        // overwrites it with the first particle's box, so it does not widen the bounds.
        Min = Max = C3DVector();
        for (size_t i = 0; i < Age.size(); ++i)
        {
            Position[i] += Velocity[i] * dt;
            // Half the larger side is used on all three axes, whichever way the sprite faces: a
            // 100 by 100 sprite reaches 50 units each way.
            const float h = std::max(Size[i].X, Size[i].Y) * 0.5f;
            const C3DVector lo = Position[i] - C3DVector(h, h, h), hi = Position[i] + C3DVector(h, h, h);
            Min = i ? C3DVector(std::min(Min.X, lo.X), std::min(Min.Y, lo.Y), std::min(Min.Z, lo.Z)) : lo;
            Max = i ? C3DVector(std::max(Max.X, hi.X), std::max(Max.Y, hi.Y), std::max(Max.Z, hi.Z)) : hi;
        }
    }
};

void BM_SpriteEmitterUpdatePlain(benchmark::State& state)
{
    const unsigned int count = static_cast<unsigned int>(state.range(0));
    CPlainParticles plain;
    // Starts with one particle's worth of time, so the first step wants 34.33 particles instead of
    // 33.33 and spawns 34.
    plain.Accumulator = 1.0f / static_cast<float>(count);
    // The same 90 steps as CSpriteEmitter takes, so both cases are timed from the same point in
    // the emitter's life.
    for (int i = 0; i < 90; ++i)
        plain.Update(Step, count, static_cast<float>(count));
    for (auto _ : state)
    {
        plain.Update(Step, count, static_cast<float>(count));
        benchmark::DoNotOptimize(plain.Min);
        benchmark::DoNotOptimize(plain.Max);
    }
    state.counters["live"] = static_cast<double>(plain.Age.size());
}
BENCHMARK(BM_SpriteEmitterUpdatePlain)->Arg(2000);

CMatrix4 View()
{
    CMatrix4 view = CMatrix4::IdentityMatrix;
    // Only the translation changes. The rotation part stays the identity, so the axes the plain
    // vertex loop reads from columns 1 and 2 are +Y and +Z.
    view.M[3][2] = -5.0f;
    return view;
}

void BM_SpriteVertexBuild(benchmark::State& state)
{
    CSpriteEmitter emitter(static_cast<int>(state.range(0)));
    CGraphicsObject_ParticleSystem drawable(CIndexedString(CString("Particles"), 0));
    drawable.SetResource(*emitter.Instance);
    CVertexBuffer vertices(CVertexFormat(CGraphicsObject_Debug::VertexFormatFlags), VBOTYPE_Stream);
    CIndexBuffer indices(VBOTYPE_Stream);
    const CMatrix4 view = View();
    for (auto _ : state)
    {
        // The copy is refreshed in each iteration, so its cost is counted together with the build.
        drawable.UpdateEmitterData();
        benchmark::DoNotOptimize(drawable.BuildSpriteRenderData(vertices, indices, 0, view, nullptr));
    }
    state.counters["vertices"] = static_cast<double>(vertices.GetSize());
}
BENCHMARK(BM_SpriteVertexBuild)->Arg(2000);

// The peer: four vertices and six indices a record, written from the same records into vectors that keep their room.
void BM_SpriteVertexBuildPlain(benchmark::State& state)
{
    CSpriteEmitter emitter(static_cast<int>(state.range(0)));
    struct CVertex
    {
        float Position[3];
        float Color[4];
        float UV[2];
    };
    // A reference, not a copy. The emitter is not stepped again, so the record count stays fixed
    // and the two vectors below can be sized once.
    const std::vector<CVariantParticleRenderData>& records = emitter.Instance->GetEmitter(0)->GetRenderData();
    std::vector<CVertex> vertices(4 * records.size());
    // 16-bit indices reach 65,536 vertices, or 16,384 records; 2,000 records end at index 7,999.
    std::vector<uint16_t> indices(6 * records.size());
    const CMatrix4 view = View();
    // Columns of the view's rotation part, which are the camera's axes in world space, so the
    // quads face the viewer.
    const C3DVector across(view.M[0][1], view.M[1][1], view.M[2][1]), up(view.M[0][2], view.M[1][2], view.M[2][2]);
    for (auto _ : state)
    {
        for (size_t k = 0; k < records.size(); ++k)
        {
            const CVariantParticleRenderData& r = records[k];
            // Size acts as a half extent here: the corners lie at plus and minus su and sv, so a
            // Size.X of 50 gives a quad 100 units across.
            const C3DVector su = across * r.Size.X, sv = up * r.Size.Y;
            // The order is +across +up, -across +up, +across -up, -across -up; the u and v tables
            // below follow it.
            const C3DVector corners[4] = {r.Position + su + sv, r.Position - su + sv, r.Position + su - sv,
                                          r.Position - su - sv};
            const float u[4] = {r.UVMin.X, r.UVMax.X, r.UVMin.X, r.UVMax.X};
            const float v[4] = {r.UVMin.Y, r.UVMin.Y, r.UVMax.Y, r.UVMax.Y};
            for (int c = 0; c < 4; ++c)
                vertices[4 * k + c] = CVertex{{corners[c].X, corners[c].Y, corners[c].Z},
                                              {r.Color.r, r.Color.g, r.Color.b, r.Color.a},
                                              {u[c], v[c]}};
            const auto b = static_cast<uint16_t>(4 * k);
            // Two triangles that share the edge between corners 1 and 2 and wind the same way.
            // Record 3 has b = 12 and gives 12, 14, 13 and 14, 15, 13.
            const uint16_t six[6] = {b, uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3),
                                     uint16_t(b + 1)};
            std::copy(six, six + 6, indices.begin() + 6 * static_cast<long>(k));
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.counters["vertices"] = static_cast<double>(vertices.size());
}
BENCHMARK(BM_SpriteVertexBuildPlain)->Arg(2000);

// [SECTION] Tick modules

const float SizeTimes[4] = {0.0f, 0.3f, 0.7f, 1.0f};

template <typename T>
void FourKeyframes(CDistribution<T>& curve, const T (&values)[4])
{
    // Drops whatever keys the curve already holds, so that it ends with exactly four, in ascending
    // time.
    curve.Keyframes.clear();
    for (int k = 0; k < 4; ++k)
        curve.Keyframes.push_back(CKeyframe<T>(SizeTimes[k], values[k]));
}

template <typename Module>
Module* ModuleOf(const CSpriteEmitter& emitter, const CClass& moduleClass)
{
    // The cast is unchecked, so Module has to be the type that moduleClass describes.
    return static_cast<Module*>(emitter.Emitter().GetDefinition()->FindModule(moduleClass));
}

const C2DVector Sizes[4] = {C2DVector(10, 10), C2DVector(40, 30), C2DVector(60, 60), C2DVector(5, 5)};
const CColor Colors[4] = {CColor(1, 1, 1, 0), CColor(1, 0.8f, 0.5f, 1), CColor(0.5f, 0.5f, 0.5f, 0.6f),
                          CColor(0.2f, 0.2f, 0.2f, 0)};

// The callback runs while the base is being built, before Size and Color exist, so it cannot store
// the modules in them. They are looked up again through the definition once the base is complete.
struct COverLifeEmitter : CSpriteEmitter
{
    explicit COverLifeEmitter(int count)
        : CSpriteEmitter(count, [](CParticleEmitterDefinition& definition) {
              auto* size = static_cast<CParticleModule_SizeOverLife*>(
                  definition.AddModule(Class_CParticleModule_SizeOverLife));
              auto* color = static_cast<CParticleModule_ColorOverLife*>(
                  definition.AddModule(Class_CParticleModule_ColorOverLife));
              FourKeyframes(size->Keyframes, Sizes);
              FourKeyframes(color->Keyframes, Colors);
              // Replaces any existing ranges with a single key at time 0.
              size->KeyframeRanges.Keyframes.assign(1, CKeyframe<C2DVector>(0.0f, C2DVector(4, 4)));
              color->KeyframeRanges.Keyframes.assign(1, CKeyframe<CColor>(0.0f, CColor(0.1f, 0.1f, 0.1f, 0.1f)));
          }),
          Size(ModuleOf<CParticleModule_SizeOverLife>(*this, Class_CParticleModule_SizeOverLife)),
          Color(ModuleOf<CParticleModule_ColorOverLife>(*this, Class_CParticleModule_ColorOverLife))
    {
    }
    CParticleModule_SizeOverLife* Size;
    CParticleModule_ColorOverLife* Color;
};

void BM_OverLifeModules(benchmark::State& state)
{
    COverLifeEmitter emitter(static_cast<int>(state.range(0)));
    CParticleEmitterData& data = emitter.Emitter();
    for (auto _ : state)
    {
        // The modules are called directly and the emitter is not stepped, so only the two curves
        // are timed.
        emitter.Size->UpdateAllParticles(data, Step);
        emitter.Color->UpdateAllParticles(data, Step);
        benchmark::DoNotOptimize(data.GetRenderData().data());
    }
    state.counters["live"] = static_cast<double>(data.GetNumParticles());
}
BENCHMARK(BM_OverLifeModules)->Arg(2000);

// The peer: four keyframes a particle for each curve in plain arrays, scanned and blended the same way.
template <typename T>
T PlainSample(const CKeyframe<T>* keys, float t)
{
    if (t <= keys[0].Time)
        return keys[0].Value;
    int k = 1;
    // Finds the first key at or after t, which relies on ascending times. For t = 0.5 with
    // SizeTimes it stops at k = 2; k = 4 means t is past the last key.
    while (k < 4 && t > keys[k].Time)
        ++k;
    if (k == 4)
        return keys[3].Value;
    const float span = std::max(keys[k].Time - keys[k - 1].Time, 1e-8f);
    // For t = 0.5 between 0.3 and 0.7, f is 0.5, which blends sizes (40, 30) and (60, 60) into
    // (50, 45).
    const float f = std::min(1.0f, std::max(0.0f, (t - keys[k - 1].Time) / span));
    return DistributionDetail::Lerp(keys[k - 1].Value, keys[k].Value, f);
}

void BM_OverLifeModulesPlain(benchmark::State& state)
{
    // The same ages as the module case, so both take the same branches.
    COverLifeEmitter emitter(static_cast<int>(state.range(0)));
    CVariantEmitterPropertyArray& ages = *emitter.Emitter().GetPropertyArray(CVariantEmitterType::TYPE_Age);
    const size_t n = ages.size();
    std::vector<float> age(n);
    // Particle i owns keys 4 * i to 4 * i + 3. The values are the same for every particle, but
    // each has its own copy to be read from memory.
    std::vector<CKeyframe<C2DVector>> sizeKeys(4 * n);
    std::vector<CKeyframe<CColor>> colorKeys(4 * n);
    for (size_t i = 0; i < n; ++i)
    {
        age[i] = ParticleElement<CVariantEmitterType_Age>(ages.at(static_cast<unsigned int>(i))).NormalizedAge;
        for (int k = 0; k < 4; ++k)
        {
            sizeKeys[4 * i + k] = CKeyframe<C2DVector>(SizeTimes[k], Sizes[k]);
            colorKeys[4 * i + k] = CKeyframe<CColor>(SizeTimes[k], Colors[k]);
        }
    }
    std::vector<C2DVector> size(n);
    std::vector<CColor> color(n);
    for (auto _ : state)
    {
        // Two separate passes, as the size and colour modules also run one after the other.
        for (size_t i = 0; i < n; ++i)
            size[i] = PlainSample(&sizeKeys[4 * i], age[i]);
        for (size_t i = 0; i < n; ++i)
            color[i] = PlainSample(&colorKeys[4 * i], age[i]);
        benchmark::DoNotOptimize(size.data());
        benchmark::DoNotOptimize(color.data());
    }
    state.counters["live"] = static_cast<double>(n);
}
BENCHMARK(BM_OverLifeModulesPlain)->Arg(2000);

// Turning rates at birth and at the end of life. Halfway through, the blend is a yaw of 1.5, a
// pitch of 0.25 and a roll of 0.25.
const CEulerRotation OrbitRates[2] = {CEulerRotation(1.0f, 0.0f, 0.5f), CEulerRotation(2.0f, 0.5f, 0.0f)};

struct CForceOrbitEmitter : CSpriteEmitter
{
    explicit CForceOrbitEmitter(int count)
        : CSpriteEmitter(count, [](CParticleEmitterDefinition& definition) {
              // The force keeps its default settings; only the orbit is given its own curve.
              definition.AddModule(Class_CParticleModule_Force);
              auto* orbit = static_cast<CParticleModule_Orbit*>(definition.AddModule(Class_CParticleModule_Orbit));
              orbit->Keyframes.Keyframes = {CKeyframe<CEulerRotation>(0.0f, OrbitRates[0]),
                                            CKeyframe<CEulerRotation>(1.0f, OrbitRates[1])};
              orbit->KeyframeRanges.Keyframes.clear();
          }),
          Force(ModuleOf<CParticleModule_Force>(*this, Class_CParticleModule_Force)),
          Orbit(ModuleOf<CParticleModule_Orbit>(*this, Class_CParticleModule_Orbit))
    {
    }
    CParticleModule_Force* Force;
    CParticleModule_Orbit* Orbit;
};

void BM_ForceOrbit(benchmark::State& state)
{
    CForceOrbitEmitter emitter(static_cast<int>(state.range(0)));
    CParticleEmitterData& data = emitter.Emitter();
    for (auto _ : state)
    {
        // The force comes before the orbit, the order the plain loop follows too.
        emitter.Force->UpdateAllParticles(data, Step);
        emitter.Orbit->UpdateAllParticles(data, Step);
        benchmark::DoNotOptimize(data.GetRenderData().data());
    }
    state.counters["live"] = static_cast<double>(data.GetNumParticles());
}
BENCHMARK(BM_ForceOrbit)->Arg(2000);

// The peer: gravity into the velocities, then each particle's rate from its two keyframes turns its position and
// velocity, all in plain arrays.
void BM_ForceOrbitPlain(benchmark::State& state)
{
    CForceOrbitEmitter emitter(static_cast<int>(state.range(0)));
    CVariantEmitterPropertyArray& ages = *emitter.Emitter().GetPropertyArray(CVariantEmitterType::TYPE_Age);
    const size_t n = ages.size();
    std::vector<float> age(n);
    std::vector<CEulerRotation> from(n, OrbitRates[0]), to(n, OrbitRates[1]);
    // Positions start away from the origin, since turning a zero vector would leave it where it
    // is.
    std::vector<C3DVector> position(n, C3DVector(10, 0, 0)), velocity(n);
    for (size_t i = 0; i < n; ++i)
        age[i] = ParticleElement<CVariantEmitterType_Age>(ages.at(static_cast<unsigned int>(i))).NormalizedAge;
    // The velocity change of one whole step, about -16.33 along Z, worked out once outside the
    // loop.
    const C3DVector gravity(0.0f, 0.0f, -980.0f * Step);
    for (auto _ : state)
    {
        for (size_t i = 0; i < n; ++i)
            velocity[i] += gravity;
        for (size_t i = 0; i < n; ++i)
        {
            // The keys sit at times 0 and 1, so the normalized age is the blend factor itself and
            // no key search is needed.
            const CEulerRotation rate = DistributionDetail::Lerp(from[i], to[i], age[i]);
            // Rates are per second, so they are scaled by the step before they become a rotation.
            // Position and velocity are then turned by the same one.
            const CQuaternion step(CEulerRotation(Step * rate.Yaw, Step * rate.Pitch, Step * rate.Roll));
            position[i] = step.RotateVector(position[i]);
            velocity[i] = step.RotateVector(velocity[i]);
        }
        benchmark::DoNotOptimize(position.data());
        benchmark::DoNotOptimize(velocity.data());
    }
    state.counters["live"] = static_cast<double>(n);
}
BENCHMARK(BM_ForceOrbitPlain)->Arg(2000);
} // namespace
