#pragma once
// Encodes mono float samples (-1 to 1) as an Ogg Vorbis file with libvorbisenc, for the demo's sound generators.

#include <vector>

// False, with a message on stderr, when the encoder refuses the settings or the file cannot be written.
bool WriteOggVorbis(const char* path, const std::vector<float>& samples, long rate, float quality);
