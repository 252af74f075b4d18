#pragma once
// Grows a gauntlet level when its level file has been read: rooms from a generator file ("tlgen") pasted into the
// owner's 2D tile map, linked into a room graph by their doors, then populated by the rules of a populator file
// (objects placed in rooms under size and room-distance restrictions, spawner pools scattered over free tiles, door
// objects between linked rooms, and the path data). At begin-play the path data gets its navigation graph. Scripts
// run the same generation with "GauntletGenerateWorld".
//
// Both files come from packages: every count and size they give is checked before it is used.

#include "framework/components/SpawnerPool.h"
#include "framework/core/BaseString.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CFile;
class CObjectComponent_2DTileMap;
class CScript;
class CWorldObject_Group;
class CWorldObject_PathData;

class CObjectComponent_GauntletLevelGenerator : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    // The parsed populator rule file; lives for one generation run.
    class CPopulatorData
    {
    public:
        // A room-distance condition relative to another, already placed, object.
        class CPositionRestriction
        {
        public:
            CString Name;
            int min_distance = 0;
            int max_distance = 1000;
        };

        class CPopulatorObject
        {
        public:
            CString Name;
            int min_size = 3;
            // Kept with the object; room choice consults min_size only.
            int max_size = 1000;
            int PlacedRoom = -1;
            // Without one the object only claims a room.
            CSmartPointer<CResourceObject_ObjectTemplate> Resource;
            std::vector<CPositionRestriction> Restrictions;
        };

        class CPopulatorSpawnerPool : public CSpawnerPool
        {
        public:
            // Percent chance that a free tile gets an object from this pool.
            float probability = 20.0f;
            // A populator-script function returning the chance instead, when not empty.
            CString probability_func;
            // Serves only rooms whose width and height both exceed this.
            int min_size = 0;
            // Free tiles that get nothing after this pool has placed an object.
            int reserved_space = 0;
        };

        // What one file may add; the rest is reported and left out.
        static constexpr size_t MaxObjects = 1024;
        static constexpr size_t MaxSpawnerPools = 256;
        static constexpr size_t MaxRestrictions = 64;

        CPopulatorData();
        ~CPopulatorData();
        CPopulatorData(const CPopulatorData&) = delete;
        CPopulatorData& operator=(const CPopulatorData&) = delete;

        // The first object of exactly that name, or null.
        CPopulatorObject* GetNamedObject(const CString& name);

        // Opened on ScriptText when the file has a non-empty "Script"; deleted with the data.
        CScript* PopulatorScript = nullptr;
        CSmartPointer<CResourceObject_Script> ScriptText;
        std::vector<CPopulatorObject> Objects;
        std::vector<CPopulatorSpawnerPool> SpawnerPools;
    };

    explicit CObjectComponent_GauntletLevelGenerator(const CIndexedString& name);
    ~CObjectComponent_GauntletLevelGenerator() override;

    void WriteToXML(CXmlElement& element, bool full) const override;
    // "rule_file" and "populator_rule_file", each keeping its current value when missing.
    void ReadFromXML(const CXmlElement& element) override;
    // Generates into the owner's tile map, without activating what it places (the level activates it).
    void PostSerialize() override;
    // Builds the navigation data of the path data the generation placed.
    void OnBeginPlay() override;

    CWorldObject_PathData* GetGeneratedPathData() const { return GeneratedPathData.Get(); }

    // A missing file or one without a root element leaves the rules empty.
    static void ReadPopulatorRuleFile(const CFile& file, CPopulatorData& data);
    // The whole generation run; returns the group holding the generated objects (its first child the tile-map
    // object), or null when the tile map belongs to no world. pathData receives the placed path-data object or null.
    static CWorldObject_Group* GenerateWorld(const CFile& generatorFile, const CFile& ruleFile,
                                             CObjectComponent_2DTileMap* tileMap, CWorldObject_PathData*& pathData,
                                             bool activate);
    // The Lua function "GauntletGenerateWorld"(object, generator file, rule file, build path data = false,
    // activate = true): generates into the object's tile map, re-adds the object so its drawing and collision follow
    // the new map, and returns the group.
    static int ScriptGenerateWorld(CScript* script);

    // Every generation run after this first seeds the random draws with the seed, so the level grown comes from the
    // run's seed and not from however many draws came before it (particles draw every frame). The game sets it as it
    // starts and clears it as it ends; without one, runs draw on from where the draws stand.
    static void SetGenerationSeed(unsigned int seed);
    static void ClearGenerationSeed();

    CString rule_file = "~/environments/generators/spacerooms.tlgen";
    CString populator_rule_file;

private:
    CWeakPointer<CWorldObject_PathData> GeneratedPathData;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_GauntletLevelGenerator)
