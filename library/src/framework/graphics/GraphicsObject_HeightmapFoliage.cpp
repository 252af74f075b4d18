/*
 * Keeps a foliage map on a fragment drawable that is not itself drawn, and fills two static tables
 * of random scales and offsets shared by all instances. The first constructor call fills the
 * tables, and later ones find them done.
 */
#include "framework/graphics/GraphicsObject_HeightmapFoliage.h"

#include "framework/math/RandomFraction.h"

#include <cstdlib>

// The class record is built by the central registration unit.

float CGraphicsObject_HeightmapFoliage::RandomScales[NumRandomNumbers] = {};
float CGraphicsObject_HeightmapFoliage::RandomOffsets[NumRandomNumbers] = {};
bool CGraphicsObject_HeightmapFoliage::DoneRandomNumbers = false;

namespace
{
// 0..1 from the engine's random draws.
float NextRandom()
{
    return ::RandomFraction();
}
} // namespace

void CGraphicsObject_HeightmapFoliage::InitRandomNumbers()
{
    // Filling again would change values already in use and take further draws from the shared
    // generator.
    if (DoneRandomNumbers)
        return;
    for (unsigned int i = 0; i < NumRandomNumbers; ++i)
    {
        // A draw of 0.5 gives scale 1 or offset 0. The two draws alternate, so splitting the loop
        // would change both tables.
        RandomScales[i] = 0.75f + 0.5f * NextRandom();
        RandomOffsets[i] = 0.25f - 0.5f * NextRandom();
    }
    DoneRandomNumbers = true;
}

CGraphicsObject_HeightmapFoliage::CGraphicsObject_HeightmapFoliage(const CIndexedString& name)
    : CGraphicsObject_HeightmapFragment(name)
{
    InitRandomNumbers();
}

CGraphicsObjectBase* CGraphicsObject_HeightmapFoliage::Duplicate() const
{
    auto* copy = new CGraphicsObject_HeightmapFoliage(Class_CGraphicsObjectBase.GetUniqueObjectName());
    CopyFragmentDrawableTo(*copy);
    copy->FoliageMap = FoliageMap;
    return copy;
}

// The empty override stops the inherited version from drawing the fragments.
void CGraphicsObject_HeightmapFoliage::RenderAtom(const CClientView&, const CSceneAtom*, bool)
{
}
