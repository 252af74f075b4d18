// Writes the demo's sound effects into a folder (resources/hollowpinestorm/sounds): each sound synthesised mono at
// 22050 Hz and encoded with libvorbisenc, and the sample-player graph (.sfx) that plays it. The results are committed;
// run this again only to change them. The button click's sound is democlick's; its graph is written here.
// Usage: demosounds FOLDER
#include "OggWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
const long Rate = 22050;
const char* const SoundsPath = "resources/hollowpinestorm/sounds/";

// A fixed-seed generator, so the sounds come out the same on every run and every machine.
class CNoise
{
public:
    explicit CNoise(uint32_t seed) : State(seed) {}
    // Uniform in [-1, 1).
    float Next()
    {
        State = State * 1664525u + 1013904223u;
        return float(State >> 8) / float(1u << 23) - 1.0f;
    }

private:
    uint32_t State;
};

std::vector<float> Silence(double seconds)
{
    return std::vector<float>(size_t(seconds * Rate), 0.0f);
}

// Noise through a one-pole low-pass whose cut-off falls with the coefficient.
void AddLowNoise(std::vector<float>& out, CNoise& noise, float coefficient, float gain, float decay)
{
    float low = 0.0f;
    for (size_t i = 0; i < out.size(); ++i)
    {
        low += coefficient * (noise.Next() - low);
        out[i] += gain * low * std::exp(-decay * float(i) / Rate);
    }
}

// A sine whose frequency glides exponentially from start to end over the length, under an exponential decay.
void AddSweep(std::vector<float>& out, double start, double end, float gain, float decay)
{
    double phase = 0.0;
    const double length = double(out.size()) / Rate;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = double(i) / Rate;
        phase += 2.0 * M_PI * start * std::pow(end / start, t / length) / Rate;
        out[i] += gain * std::exp(-decay * float(t)) * float(std::sin(phase));
    }
}

// The first and last fade samples are crossfaded so the sound loops without a click.
void MakeLoop(std::vector<float>& samples, size_t fade)
{
    const size_t length = samples.size() - fade;
    for (size_t i = 0; i < fade; ++i)
    {
        const float w = float(i) / float(fade);
        samples[i] = samples[i] * w + samples[length + i] * (1.0f - w);
    }
    samples.resize(length);
}

void Normalise(std::vector<float>& samples, float peak)
{
    float highest = 0.0f;
    for (float s : samples)
        highest = std::max(highest, std::fabs(s));
    if (highest > 0.0f)
        for (float& s : samples)
            s *= peak / highest;
}

// Half a second of an idling engine: harmonics of 60 Hz in whole cycles, so it loops as it is, over a rumble.
std::vector<float> Engine()
{
    std::vector<float> out = Silence(0.5);
    for (int harmonic = 1; harmonic <= 8; ++harmonic)
        for (size_t i = 0; i < out.size(); ++i)
            out[i] += float(std::sin(2.0 * M_PI * 60.0 * harmonic * double(i) / Rate) / (harmonic * harmonic) *
                            (harmonic % 2 ? 1.0 : 0.6));
    CNoise noise(1);
    AddLowNoise(out, noise, 0.05f, 0.6f, 0.0f);
    Normalise(out, 0.7f);
    return out;
}

// Tyres on tarmac: a looping rumble of low-passed noise.
std::vector<float> RoadNoise()
{
    std::vector<float> out = Silence(1.1);
    CNoise noise(2);
    AddLowNoise(out, noise, 0.08f, 1.0f, 0.0f);
    MakeLoop(out, size_t(0.1 * Rate));
    Normalise(out, 0.5f);
    return out;
}

// A body hitting something soft.
std::vector<float> Thud()
{
    std::vector<float> out = Silence(0.3);
    AddSweep(out, 110.0, 45.0, 1.0f, 18.0f);
    CNoise noise(3);
    AddLowNoise(out, noise, 0.1f, 0.8f, 30.0f);
    Normalise(out, 0.8f);
    return out;
}

// Metal on metal: inharmonic partials over a noise burst.
std::vector<float> Crash()
{
    std::vector<float> out = Silence(0.7);
    for (double partial : {523.0, 787.0, 1213.0, 1871.0, 2650.0})
        AddSweep(out, partial, partial * 0.97, 0.3f, 6.0f + float(partial) / 400.0f);
    CNoise noise(4);
    AddLowNoise(out, noise, 0.5f, 1.0f, 9.0f);
    Normalise(out, 0.8f);
    return out;
}

// A boom under a long roar.
std::vector<float> Explosion()
{
    std::vector<float> out = Silence(1.4);
    AddSweep(out, 70.0, 30.0, 1.0f, 3.0f);
    CNoise noise(5);
    AddLowNoise(out, noise, 0.06f, 2.5f, 2.5f);
    AddLowNoise(out, noise, 0.4f, 0.5f, 8.0f);
    Normalise(out, 0.9f);
    return out;
}

// Ice breaking: short high tinkles starting one after another.
std::vector<float> IceShatter()
{
    std::vector<float> out = Silence(0.6);
    CNoise noise(6);
    for (int shard = 0; shard < 14; ++shard)
    {
        const size_t start = size_t((0.5f + 0.5f * noise.Next()) * 0.3f * Rate);
        const double frequency = 2500.0 + 1800.0 * (1.0 + double(noise.Next()));
        std::vector<float> tinkle(out.size() - start, 0.0f);
        AddSweep(tinkle, frequency, frequency * 1.02, 0.4f, 25.0f);
        for (size_t i = 0; i < tinkle.size(); ++i)
            out[start + i] += tinkle[i];
    }
    AddLowNoise(out, noise, 0.7f, 0.4f, 20.0f);
    Normalise(out, 0.7f);
    return out;
}

// A piano-like tone at 440 Hz (note 81): harmonics that die away faster the higher they are.
std::vector<float> Piano()
{
    std::vector<float> out = Silence(1.2);
    for (int harmonic = 1; harmonic <= 6; ++harmonic)
        AddSweep(out, 440.0 * harmonic, 440.0 * harmonic, 1.0f / float(harmonic), 2.0f + 1.5f * float(harmonic));
    // A few milliseconds of attack instead of a click.
    for (size_t i = 0; i < size_t(0.004 * Rate); ++i)
        out[i] *= float(i) / (0.004f * Rate);
    Normalise(out, 0.7f);
    return out;
}

// Wind in far-off pines: a hiss over a rumble that swells and falls once round the loop.
std::vector<float> Wind()
{
    std::vector<float> out = Silence(4.2);
    CNoise noise(7);
    AddLowNoise(out, noise, 0.03f, 1.0f, 0.0f);
    AddLowNoise(out, noise, 0.25f, 0.25f, 0.0f);
    MakeLoop(out, size_t(0.2 * Rate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] *= 0.7f + 0.3f * float(std::sin(2.0 * M_PI * double(i) / double(out.size())));
    Normalise(out, 0.6f);
    return out;
}

std::string Sample(const std::string& sound, int index)
{
    return "    <Input index=\"" + std::to_string(index) + "\">\n      <object class=\"CAudioSamplerPlaybackNode_Sample\" resource=\"" +
           SoundsPath + sound + ".ogg\"/>\n    </Input>\n";
}

// A Mixer of the sound and one shaping node after it.
std::string MixerGraph(const std::string& sound, const std::string& shaping)
{
    return "  <object class=\"CAudioSamplerPlaybackNode_Mixer\">\n" + Sample(sound, 0) + "    <Input index=\"1\">\n      " +
           shaping + "\n    </Input>\n  </object>\n";
}

struct SPlayer
{
    const char* File;
    const char* Comment;
    std::string Graph;
};

bool WriteText(const std::string& path, const std::string& text)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
    {
        std::perror(path.c_str());
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: demosounds FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const struct
    {
        const char* Name;
        std::vector<float> Samples;
    } sounds[] = {{"engine", Engine()},       {"road", RoadNoise()},       {"thud", Thud()},  {"crash", Crash()},
                  {"explosion", Explosion()}, {"iceshatter", IceShatter()}, {"piano", Piano()},
                  {"wind", Wind()}};
    bool ok = true;
    for (const auto& sound : sounds)
        ok = WriteOggVorbis((folder + sound.Name + ".ogg").c_str(), sound.Samples, Rate, 0.2f) && ok;

    const std::string randomPitch = "<object class=\"CAudioSamplerPlaybackNode_RandomPitchScale\" min=\"0.9\" max=\"1.1\"/>";
    const SPlayer players[] = {
        {"engine", "The engine loop, pitched by the playback property \"revs\".",
         MixerGraph("engine", "<object class=\"CAudioSamplerPlaybackNode_PitchScaleFromProperty\" property_name=\"revs\"/>")},
        {"road", "The tyres' road noise loop, pitched by the playback property \"revs\" like the engine.",
         MixerGraph("road", "<object class=\"CAudioSamplerPlaybackNode_PitchScaleFromProperty\" property_name=\"revs\"/>")},
        {"impact", "An impact by the playback property \"ImpactType\": \"crash\" for metal, a thud otherwise.",
         "  <object class=\"CAudioSamplerPlaybackNode_SelectByProperty\" property_name=\"ImpactType\">\n"
         "    <Input index=\"0\" type=\"string\" value=\"crash\" compare=\"Equals\">\n"
         "      <object class=\"CAudioSamplerPlaybackNode_Sample\" resource=\"" + std::string(SoundsPath) + "crash.ogg\"/>\n"
         "    </Input>\n"
         "    <Input index=\"1\" type=\"string\" value=\"crash\" compare=\"NotEquals\">\n"
         "      <object class=\"CAudioSamplerPlaybackNode_Sample\" resource=\"" + std::string(SoundsPath) + "thud.ogg\"/>\n"
         "    </Input>\n"
         "  </object>\n"},
        {"explosion", "The explosion, a little higher or lower each time.", MixerGraph("explosion", randomPitch)},
        {"iceshatter", "Ice shattering, a little higher or lower each time.", MixerGraph("iceshatter", randomPitch)},
        {"piano", "The piano tone, recorded at note 81 (440 Hz), played at the note asked for and as loud as its velocity.",
         "  <object class=\"CAudioSamplerPlaybackNode_Mixer\">\n" + Sample("piano", 0) +
             "    <Input index=\"1\">\n      <object class=\"CAudioSamplerPlaybackNode_PitchScaleFromNote\" base=\"81\"/>\n"
             "    </Input>\n    <Input index=\"2\">\n"
             "      <object class=\"CAudioSamplerPlaybackNode_VolumeFromVelocity\"/>\n    </Input>\n  </object>\n"},
        {"wind", "Wind in the far pines, a loop the clearing's ambience plays in the world.",
         "  <object class=\"CAudioSamplerPlaybackNode_Sample\" resource=\"" + std::string(SoundsPath) + "wind.ogg\"/>\n"},
        {"click", "The buttons' click (democlick makes click.ogg), a little higher or lower each time.",
         MixerGraph("click", "<object class=\"CAudioSamplerPlaybackNode_RandomPitchScale\" min=\"0.95\" max=\"1.05\"/>")},
    };
    for (const SPlayer& player : players)
        ok = WriteText(folder + player.File + ".sfx",
                       std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- ") + player.Comment +
                           " Written by tools/demosounds. -->\n<object class=\"CResourceObject_AudioSamplePlayer\">\n" +
                           player.Graph + "</object>\n") &&
             ok;
    return ok ? 0 : 1;
}
