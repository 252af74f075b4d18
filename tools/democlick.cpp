// Writes the demo's button click, resources/hollowpinestorm/sounds/click.ogg: 40 ms of a falling 2 kHz tone under a
// fast decay, mono at 22050 Hz, encoded with libvorbisenc. The result is committed; run this again only to change it.
// Usage: democlick OUTPUT.ogg
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{
bool WritePages(ogg_stream_state& stream, FILE* out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
        if (std::fwrite(page.header, 1, page.header_len, out) != size_t(page.header_len) ||
            std::fwrite(page.body, 1, page.body_len, out) != size_t(page.body_len))
            return false;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: democlick OUTPUT.ogg\n");
        return 2;
    }
    const long rate = 22050;
    const int count = int(rate * 0.04);
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, 0.3f) != 0)
    {
        std::fprintf(stderr, "democlick: the encoder refused its settings\n");
        return 1;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 75);

    FILE* out = std::fopen(argv[1], "wb");
    if (!out)
    {
        std::perror(argv[1]);
        return 1;
    }
    bool ok = true;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ok = WritePages(stream, out, true);

    float** buffer = vorbis_analysis_buffer(&dsp, count);
    double phase = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double t = double(i) / rate;
        // A tick that falls from 2 kHz to 1 kHz and dies away within the 40 ms.
        phase += 2.0 * M_PI * (2000.0 - 25000.0 * t) / rate;
        buffer[0][i] = float(0.6 * std::exp(-t * 120.0) * std::sin(phase));
    }
    vorbis_analysis_wrote(&dsp, count);
    vorbis_analysis_wrote(&dsp, 0);
    ogg_packet packet;
    while (ok && vorbis_analysis_blockout(&dsp, &block) == 1)
    {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (ok && vorbis_bitrate_flushpacket(&dsp, &packet))
        {
            ogg_stream_packetin(&stream, &packet);
            ok = WritePages(stream, out, false);
        }
    }
    ok = ok && WritePages(stream, out, true);
    ok = std::fclose(out) == 0 && ok;
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    if (!ok)
        std::fprintf(stderr, "democlick: could not write %s\n", argv[1]);
    return ok ? 0 : 1;
}
