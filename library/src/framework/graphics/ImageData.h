#pragma once
// Image levels as textures hold them: a pixel format and one byte block per level, level 0 first.

// 3 and 4 are grey formats, 5 to 8 PVRTC compressed (4 or 2 bits per pixel).
enum EPixelFormat
{
    PF_Unknown = 0,
    PF_RGBA8888 = 1,
    PF_RGB888 = 2,
    PF_Grey8 = 3,
    PF_Grey16 = 4,
    PF_PVRTC4_RGB = 5,
    PF_PVRTC2_RGB = 6,
    PF_PVRTC4_RGBA = 7,
    PF_PVRTC2_RGBA = 8,
};

// One image level: its size in bytes and its bytes (not owned).
class CImageData
{
public:
    CImageData() = default;
    CImageData(unsigned int size, unsigned char* data) : Size(size), Data(data) {}

    unsigned int Size = 0;
    unsigned char* Data = nullptr;
};
