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
    static SFuzzFileCase const Cases[] = {
        {ReadWriteReadFile<CFileReader_Terrain, CResourceObject_Terrain>, "fuzz/land.ter", "fuzz/written.ter"},
        {ReadWriteReadFile<CFileReader_Heightmap, CResourceObject_Heightmap>, "fuzz/land_es4_ts2.hmp",
         "fuzz/written.hmp"},
        {ReadWriteReadFile<CFileReader_DecalData, CResourceObject_DecalData>, "fuzz/marks.dcl", "fuzz/written.dcl"},
        {ReadWriteReadFile<CFileReader_PathData, CResourceObject_PathData>, "fuzz/level.pth", "fuzz/written.pth"},
        {ReadWriteReadFile<CFileReader_2DTileMap, CResourceObject_2DTileMap>, "fuzz/map.tlmp", "fuzz/written.tlmp"},
        {ReadWriteReadFile<CFileReader_2DTileSheet, CResourceObject_2DTileSheet>, "fuzz/sheet.tlsh",
         "fuzz/written.tlsh"},
        {ReadWriteReadFile<CFileReader_2DAnimationSet, CResourceObject_2DAnimationSet>, "fuzz/hero.an2d",
         "fuzz/written.an2d"},
        {ReadWriteReadFile<CFileReader_DialogueTree, CResourceObject_DialogueTree>, "fuzz/talk.dlx",
         "fuzz/written.dlx"},
    };
    return FuzzFileCases(data, size, Cases);
}
