// Writes the valley round the demo's clearing below the resources folder given as its argument, through the engine's
// heightmap writer:
//   hollowpinestorm/levels/valley_heightmap.hmp   64 x 64 samples 2 units apart, centred on the clearing by its
//                                                 level object; a flat floor out to 15.5 units from the middle (the
//                                                 clearing's fence stands at 15), then hills rising to about 15
//                                                 units with ridges winding round them.
// Heights are stored small under a large vertical scale, so that the heightmap strips' slope shading (the height
// step between columns times 160 over the cell size) stays in a readable range of greys.
//
//   demovalley <resources folder>

#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader_Heightmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
const unsigned int Samples = 64;
const float CellSize = 2.0f;
const float VerticalScale = 250.0f;

// World height over the valley floor at a sample.
float ValleyHeight(unsigned int i, unsigned int j)
{
    const float middle = 0.5f * (Samples - 1);
    const float x = (i - middle) * CellSize, y = (j - middle) * CellSize;
    const float r = std::sqrt(x * x + y * y);
    const float rise = std::min(std::max((r - 15.5f) / 28.0f, 0.0f), 1.0f);
    const float hills = 10.0f * rise * rise * (3.0f - 2.0f * rise);
    const float ridges = 2.5f * rise * (1.0f + std::sin(7.0f * std::atan2(y, x) + 0.3f * r));
    return hills + ridges;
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
            valley.SetHeight(i, j, ValleyHeight(i, j) / VerticalScale);
    if (!CFileReader_Heightmap::WriteFile(CFile(CString(path.c_str())), valley))
    {
        std::fprintf(stderr, "demovalley: could not write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
