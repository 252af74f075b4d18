#pragma once
// Software decoders for the compressed texture formats: PVRTC (2 and 4 bits per pixel) and ETC1, both into RGBA 8888
// rows, top row first. The bytes come from files: every decoder is told how many there are and refuses, with a
// report, data shorter than its blocks need or a block grid it cannot address.

// True for a non-zero power of two.
bool util_number_is_power_2(unsigned int value);

// The bytes a PVRTC image of that size needs: its block grid (each side at least 2 blocks) x 8.
unsigned long long PVRTCDataSize(int twoBitMode, unsigned int width, unsigned int height);

// Decodes one PVRTC image of width x height pixels (each at least 1) into out, which holds width x height x 4 bytes.
// twoBitMode 0 reads 4-bit data (4 x 4 pixel blocks), non-zero 2-bit data (8 x 4). The block grid is at least 2 x 2
// blocks of 8 bytes and each side must be a power of two. False, with out untouched, when the data is refused.
bool PVRTDecompressPVRTC(const void* data, unsigned int dataSize, int twoBitMode, int width, int height,
                         unsigned char* out);

// Decodes one ETC1 image into width x height RGBA pixels (alpha 255) in out. Sizes below 4 decode a padded 4 x 4 block
// grid. Returns the compressed bytes consumed (padded width x padded height / 2), or 0 when the data is refused. The
// mode is not used.
unsigned int PVRTDecompressETC(const void* data, unsigned int dataSize, const unsigned int& width,
                               const unsigned int& height, void* out, const int& mode);

// The block work of ETC1 for sizes that are multiples of 4: width / 4 x height / 4 blocks of 8 bytes, read from data
// (which holds them all) into out (width x height x 4 bytes).
void ETCTextureDecompress(const unsigned char* data, unsigned int width, unsigned int height, unsigned char* out);
