// The world data files: terrains (.ter), heightmaps (.hmp), decals (.dcl), path data (.pth), tile maps (.tlmp), tile
// sheets (.tlsh), 2D animation sets (.an2d) and dialogue trees (.dlx). The first byte picks the reader (its value
// modulo 8); the rest is written to a file below the working folder, read, written back and read again.

#include "fuzz/FuzzTargets.h"
#include "fuzz/ReadWriteRead.h"

#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/components/ResourceObject_DialogueTree.h"
#include "framework/graphics/2DAnimation/ResourceObject_2DAnimationSet.h"
#include "framework/graphics/ResourceObject_DecalData.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/graphics/ResourceObject_Terrain.h"
#include "framework/io/FileReaders/FileReader_2DAnimationSet.h"
#include "framework/io/FileReaders/FileReader_2DTileMap.h"
#include "framework/io/FileReaders/FileReader_2DTileSheet.h"
#include "framework/io/FileReaders/FileReader_DecalData.h"
#include "framework/io/FileReaders/FileReader_DialogueTree.h"
#include "framework/io/FileReaders/FileReader_Heightmap.h"
#include "framework/io/FileReaders/FileReader_PathData.h"
#include "framework/io/FileReaders/FileReader_Terrain.h"

int FuzzWorldFiles(uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    switch (data[0] % 8)
    {
    case 0:
        FuzzReadWriteRead<CFileReader_Terrain, CResourceObject_Terrain>(data + 1, size - 1, "fuzz/land.ter",
                                                                        "fuzz/written.ter");
        break;
    case 1:
        FuzzReadWriteRead<CFileReader_Heightmap, CResourceObject_Heightmap>(data + 1, size - 1, "fuzz/land_es4_ts2.hmp",
                                                                            "fuzz/written.hmp");
        break;
    case 2:
        FuzzReadWriteRead<CFileReader_DecalData, CResourceObject_DecalData>(data + 1, size - 1, "fuzz/marks.dcl",
                                                                            "fuzz/written.dcl");
        break;
    case 3:
        FuzzReadWriteRead<CFileReader_PathData, CResourceObject_PathData>(data + 1, size - 1, "fuzz/level.pth",
                                                                          "fuzz/written.pth");
        break;
    case 4:
        FuzzReadWriteRead<CFileReader_2DTileMap, CResourceObject_2DTileMap>(data + 1, size - 1, "fuzz/map.tlmp",
                                                                            "fuzz/written.tlmp");
        break;
    case 5:
        FuzzReadWriteRead<CFileReader_2DTileSheet, CResourceObject_2DTileSheet>(data + 1, size - 1, "fuzz/sheet.tlsh",
                                                                                "fuzz/written.tlsh");
        break;
    case 6:
        FuzzReadWriteRead<CFileReader_2DAnimationSet, CResourceObject_2DAnimationSet>(
            data + 1, size - 1, "fuzz/hero.an2d", "fuzz/written.an2d");
        break;
    default:
        FuzzReadWriteRead<CFileReader_DialogueTree, CResourceObject_DialogueTree>(data + 1, size - 1, "fuzz/talk.dlx",
                                                                                  "fuzz/written.dlx");
        break;
    }
    return 0;
}
