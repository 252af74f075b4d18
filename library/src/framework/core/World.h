#pragma once
// One level: the world objects that play together, the file it came from and a spatial index for its objects. The
// world reads and writes the level file format (root "world", one "object" child per world object), activates its
// objects, updates them frame by frame and destroys them at safe points; its change listeners follow along.
//
// [SECTION] CWorld
// [SECTION] Level files
// [SECTION] Objects, update and activation

#include "framework/core/ObjectBase.h"
#include "framework/core/Property.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/core/WorldObjectContainer.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/io/File.h"
#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"

#include <vector>

class CGameFramework;
class CScript;
class CWorldChangeListener;

// [SECTION] CWorld

class CWorld : public CObjectBase, public CWorldObjectContainer
{
public:
    DECLARE_OBJECT_CLASS()

    // Named with the object base's next unique name.
    CWorld();
    // Listeners hear of it first, then every object is removed and destroyed.
    ~CWorld() override;

    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;

    // [SECTION] Level files

    // Reads a level file; never null. A file that cannot be read gives an empty world.
    static CWorld* LoadWorld(const CFile& file);
    // Reads the world from the root element of a level document; false when the root is not "world".
    bool InitFromXml(const CXmlElement& root);
    // Creates the default spatial partition when there is none.
    void PreLoadInit();
    // The world's attributes and its "object" children; references by id are resolved once all are read.
    void ReadFromXML(const CXmlElement& element) override;
    // Every object's PostSerialize, in list order.
    void PostSerialize() override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Numbers the non-transient objects from 0 while they are written; every Id is -1 again afterwards.
    void WriteToXML(CXmlElement& element, bool full, bool writeObjects) const;

    void SetFileSource(const CFile& file) { FileSource = file; }
    const CFile& GetFileSource() const { return FileSource; }
    const CString& GetExpectedGml() const { return ExpectedGml; }

    void CalculateBounds();
    void CreateDefaultSpatialPartitioner();
    // The world owns the partition from now on; one held before is left alone.
    void SetSpatialPartitioner(CObjectSpatialPartitionBase<CWorldObjectBase>* partition) { SpatialPartition = partition; }
    CObjectSpatialPartitionBase<CWorldObjectBase>* GetSpatialPartitioner() const { return SpatialPartition; }

    // Opens the file as the world script "LevelScript", replacing one that was open.
    void SetScript(const CFile& file);
    CScript* GetScript() const { return Script; }
    // The world's Lua functions, for every script of the system; the world is not used.
    static void RegisterScriptFunctions(CScript* script, CWorld* world);
    // The world has no globals of its own.
    static void RegisterScriptGlobals(CScript* script, CWorld* world);

    void SetGame(CGameFramework* game) { Game = game; }
    CGameFramework* GetGame() const { return Game; }

    // Ids in a level file at or above this are refused rather than sizing the id table after them.
    static const int MaxObjectId = 1 << 20;

    // [SECTION] Objects, update and activation

    // The container's plain append and removal, under the object-list lock.
    void AddObject(CWorldObjectBase& object) override;
    void RemoveObject(CWorldObjectBase& object) override;

    // Adds the object (activated when asked, and begun as InternalAddObject says), then tells the listeners.
    void AddObject(CWorldObjectBase& object, bool activate);
    // Adds without telling anyone: the object takes the last freed slot or a new entry at the end. Activated when asked,
    // and then also begun once the world's play has begun (before that, the world's OnBeginPlay begins it).
    void InternalAddObject(CWorldObjectBase& object, bool activate);
    // Deferred: at the end of the next update. Otherwise at once, leaving an empty entry whose index is reused.
    void RemoveObject(CWorldObjectBase& object, bool notifyObject, bool deferred);
    // Tells each queued object it leaves the world, then destroys it outright.
    void ProcessObjectsToBeDeleted() override;
    // Destroys every object; nobody is told but the objects themselves, also of objects that others remove meanwhile.
    void DeleteAllObjects();
    // The object first in list order whose name (base and number) is the given one, or null.
    CWorldObjectBase* GetObjectByName(const CIndexedString& name) const;
    // The same look-up into a reference, safe on a thread that reads a level while the main thread runs this world:
    // the reference is set under the object-list lock, so the object cannot go between being found and being held.
    void GetObjectReferenceByName(const CIndexedString& name, CSerializableSmartPointer<CWorldObjectBase>& target) const;

    // World time, the objects' update, then the deferred removals.
    virtual void Update(float dt);
    // Listeners before, every object, the bounds, listeners after. Nothing records it: activating again repeats it.
    // Objects that join during the walk (a prefab's children) were activated as they joined and are not again.
    void Activate();
    // Every object's OnBeginPlay, in list order; objects that join meanwhile begin as they join.
    void OnBeginPlay();
    void PreDestroy();

    // Listeners are not owned; one already registered is not added twice.
    void AddWorldChangeListener(CWorldChangeListener& listener);
    void RemoveWorldChangeListener(CWorldChangeListener& listener);

    // The world's running time: the sum of its update steps.
    double WorldTime = 0.0;

private:
    template <class Call>
    void ForEachListener(Call call);
    // Under the object list's lock, after the list grew.
    void KeepRoomForFreeSlots();
    template <class Call>
    void ForEachObjectPresent(Call call);
    // Calls the world script's function when there is a script; a function it does not define is skipped.
    void CallScript(const char* function, CManagedPropertyArray const& args);
    // The level name the script events get: the file's name without folder and extension.
    void CallScriptWithLevelName(const char* function);

    CObjectSpatialPartitionBase<CWorldObjectBase>* SpatialPartition = nullptr;
    std::vector<CSmartPointer<CWorldObjectBase> > PendingRemovals;
    CGameFramework* Game = nullptr;
    CScript* Script = nullptr;
    // The file the world script was opened from, written back as "ScriptName".
    CFile ScriptFile;
    CString ExpectedGml;
    std::vector<int> FreeSlots;
    std::vector<CWorldChangeListener*> ChangeListeners;
    CFile FileSource;
    // Taken by every change of the object list and while an object in the list is destroyed, and by the look-up by
    // name that a loader thread makes; readers on the main thread need not take it.
    mutable CThreadCriticalSection ObjectListLock;
    bool DeletingAllObjects = false;
    bool PlayBegun = false;
};

DECLARE_OBJECT_CLASS_RECORD(CWorld)
