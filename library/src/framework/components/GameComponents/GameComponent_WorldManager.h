#pragma once
// Switches worlds and keeps their state. A requested transition waits its delay, then the current world is closed
// (its state saved under the user folder's "savedlevels" when "save_world_states" is on), the destination is loaded
// (from its saved state when there is one) and activated, and the carried objects stand at its entry points. Each
// known world has an entry that lists its persistent objects; they outlive a world destroyed behind the manager's
// back and return when its level is activated again. It always calls itself "WorldMgr".
//
// Main thread only, but for GetWorld, which the loading screen calls on its loader thread. The entry list is taken
// under its lock and is a list, so an entry the loader appends moves no entry the main thread holds.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/World.h"
#include "framework/game/GameComponent.h"
#include "framework/io/File.h"

#include <list>
#include <map>
#include <vector>

class CGameComponent_WorldManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    class CWorldEntry
    {
    public:
        CWorldEntry(const CFile& file, CWorld* world);

        // Appends it unless it is listed already.
        void AddPersistantObject(CWorldObjectBase& object);
        void RemovePersistantObject(CWorldObjectBase& object);
        bool DoesPersistantObjectExist(CWorldObjectBase& object) const;
        void ClearPersistantObjects() { PersistantObjects.clear(); }
        // Destroys the listed objects outright, whoever else holds them.
        void DeletePersistantObjects();

        const CFile& GetFile() const { return File; }
        // Null once the world has been destroyed.
        CWorld* GetWorld() const { return World.Get(); }
        void SetWorld(CWorld* world) { World = world; }
        const std::vector<CSmartPointer<CWorldObjectBase> >& GetPersistantObjects() const { return PersistantObjects; }

    private:
        CFile File;
        std::vector<CSmartPointer<CWorldObjectBase> > PersistantObjects;
        CWeakPointer<CWorld> World;
    };

    explicit CGameComponent_WorldManager(const CIndexedString& name);
    ~CGameComponent_WorldManager() override;

    // The game's world manager, or null.
    static CGameComponent_WorldManager* Find();

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void Update(float dt) override;
    void PreWorldActivate(CWorld& world) override;
    void OnWorldDestroy(CWorld& world) override;
    // "LoadWorld", "ClearSavedLevels" and "SetLevelExitDestination".
    void RegisterScriptFunctions(void* instance, CScript* script) const override;
    void RegisterScriptGlobals(void* instance, CScript* script) const override;

    // Ignored while one is pending; indices[i] is the entry point for objects[i]. Tells the game script.
    void RequestTransition(CFile destination, const std::vector<CWorldObjectBase*>& objects,
                           const std::vector<unsigned int>& indices, float delay);
    bool IsTransitionPending() const { return TransitionPending; }
    bool DoTransition();

    // The known world of that level file, else (when asked) the level loaded, from its saved state if there is one.
    CWorld* GetWorld(const CFile& file, bool load);
    // The world being left: saved when world states are kept and it has an entry, then destroyed.
    virtual void CloseWorld(CWorld& world);
    void AddWorld(CWorld& world);
    // Forgets the world without destroying or saving it.
    void RemoveWorld(CWorld& world);
    CWorldEntry* GetWorldEntry(const CWorld& world);
    CString GetSavedFilesPath() const;
    // Deletes the files directly in the saved-levels folder; sub-folders stay.
    void ClearSavedLevelsFolder(const CString& unused);

    void AddPersistantObjectToWorld(CWorldObjectBase& object, const CWorld& world);
    void RemovePersistantObjectFromWorld(CWorldObjectBase& object, const CWorld& world);
    void PositionPersistantObjects(CWorld& world);

    // The game-wide table of tagged objects; the first object of a tag stays.
    void AddPersistantObject(CWorldObjectBase& object);
    void RemovePersistantObject(CWorldObjectBase& object);
    bool GetPersistantObjectFromTag(const CString& tag, CWorldObjectBase** out) const;
    bool DoesPersistantObjectExist(const CString& tag) const;

    bool SaveWorldStates = false;

private:
    CWorldEntry* FindEntry(const CFile& file);
    void ResetTransition();
    CFile SavedFileFor(const CFile& file) const;
    // The level read (from its saved state when states are kept and one exists), or null when it could not be.
    CWorld* LoadLevel(const CFile& file);
    bool WriteSavedState(CWorld& world);

    bool TransitionPending = false;
    float TimeLeft = 0.0f;
    std::vector<CSmartPointer<CWorldObjectBase> > ObjectsToCarry;
    std::vector<unsigned int> EntryIndices;
    CFile Destination;
    // A world whose state the transition wrote before reloading its level; closing it writes it no more.
    const CWorld* StateWrittenFor = nullptr;
    std::map<CString, CSmartPointer<CWorldObjectBase> > TaggedObjects;
    std::list<CWorldEntry> Worlds;
    mutable CThreadCriticalSection WorldsLock;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_WorldManager)
