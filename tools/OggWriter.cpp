#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>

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

bool WriteOggVorbis(const char* path, const std::vector<float>& samples, long rate, float quality)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0)
    {
        std::fprintf(stderr, "%s: the encoder refused its settings\n", path);
        vorbis_info_clear(&info);
        return false;
    }
    FILE* out = std::fopen(path, "wb");
    if (!out)
    {
        std::perror(path);
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number keeps the output the same from run to run.
    ogg_stream_init(&stream, 75);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    bool ok = WritePages(stream, out, true);

    const int count = int(samples.size());
    float** buffer = vorbis_analysis_buffer(&dsp, count);
    for (int i = 0; i < count; ++i)
        buffer[0][i] = samples[size_t(i)];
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
        std::fprintf(stderr, "could not write %s\n", path);
    return ok;
}
