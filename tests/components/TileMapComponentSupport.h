#pragma once
// A world for tile-map components, with sheets and components made as the level reader would make them.

#include "framework/components/ObjectComponent_2DTileMap.h"
#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/graphics/ResourceObject_Texture.h"

#include "ComponentWorldSupport.h"

class TileMapWorldTest : public ComponentWorldTest
{
protected:
    using CTile = CResourceObject_2DTileMap::CTile;

    static CResourceObject_2DTileSheet* NewSheet()
    {
        // 256 x 128 in 64-pixel tiles: four columns, two rows, each tile (0.25, 0.5).
        auto* sheet = new CResourceObject_2DTileSheet(CString("sheet"));
        sheet->SetTexture(new CResourceObject_Texture("tiles", 256, 128, PF_RGBA8888));
        return sheet;
    }
    CObjectComponent_2DTileMap* NewComponent()
    {
        CObjectComponent_2DTileMap* made = nullptr;
        CaptureStdoutOf([&] {
            made = dynamic_cast<CObjectComponent_2DTileMap*>(Class_CObjectComponent_2DTileMap.GetFactory()());
        });
        return made;
    }
};
