// Writes the demo's button click, resources/hollowpinestorm/sounds/click.ogg: 40 ms of a falling 2 kHz tone under a
// fast decay, mono at 22050 Hz, encoded with libvorbisenc. The result is committed; run this again only to change it.
// Usage: democlick OUTPUT.ogg
#include "OggWriter.h"

#include <cmath>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: democlick OUTPUT.ogg\n");
        return 2;
    }
    const long rate = 22050;
    const int count = int(rate * 0.04);
    std::vector<float> samples(size_t(count), 0.0f);
    double phase = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double t = double(i) / rate;
        // A tick that falls from 2 kHz to 1 kHz and dies away within the 40 ms.
        phase += 2.0 * M_PI * (2000.0 - 25000.0 * t) / rate;
        samples[size_t(i)] = float(0.6 * std::exp(-t * 120.0) * std::sin(phase));
    }
    return WriteOggVorbis(argv[1], samples, rate, 0.3f) ? 0 : 1;
}
