// Writes the valley round the demo's clearing below the resources folder given as its argument, through the engine's
// heightmap writer:
//   hollowpinestorm/levels/valley_heightmap.hmp   64 x 64 samples 2 units apart, centred on the clearing by its
//                                                 level object; a flat floor out to 15.5 units from the middle (the
//                                                 clearing's fence stands at 15), then hills rising to about 15
//                                                 units, with knolls and saddles along them.
//   hollowpinestorm/textures/valleyground.png     256 x 256, the ground's colours over the whole heightmap: meadow on
//                                                 the floor, darker grass up the slopes, bare earth where it is
//                                                 steep and stone on the tops, speckled.
//   hollowpinestorm/textures/valleylightmap.png   256 x 256, the slopes shaded by a low sun from the north-west.
// A texel (u, v) of both lies over sample (u, v) x 64 / 256, as the terrain's chunks map their texture.
// Heights are stored small under a large vertical scale, so that the heightmap strips' slope shading (the height
// step between columns times 160 over the cell size) stays in a readable range of greys.
//
//   demovalley <resources folder>

#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader_Heightmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
const unsigned int Samples = 64;
const float CellSize = 2.0f;
const float VerticalScale = 250.0f;

// World height over the valley floor at a (fractional) sample position.
float ValleyHeight(float i, float j)
{
    const float middle = 0.5f * (Samples - 1);
    const float x = (i - middle) * CellSize, y = (j - middle) * CellSize;
    const float r = std::sqrt(x * x + y * y);
    const float rise = std::min(std::max((r - 15.5f) / 28.0f, 0.0f), 1.0f);
    const float hills = 10.0f * rise * rise * (3.0f - 2.0f * rise);
    // Knolls and saddles from a few crossing waves: uneven all round, with no pattern the eye picks out.
    const float lumps = 0.45f * std::sin(0.11f * x + 0.7f) * std::cos(0.09f * y - 0.4f) +
                        0.35f * std::sin(0.23f * x + 0.17f * y + 2.1f) + 0.2f * std::cos(0.31f * y - 0.19f * x + 0.5f);
    const float ridges = 2.5f * rise * std::max(1.0f + 1.4f * lumps, 0.0f);
    return hills + ridges;
}

const unsigned int TextureSide = 256;

// The ground's unit normal at a sample position, from central differences in world units.
void ValleyNormal(float i, float j, float n[3])
{
    const float e = 0.25f;
    const float dx = (ValleyHeight(i + e, j) - ValleyHeight(i - e, j)) / (2.0f * e * CellSize);
    const float dy = (ValleyHeight(i, j + e) - ValleyHeight(i, j - e)) / (2.0f * e * CellSize);
    const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
    n[0] = -dx / length;
    n[1] = -dy / length;
    n[2] = 1.0f / length;
}

float Mix(float a, float b, float t)
{
    return a + (b - a) * std::min(std::max(t, 0.0f), 1.0f);
}

// A repeatable speckle in -1..1 per texel.
float Speckle(unsigned int u, unsigned int v)
{
    unsigned int h = u * 374761393u + v * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 32767.5f - 1.0f;
}

bool WriteTexture(const std::string& path, bool lightmap)
{
    CResourceObject_Texture texture(CString(lightmap ? "valleylightmap" : "valleyground"), TextureSide, TextureSide,
                                    PF_RGB888);
    const float toSample = static_cast<float>(Samples) / TextureSide;
    for (unsigned int v = 0; v < TextureSide; ++v)
        for (unsigned int u = 0; u < TextureSide; ++u)
        {
            const float i = (u + 0.5f) * toSample, j = (v + 0.5f) * toSample;
            float n[3];
            ValleyNormal(i, j, n);
            if (lightmap)
            {
                const float light[3] = {-0.55f, 0.45f, 0.70f};
                const float lit = std::max(n[0] * light[0] + n[1] * light[1] + n[2] * light[2], 0.0f);
                const float shade = std::min(0.45f + 0.6f * lit, 1.0f);
                texture.SetPixel(u, v, CColor(shade, shade, shade * 0.96f, 1.0f));
                continue;
            }
            const float height = ValleyHeight(i, j);
            const float steep = 1.0f - n[2];
            // Meadow, then darker grass up the slopes, stone on the tops.
            float r = Mix(0.46f, 0.24f, height / 6.0f), g = Mix(0.66f, 0.46f, height / 6.0f),
                  b = Mix(0.26f, 0.18f, height / 6.0f);
            const float stone = (height - 11.5f) / 3.0f;
            r = Mix(r, 0.58f, stone);
            g = Mix(g, 0.55f, stone);
            b = Mix(b, 0.48f, stone);
            // Bare earth where it is steep.
            const float earth = (steep - 0.12f) / 0.15f;
            r = Mix(r, 0.52f, earth);
            g = Mix(g, 0.38f, earth);
            b = Mix(b, 0.24f, earth);
            const float speckle = 1.0f + 0.08f * Speckle(u, v);
            texture.SetPixel(u, v, CColor(std::min(r * speckle, 1.0f), std::min(g * speckle, 1.0f),
                                          std::min(b * speckle, 1.0f), 1.0f));
        }
    return texture.WriteToFile(CFile(CString(path.c_str())));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: demovalley <resources folder>\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/hollowpinestorm/levels/valley_heightmap.hmp";
    CResourceObject_Heightmap valley{CString("valley_heightmap")};
    valley.Resize(Samples, Samples);
    valley.SetHorizontalScale(CellSize);
    valley.SetVerticalScale(VerticalScale);
    for (unsigned int j = 0; j < Samples; ++j)
        for (unsigned int i = 0; i < Samples; ++i)
            valley.SetHeight(i, j, ValleyHeight(static_cast<float>(i), static_cast<float>(j)) / VerticalScale);
    if (!CFileReader_Heightmap::WriteFile(CFile(CString(path.c_str())), valley))
    {
        std::fprintf(stderr, "demovalley: could not write %s\n", path.c_str());
        return 1;
    }
    // The textures folder holds only generated files, so a fresh checkout has none until a generator makes it.
    std::error_code error;
    std::filesystem::create_directories(std::string(argv[1]) + "/hollowpinestorm/textures", error);
    for (const bool lightmap : {false, true})
    {
        const std::string texture = std::string(argv[1]) + "/hollowpinestorm/textures/" +
                                    (lightmap ? "valleylightmap.png" : "valleyground.png");
        if (!WriteTexture(texture, lightmap))
        {
            std::fprintf(stderr, "demovalley: could not write %s\n", texture.c_str());
            return 1;
        }
    }
    return 0;
}
