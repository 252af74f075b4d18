// The sequencer's sample trigger rendering one 4096-frame stereo block with 16 mono voices at pitches from 0.5 to 2,
// against a plain loop that sums the same 16 samples at the same steps into the same block: the trigger's voice
// bookkeeping and channel mapping should cost at most 1.5 times the loop (measured on a busy machine: 0.9 to 1.4
// times). "allocs" counts the heap blocks the timed, warm blocks take: none. Both run a fixed number of blocks, for
// which every voice stays inside its sample.

#include "framework/audio/AudioSequencerFilter_TestTriggerSound.h"
#include "framework/audio/ResourceObject_AudioData.h"

#include "HeapBlockCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const unsigned int BlockFrames = 4096;
const int Voices = 16;
const int Blocks = 100;

float PitchOf(int voice)
{
    return 0.5f + 1.5f * voice / (Voices - 1);
}

// Long enough for every voice to last the benchmark's blocks at its pitch.
std::vector<short> Tone(int voice)
{
    const size_t length = static_cast<size_t>(PitchOf(voice) * BlockFrames * (Blocks + 2)) + 1;
    std::vector<short> samples(length);
    for (size_t i = 0; i < length; ++i)
        samples[i] = static_cast<short>(8000.0f * std::sin(0.01f * (voice + 1) * static_cast<float>(i)));
    return samples;
}

// Note n chooses sample n at its pitch.
class CVoiceChooser : public CAudioSamplerPlaybackNode
{
public:
    void Process(CAudioSamplePlaybackData& data, int note, int, const CManagedPropertyMap<CIndexedString>&) override
    {
        data.AudioData = Samples[static_cast<size_t>(note)].Get();
        data.PitchScale = PitchOf(note);
        data.Volume = 1.0f;
    }
    std::vector<CSmartPointer<CResourceObject_AudioData>> Samples;
};

void BM_TriggerBlock(benchmark::State& state)
{
    CSmartPointer<CResourceObject_AudioSamplePlayer> player(new CResourceObject_AudioSamplePlayer(CString("bench")));
    auto* chooser = new CVoiceChooser();
    for (int v = 0; v < Voices; ++v)
    {
        const std::vector<short> tone = Tone(v);
        auto* data = new CResourceObject_AudioData(CString("tone"));
        auto* bytes = new unsigned char[tone.size() * 2];
        std::memcpy(bytes, tone.data(), tone.size() * 2);
        data->SetAudioData(bytes, static_cast<unsigned int>(tone.size() * 2));
        data->SetBytesPerSample(2);
        data->SetNumChannels(1);
        data->SetSampleRate(44100.0f);
        chooser->Samples.push_back(data);
    }
    player->SetRootNode(chooser);
    CAudioSequencerFilter_TestTriggerSound trigger(CIndexedString(CString("trigger"), CIndexedString::NoNumber));
    trigger.SetSamplePlayer(player.Get());
    CMidiDataBuffer midi;
    CAudioDataBuffer audio(BlockFrames, 2);
    const CSequencerPlaybackSettings settings(44100);
    for (int v = 0; v < Voices; ++v)
    {
        CMidiMessage note;
        note.NoteOn(1, v, 127);
        midi.AddEvent(note);
    }
    trigger.Process(midi, audio, settings);
    midi.Clear();
    const size_t before = HeapBlocks;
    for (auto _ : state)
    {
        audio.ZeroData();
        trigger.Process(midi, audio, settings);
        benchmark::DoNotOptimize(audio.GetSampleData(0));
    }
    state.counters["allocs"] = static_cast<double>(HeapBlocks - before);
    state.SetItemsProcessed(state.iterations() * BlockFrames);
}

// The same samples read by nearest lower sample at the same steps, into both channels at the same gain.
void BM_PlainLoopBlock(benchmark::State& state)
{
    std::vector<std::vector<short>> samples;
    for (int v = 0; v < Voices; ++v)
        samples.push_back(Tone(v));
    std::vector<unsigned int> positions(Voices, BlockFrames);
    std::vector<float> left(BlockFrames), right(BlockFrames);
    for (auto _ : state)
    {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        for (int v = 0; v < Voices; ++v)
        {
            const std::vector<short>& tone = samples[static_cast<size_t>(v)];
            const float pitch = PitchOf(v);
            const float gain = 0.3f;
            for (float* out : {left.data(), right.data()})
            {
                unsigned int p = positions[static_cast<size_t>(v)];
                for (unsigned int f = 0; f < BlockFrames; ++f, ++p)
                {
                    const unsigned int read = static_cast<unsigned int>(static_cast<float>(p) * pitch);
                    out[f] += (read < tone.size() ? tone[read] / 32768.0f : 0.0f) * gain;
                }
            }
            positions[static_cast<size_t>(v)] += BlockFrames;
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetItemsProcessed(state.iterations() * BlockFrames);
}
} // namespace

BENCHMARK(BM_TriggerBlock)->Iterations(Blocks)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainLoopBlock)->Iterations(Blocks)->Repetitions(5)->ReportAggregatesOnly(true);
