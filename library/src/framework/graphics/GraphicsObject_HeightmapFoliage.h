#pragma once
// The foliage overlay's drawable for the dynamic mode: a fragment drawable that carries the foliage map and draws
// nothing. It also owns the jitter tables the foliage overlay scatters its plants with.

#include "framework/core/SharedObject.h"
#include "framework/graphics/GraphicsObject_HeightmapFragment.h"
#include "framework/graphics/ResourceObject_Texture.h"

class CGraphicsObject_HeightmapFoliage : public CGraphicsObject_HeightmapFragment
{
public:
    DECLARE_OBJECT_CLASS()

    // Fills the jitter tables when nothing has yet.
    explicit CGraphicsObject_HeightmapFoliage(const CIndexedString& name);

    void SetFoliageMap(CResourceObject_Texture* map) { FoliageMap = map; }
    CResourceObject_Texture* GetFoliageMap() const { return FoliageMap.Get(); }

    // Copies what the fragment drawable copies and the foliage map.
    CGraphicsObjectBase* Duplicate() const override;
    // Draws nothing.
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;

    // Jitter tables, filled once per run from the C generator, a scale and then an offset per entry: scales in
    // 0.75..1.25, offsets in -0.25..0.25. They are not the terrain's tables.
    static constexpr unsigned int NumRandomNumbers = 100;
    static float RandomScales[NumRandomNumbers];
    static float RandomOffsets[NumRandomNumbers];
    static bool DoneRandomNumbers;
    static void InitRandomNumbers();

private:
    CSmartPointer<CResourceObject_Texture> FoliageMap;
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_HeightmapFoliage)
