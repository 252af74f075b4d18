#pragma once
// A heightmap built in code: size, cell size, vertical scale and a height for
// every sample.

#include "framework/graphics/ResourceObject_Heightmap.h"

#include <functional>

inline CSmartPointer<CResourceObject_Heightmap> HeightmapGrid(unsigned int width, unsigned int height, float cell,
                                                              float vertical,
                                                              const std::function<float(unsigned int, unsigned int)>& h,
                                                              const char* name = "h")
{
    CSmartPointer<CResourceObject_Heightmap> heightmap = new CResourceObject_Heightmap(CString(name));
    heightmap->Resize(width, height);
    heightmap->SetHorizontalScale(cell);
    heightmap->SetVerticalScale(vertical);
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
            heightmap->SetHeight(x, y, h(x, y));
    return heightmap;
}
