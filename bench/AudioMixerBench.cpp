// The sound thread's mix of one 1024-sample fragment into 16-bit mono output, adaptive limiter on:
// - at pitch 1, against SDL's own mixing of the same voices (no resampling in either, so the work compares);
// - at pitch 1.3, against a plain loop that sums the same voices by nearest sample at the same step and clamps: the
//   mixer's locks, channel mapping and limiter should cost at most 1.25 times the loop at 32 voices.
// "allocs" counts the heap blocks the timed, warm mixes take: none.

#include "framework/audio/AudioBufferHandle.h"
#include "framework/audio/AudioMixer.h"
#include "framework/audio/AudioSourceHandle.h"

#include "HeapBlockCounter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
const int FragmentSamples = 1024;
const int Rate = 22050;

std::vector<short> Tone(int length, float frequency)
{
    std::vector<short> samples(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        samples[static_cast<size_t>(i)] = static_cast<short>(8000.0f * std::sin(6.2831853f * frequency * i / Rate));
    return samples;
}

struct SVoices
{
    explicit SVoices(int count)
    {
        for (int v = 0; v < count; ++v)
            Samples.push_back(Tone(Rate / 2 + 37 * v, 220.0f + 55.0f * v));
    }
    std::vector<std::vector<short>> Samples;
};

void SoftwareMixer(benchmark::State& state, float pitch)
{
    const int count = static_cast<int>(state.range(0));
    SVoices voices(count);
    CAudioMixer mixer(false, false);
    std::vector<CAudioBufferHandle> buffers(static_cast<size_t>(count));
    std::vector<std::unique_ptr<CAudioSourceHandle>> sources;
    for (int v = 0; v < count; ++v)
    {
        CAudioBufferHandle& buffer = buffers[static_cast<size_t>(v)];
        buffer.Data = voices.Samples[static_cast<size_t>(v)].data();
        buffer.Size = static_cast<unsigned int>(voices.Samples[static_cast<size_t>(v)].size() * 2);
        buffer.SampleRate = Rate;
        buffer.Channels = 1;
        sources.emplace_back(new CAudioSourceHandle);
        sources.back()->SetBuffer(&buffer);
        sources.back()->Play(true);
        sources.back()->SetPitch(pitch);
        mixer.AddAudioSource(*sources.back());
    }
    std::vector<short> out(FragmentSamples);
    mixer.ProcessMix(out.data(), FragmentSamples, 2, Rate, 1);
    const size_t before = HeapBlocks;
    for (auto _ : state)
    {
        mixer.ProcessMix(out.data(), FragmentSamples, 2, Rate, 1);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs"] = static_cast<double>(HeapBlocks - before);
    state.SetItemsProcessed(state.iterations() * FragmentSamples);
}

void BM_SoftwareMixer(benchmark::State& state)
{
    SoftwareMixer(state, 1.0f);
}

void BM_SoftwareMixerAtPitch(benchmark::State& state)
{
    SoftwareMixer(state, 1.3f);
}

// The same voices summed straight from a loop: nearest sample at the mixer's step, wrapping, then clamped.
void BM_PlainLoopAtPitch(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    SVoices voices(count);
    const float step = 1.3f;
    const float gain = 0.7f;
    std::vector<unsigned int> positions(static_cast<size_t>(count), 0);
    std::vector<float> accumulator(FragmentSamples);
    std::vector<short> out(FragmentSamples);
    for (auto _ : state)
    {
        std::fill(accumulator.begin(), accumulator.end(), 0.0f);
        for (int v = 0; v < count; ++v)
        {
            const std::vector<short>& samples = voices.Samples[static_cast<size_t>(v)];
            const unsigned int frames = static_cast<unsigned int>(samples.size());
            unsigned int base = positions[static_cast<size_t>(v)];
            float offset = 0.0f;
            for (int k = 0; k < FragmentSamples; ++k)
            {
                unsigned int index = base + static_cast<unsigned int>(offset);
                if (index >= frames)
                {
                    index %= frames;
                    base = 0;
                    offset = static_cast<float>(index);
                }
                accumulator[static_cast<size_t>(k)] += static_cast<float>(samples[index]) * gain;
                offset += step;
            }
            positions[static_cast<size_t>(v)] = (base + static_cast<unsigned int>(offset)) % frames;
        }
        for (int i = 0; i < FragmentSamples; ++i)
        {
            const float value = accumulator[static_cast<size_t>(i)];
            out[static_cast<size_t>(i)] =
                static_cast<short>(value > 32700.0f ? 32700 : value < -32700.0f ? -32700 : static_cast<int>(value));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * FragmentSamples);
}

// Peer: each voice's next fragment mixed in with SDL_MixAudioFormat at about the same gain.
void BM_SdlMixAudio(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    SVoices voices(count);
    std::vector<size_t> positions(static_cast<size_t>(count), 0);
    std::vector<short> out(FragmentSamples);
    std::vector<short> chunk(FragmentSamples);
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0);
        for (int v = 0; v < count; ++v)
        {
            const std::vector<short>& samples = voices.Samples[static_cast<size_t>(v)];
            size_t& position = positions[static_cast<size_t>(v)];
            for (short& s : chunk)
            {
                s = samples[position];
                position = position + 1 == samples.size() ? 0 : position + 1;
            }
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(chunk.data()),
                               AUDIO_S16LSB, FragmentSamples * 2, 90);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * FragmentSamples);
}
} // namespace

BENCHMARK(BM_SoftwareMixer)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(BM_SdlMixAudio)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(BM_SoftwareMixerAtPitch)->Arg(8)->Arg(32);
BENCHMARK(BM_PlainLoopAtPitch)->Arg(8)->Arg(32);
