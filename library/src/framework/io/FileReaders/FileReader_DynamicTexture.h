#pragma once
// The "dtex" format: a small XML description ("DynamicTexture") of a canvas texture, either a vector scene fitted to
// it or, without a scene, a built-in test picture.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_DynamicTexture : public CFileReader
{
public:
    CFileReader_DynamicTexture();

    // A new scene texture (without its scene when none is found: opaque white), a test picture, or null for a root
    // other than "DynamicTexture", a scene that is not ".svg" or a side outside 1..MaxSide.
    CResourceObject* ReadFile(const CFile& file) const override;

    static const int MaxSide = 4096;
};
