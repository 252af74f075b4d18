#pragma once
// A heightmap built in code: size, cell size, vertical scale and a height for
// every sample.

#include "framework/graphics/ResourceObject_Heightmap.h"

inline CSmartPointer<CResourceObject_Heightmap> HeightmapGrid(unsigned int width, unsigned int height, float cell,
                                                              float vertical, float (*h)(unsigned int, unsigned int))
{
    CSmartPointer<CResourceObject_Heightmap> heightmap = new CResourceObject_Heightmap(CString("h"));
    heightmap->Resize(width, height);
    heightmap->SetHorizontalScale(cell);
    heightmap->SetVerticalScale(vertical);
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
            heightmap->SetHeight(x, y, h(x, y));
    return heightmap;
}
