#pragma once
// A list of decal placements for a decal receiver: where each decal sits, which way it faces, its size, turn and
// material. Decal files hold these very records.

#include "framework/core/ResourceObject.h"
#include "framework/math/Vector.h"

#include <cstdint>
#include <vector>

// 36 bytes, laid out as in the file.
class CDecalInfo
{
public:
    C3DVector Position;
    // The direction the decal faces and is projected along.
    C3DVector Normal;
    // Carried unchanged.
    float Reserved = 0.0f;
    // Half the edge of the square the decal covers.
    float Size = 0.0f;
    uint8_t MaterialIndex = 0;
    // About the normal, in 1/255 of a full turn.
    uint8_t Rotation = 0;
    // Carried unchanged.
    uint8_t Padding[2] = {0, 0};
};

static_assert(sizeof(CDecalInfo) == 36, "decal records are stored as they lie in memory");

class CResourceObject_DecalData : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_DecalData(const CString& resourceName) : CResourceObject(resourceName) {}

    std::vector<CDecalInfo>& GetDecals() { return Decals; }
    const std::vector<CDecalInfo>& GetDecals() const { return Decals; }

    void GetDebugText(std::vector<CString>& lines) const override;
    // As a decal file.
    bool WriteToFile(const CFile& file) const override;

private:
    std::vector<CDecalInfo> Decals;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_DecalData)
