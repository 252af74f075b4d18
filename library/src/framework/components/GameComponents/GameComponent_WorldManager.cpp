/*
 * Moves the game from one world to another, keeping objects and, when told to, the state of the
 * world left behind. A request is stored once, Update counts its delay down, and DoTransition
 * loads or finds the next world, takes the carried objects out of the current one and activates
 * the next. PreWorldActivate then puts persistent and carried objects into it, so it must run
 * before ResetTransition empties the carry list. Entries are matched by world file rather than by
 * pointer, in a list guarded by WorldsLock, which one thread takes again while holding it and so
 * must be re-entrant.
 */
#include "framework/components/GameComponents/GameComponent_WorldManager.h"

#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/components/ObjectComponent_Persistant.h"
#include "framework/components/ObjectComponent_WorldEntryPoint.h"
#include "framework/components/ObjectComponent_WorldExitPoint.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/Script.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlElement.h"

#include <cmath>

// The class record is built by the central registration unit.

namespace
{
// Two paths name the same world file when their full paths match without regard to ASCII case.
bool SameWorldFile(const CFile& a, const CFile& b)
{
    const CString& left = a.GetFullPathName();
    const CString& right = b.GetFullPathName();
    return left.length() == right.length() && left.compare(right, true) == 0;
}

// Script requests carry no objects and no entry indices. Without a manager the call does nothing.
int luaLoadWorld(CScript* script)
{
    const CString path = script->GetStringArgument(0, false, CString::EmptyString);
    script->GetIntArgument(1, false, 0);
    const float delay = script->GetFloatArgument(2, false, 0.0f);
    if (CGameComponent_WorldManager* manager = CGameComponent_WorldManager::Find())
        manager->RequestTransition(CFile(path), std::vector<CWorldObjectBase*>(), std::vector<unsigned int>(), delay);
    return 0;
}

int luaClearSavedLevels(CScript* script)
{
    const CString unused = script->GetStringArgument(0, false, CString::EmptyString);
    if (CGameComponent_WorldManager* manager = CGameComponent_WorldManager::Find())
        manager->ClearSavedLevelsFolder(unused);
    return 0;
}

int luaSetLevelExitDestination(CScript* script)
{
    CWorldObjectBase* object = script->GetWorldObjectArgument(0, false, nullptr);
    const CString path = script->GetStringArgument(1, false, CString::EmptyString);
    script->GetIntArgument(2, true, 0);
    if (!object)
        return 0;
    // dynamic_cast turns a null component into null, so an object without an exit point is left
    // unchanged.
    if (auto* exit = dynamic_cast<CObjectComponent_WorldExitPoint*>(
            object->GetObjectComponent(Class_CObjectComponent_WorldExitPoint)))
        exit->Destination = CFile(path);
    return 0;
}

// The null pair ends the table, so new functions go above it.
const ScriptFuncInfo WorldManagerLuaFuncs[] = {
    {luaLoadWorld, "LoadWorld"},
    {luaClearSavedLevels, "ClearSavedLevels"},
    {luaSetLevelExitDestination, "SetLevelExitDestination"},
    {nullptr, nullptr},
};
} // namespace

CGameComponent_WorldManager::CWorldEntry::CWorldEntry(const CFile& file, CWorld* world) : File(file), World(world)
{
}

// Adding twice must be harmless: objects taken out of a world and put back are listed again by
// more than one path.
void CGameComponent_WorldManager::CWorldEntry::AddPersistantObject(CWorldObjectBase& object)
{
    if (!DoesPersistantObjectExist(object))
        PersistantObjects.emplace_back(&object);
}

// One match is enough because AddPersistantObject admits no duplicates. The erase invalidates the
// iterator, so the loop has to end there.
void CGameComponent_WorldManager::CWorldEntry::RemovePersistantObject(CWorldObjectBase& object)
{
    for (auto it = PersistantObjects.begin(); it != PersistantObjects.end(); ++it)
    {
        if (it->Get() == &object)
        {
            PersistantObjects.erase(it);
            return;
        }
    }
}

bool CGameComponent_WorldManager::CWorldEntry::DoesPersistantObjectExist(CWorldObjectBase& object) const
{
    for (const CSmartPointer<CWorldObjectBase>& listed : PersistantObjects)
        if (listed.Get() == &object)
            return true;
    return false;
}

void CGameComponent_WorldManager::CWorldEntry::DeletePersistantObjects()
{
    // The list is emptied before the first delete, so an object whose destruction calls
    // RemovePersistantObject cannot change the vector being walked.
    std::vector<CSmartPointer<CWorldObjectBase> > objects;
    objects.swap(PersistantObjects);
    for (CSmartPointer<CWorldObjectBase>& object : objects)
        delete object.Get();
}

// The name passed in is ignored; the component is always called "WorldMgr".
CGameComponent_WorldManager::CGameComponent_WorldManager(const CIndexedString&)
    : CGameComponent(CIndexedString("WorldMgr", CIndexedString::NoNumber)), Destination(CFile::NonExistant)
{
}

CGameComponent_WorldManager::~CGameComponent_WorldManager()
{
    // Entries are moved out under the lock and their objects deleted after it is released, so
    // anything that calls back during deletion finds an empty list instead of one being taken
    // apart.
    std::list<CWorldEntry> entries;
    {
        CThreadCriticalSection::CScopedLock hold(WorldsLock);
        entries.swap(Worlds);
    }
    for (CWorldEntry& entry : entries)
        entry.DeletePersistantObjects();
}

// Null when there is no game or the game has no such component, so callers must check.
CGameComponent_WorldManager* CGameComponent_WorldManager::Find()
{
    CGameComponent* found = nullptr;
    if (CGameFramework::Game)
        CGameFramework::Game->GetGameComponent(&found, Class_CGameComponent_WorldManager);
    return dynamic_cast<CGameComponent_WorldManager*>(found);
}

void CGameComponent_WorldManager::RequestTransition(CFile destination, const std::vector<CWorldObjectBase*>& objects,
                                                    const std::vector<unsigned int>& indices, float delay)
{
    // One transition at a time: until ResetTransition runs, later requests are dropped, not
    // queued.
    if (TransitionPending)
        return;
    // A NaN or positive infinite delay would never count down below zero, and the request would
    // stay pending and block every later one. A delay of -2 becomes 0.
    if (!std::isfinite(delay) || delay < 0.0f)
    {
        CLogOutput::OutputString(CString::Printf("WARNING: CGameComponent_WorldManager: transition delay %g to ",
                                                 static_cast<double>(delay)) +
                                 destination.GetRelativePathName(false) +
                                 " counts as 0\n");
        delay = 0.0f;
    }
    // Objects and indices pair up by position: object i goes to the entry point numbered
    // indices[i]. Null objects therefore keep their slot.
    for (CWorldObjectBase* object : objects)
        ObjectsToCarry.emplace_back(object);
    EntryIndices = indices;
    Destination = destination;
    TimeLeft = delay;
    TransitionPending = true;
    CGameFramework* game = Owner ? Owner : CGameFramework::Game.Get();
    if (game && game->AppScript)
    {
        // The script hears of the request after it is stored, so a LoadWorld call made from inside
        // this callback is dropped as already pending.
        CManagedPropertyArray args;
        args.AddString(destination.GetRelativePathName(false));
        args.push_back(new CProperty_Float(delay));
        game->AppScript->CallVoidFunction("OnWorldTransitionRequest", args);
    }
}

// The delay runs only while a world is current; without one the request waits.
void CGameComponent_WorldManager::Update(float dt)
{
    CGameFramework* game = Owner ? Owner : CGameFramework::Game.Get();
    if (!game || !game->GetCurrentWorld() || !TransitionPending)
        return;
    TimeLeft -= dt;
    // The test is strictly below zero. A delay of 0.5 with steps of 0.25 gives 0.25, then 0, then
    // -0.25, so the transition comes on the third update; a delay of 0 fires on the first update
    // with a positive step.
    if (TimeLeft < 0.0f)
    {
        DoTransition();
        // Runs after a failed transition too, so a level that cannot be loaded is tried once and
        // not again on each update.
        ResetTransition();
    }
}

void CGameComponent_WorldManager::ResetTransition()
{
    ObjectsToCarry.clear();
    EntryIndices.clear();
    Destination = CFile::NonExistant;
    TransitionPending = false;
    TimeLeft = 0.0f;
}

// Returns false only when the next level could not be loaded. Without a game there is nothing to
// do and the result is true.
bool CGameComponent_WorldManager::DoTransition()
{
    SCOPE_TIMER_PRINT(L"CGameComponent_WorldManager::DoTransition", true);
    CGameFramework* game = Owner ? Owner : CGameFramework::Game.Get();
    if (!game)
        return true;
    CWorld* current = game->GetCurrentWorld();
    // The next level is loaded before the current one closes, so a level that cannot be loaded leaves play going on.
    CWorld* next = nullptr;
    const CWorldEntry* known = FindEntry(Destination);
    // Reloading the current level, or the saved state the current world came from, takes a fresh copy; when states
    // are kept, the copy starts from the state the current world is left in.
    const bool reload = current && ((known && known->GetWorld() == current) ||
                                    (SaveWorldStates && SameWorldFile(current->GetFileSource(), SavedFileFor(Destination))));
    // With states kept, a world loaded from savedlevels/a.xml counts as a reload of levels/a.xml,
    // since both names lead to the same saved file although their paths differ.
    if (reload)
    {
        // The state must be on disk before LoadLevel looks for it. The mark stops CloseWorld from
        // writing the file again, which would happen after the carried objects have left the world
        // and would overwrite the fuller state.
        if (SaveWorldStates && GetWorldEntry(*current) && WriteSavedState(*current))
            StateWrittenFor = current;
        // GetWorld would hand back the copy already listed, so the level is loaded directly.
        next = LoadLevel(Destination);
    }
    else
    {
        next = GetWorld(Destination, true);
    }
    if (!next)
    {
        // The current world stays open, so the mark is dropped and its state is written again when
        // it really closes.
        StateWrittenFor = nullptr;
        CLogOutput::OutputString(CString("ERROR: CGameComponent_WorldManager: can't load level ") +
                                 Destination.GetFullPathName() + "; the current level goes on\n");
        return false;
    }
    // Objects leave the current world only now that the next one exists; after a failed load they
    // are still in place.
    if (current && current != next)
    {
        // The carry list keeps them alive once the world lets go.
        for (size_t i = 0; i < ObjectsToCarry.size(); ++i)
            if (CWorldObjectBase* object = ObjectsToCarry[i].Get())
                if (object->GetOwner() == current)
                    current->RemoveObject(*object, true, false);
    }
    // Activating closes the world it replaces.
    game->ActivateWorld(next);
    // The mark is only an address. Left set after the old world is deleted, it could match a later
    // world allocated at the same place and make CloseWorld skip its save.
    StateWrittenFor = nullptr;
    return true;
}

// The pointer is used after the lock is released. It stays good while other entries come and go,
// because a std::list does not move its elements, but not once this entry is erased.
CGameComponent_WorldManager::CWorldEntry* CGameComponent_WorldManager::FindEntry(const CFile& file)
{
    CThreadCriticalSection::CScopedLock hold(WorldsLock);
    for (CWorldEntry& entry : Worlds)
        if (SameWorldFile(entry.GetFile(), file))
            return &entry;
    return nullptr;
}

// With load false this is only a lookup and gives null for a world not in memory.
CWorld* CGameComponent_WorldManager::GetWorld(const CFile& file, bool load)
{
    CWorldEntry* known = FindEntry(file);
    if (known && known->GetWorld())
        return known->GetWorld();
    if (!load)
        return nullptr;
    CWorld* world = LoadLevel(file);
    if (!world)
        return nullptr;
    // The level was loaded without the lock, so the list may have changed meanwhile and the entry
    // is looked up again.
    CThreadCriticalSection::CScopedLock hold(WorldsLock);
    // An entry that outlived its world takes the new one, keeping its persistent objects.
    known = FindEntry(file);
    if (known)
        known->SetWorld(world);
    else
        AddWorld(*world);
    return world;
}

// Only the file name is kept: levels/a/start.xml becomes savedlevels/start.xml under the user's
// game directory. Levels are thus told apart by name alone, and a saved file maps to itself, which
// lets a world loaded from its saved state be written back to the same place.
CFile CGameComponent_WorldManager::SavedFileFor(const CFile& file) const
{
    return CFile(GetSavedFilesPath() + file.GetFileNameWithExtension());
}

// When states are kept, a saved file takes precedence over the level file. The new world is not
// listed here; that is left to the caller or to PreWorldActivate. Null means nothing could be
// loaded.
CWorld* CGameComponent_WorldManager::LoadLevel(const CFile& file)
{
    CFile source = file;
    if (SaveWorldStates)
    {
        const CFile saved = SavedFileFor(file);
        if (saved.Exists())
        {
            CLogOutput::OutputString(CString("CGameComponent_WorldManager: using saved world file :") +
                                     saved.GetFullPathName() + "\n");
            source = saved;
        }
        else
        {
            CLogOutput::OutputString(CString("CGameComponent_WorldManager: can't find saved world file :") +
                                     saved.GetFullPathName() + "\n");
        }
    }
    CWorld* world = CWorld::LoadWorld(source);
    // A level file that could not be read leaves a world with no file: nothing was loaded.
    if (world && world->GetFileSource().GetFullPathName().empty())
    {
        delete world;
        world = nullptr;
    }
    return world;
}

// The result matters to DoTransition: after a failed write no mark is set, so CloseWorld tries
// once more.
bool CGameComponent_WorldManager::WriteSavedState(CWorld& world)
{
    const CFile saved = SavedFileFor(world.GetFileSource());
    saved.ValidatePath();
    CXmlElement element(CString("world"));
    world.WriteToXML(element, false);
    if (element.writeToFile(saved, CString::EmptyString, CCryptoEncoder(), CString("UTF-8")))
    {
        CLogOutput::OutputString(CString("CGameComponent_WorldManager:World file saved to ") + saved.GetFullPathName() +
                                 "\n");
        return true;
    }
    CLogOutput::OutputString(CString("CGameComponent_WorldManager: World file save failed :") + saved.GetFullPathName() +
                             "\n");
    return false;
}

// Deletes the world whether or not it is listed, so the reference is dead on return. The state is
// saved only for a listed world, and only if DoTransition has not just written it.
void CGameComponent_WorldManager::CloseWorld(CWorld& world)
{
    CThreadCriticalSection::CScopedLock hold(WorldsLock);
    for (auto it = Worlds.begin(); it != Worlds.end(); ++it)
    {
        if (!SameWorldFile(it->GetFile(), world.GetFileSource()))
            continue;
        Worlds.erase(it);
        if (SaveWorldStates && StateWrittenFor != &world)
            WriteSavedState(world);
        // The erased iterator cannot be advanced, so the loop must stop here.
        break;
    }
    delete &world;
}

void CGameComponent_WorldManager::AddWorld(CWorld& world)
{
    // Held across both the check and the insertion, so two threads cannot list the same file
    // twice.
    CThreadCriticalSection::CScopedLock hold(WorldsLock);
    if (!FindEntry(world.GetFileSource()))
        Worlds.emplace_back(world.GetFileSource(), &world);
}

// Only takes the entry off the list; unlike CloseWorld it neither saves nor deletes the world.
void CGameComponent_WorldManager::RemoveWorld(CWorld& world)
{
    CThreadCriticalSection::CScopedLock hold(WorldsLock);
    for (auto it = Worlds.begin(); it != Worlds.end(); ++it)
    {
        if (SameWorldFile(it->GetFile(), world.GetFileSource()))
        {
            Worlds.erase(it);
            return;
        }
    }
}

// Two copies of one level with the same source file share an entry, so the entry's world need not
// be the one passed in.
CGameComponent_WorldManager::CWorldEntry* CGameComponent_WorldManager::GetWorldEntry(const CWorld& world)
{
    return FindEntry(world.GetFileSource());
}

CString CGameComponent_WorldManager::GetSavedFilesPath() const
{
    // The closing slash is needed because SavedFileFor appends the file name directly.
    return CFile::GetUserGameDirectory().GetFullPathName() + "/savedlevels/";
}

// The argument has no effect. Once the files are gone, LoadLevel falls back to the original level
// files.
void CGameComponent_WorldManager::ClearSavedLevelsFolder(const CString&)
{
    std::vector<CFile> files;
    CFile(GetSavedFilesPath()).GetAllFilesInDirectory(files, false);
    for (CFile& file : files)
        file.Delete();
}

// Does nothing if the world is not listed.
void CGameComponent_WorldManager::AddPersistantObjectToWorld(CWorldObjectBase& object, const CWorld& world)
{
    if (CWorldEntry* entry = GetWorldEntry(world))
        entry->AddPersistantObject(object);
}

void CGameComponent_WorldManager::RemovePersistantObjectFromWorld(CWorldObjectBase& object, const CWorld& world)
{
    if (CWorldEntry* entry = GetWorldEntry(world))
        entry->RemovePersistantObject(object);
}

void CGameComponent_WorldManager::PositionPersistantObjects(CWorld& world)
{
    CWorldEntry* entry = GetWorldEntry(world);
    if (!entry)
        return;
    // Over a copy: adding an object activates it, and its persistent component lists it again.
    const std::vector<CSmartPointer<CWorldObjectBase> > objects = entry->GetPersistantObjects();
    for (const CSmartPointer<CWorldObjectBase>& object : objects)
    {
        // Objects that are gone or already in this world are skipped, so a second call does not
        // add them twice.
        if (!object || object->GetOwner() == &world)
            continue;
        world.AddObject(*object, true);
        object->SetPosition(object->GetPosition());
    }
}

void CGameComponent_WorldManager::PreWorldActivate(CWorld& world)
{
    {
        // The world is listed first, since PositionPersistantObjects works from its entry. An
        // entry that already holds a world keeps it.
        CThreadCriticalSection::CScopedLock hold(WorldsLock);
        CWorldEntry* entry = GetWorldEntry(world);
        if (!entry)
            Worlds.emplace_back(world.GetFileSource(), &world);
        else if (!entry->GetWorld())
            entry->SetWorld(&world);
    }
    PositionPersistantObjects(world);
    if (ObjectsToCarry.empty())
        return;

    // Indexed by EntryIndex, with gaps left null: points 0 and 3 make a table of four with 1 and 2
    // empty. If two points share an index, the later one found wins.
    std::vector<CObjectComponent_WorldEntryPoint*> entryPoints;
    for (const CSmartPointer<CWorldObjectBase>& object : world.GetObjects())
    {
        if (!object)
            continue;
        // Walks the object's entry point components; the first one not pending removal is used and
        // the rest are ignored.
        for (unsigned int i = 0; i < object->GetNumComponents(); ++i)
        {
            auto* point = dynamic_cast<CObjectComponent_WorldEntryPoint*>(
                object->GetObjectComponent(i, Class_CObjectComponent_WorldEntryPoint));
            if (!point)
                break;
            if (point->IsPendingRemoval())
                continue;
            // Bounded by the objects present: an index read from a level cannot make the table huge.
            if (point->EntryIndex >= entryPoints.size() && point->EntryIndex < 0x10000u)
                entryPoints.resize(point->EntryIndex + 1, nullptr);
            // Indices of 0x10000 and above never enlarge the table, so such a point is passed over
            // here.
            if (point->EntryIndex < entryPoints.size())
                entryPoints[point->EntryIndex] = point;
            break;
        }
    }

    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    for (size_t i = 0; i < ObjectsToCarry.size(); ++i)
    {
        const CSmartPointer<CWorldObjectBase> object(ObjectsToCarry[i].Get());
        if (!object)
            continue;
        CPlayer* player = players ? players->GetPlayerFromWorldObject(*object) : nullptr;
        CObjectComponent_WorldEntryPoint* point = nullptr;
        // A missing index, one past the table or one in a gap leaves the point null, and the
        // object is then placed relative to a default C3DVector.
        if (i < EntryIndices.size() && EntryIndices[i] < entryPoints.size())
            point = entryPoints[EntryIndices[i]];
        const C3DVector base = point ? point->GetEntryPosition() : C3DVector();
        // Passed on even when null, so a player is also told when there is no point for it.
        if (player)
            player->SetEntryPoint(point);
        const float height = object->GetBounds().Size.Z;
        // Carried objects are spread 100 apart along Y so that they do not land on each other, and
        // lifted by half their height plus 10. The third object (i = 2) with a height of 180 is
        // offset by (0, 200, 100).
        object->SetPosition(base + C3DVector(0.0f, 100.0f * static_cast<float>(i), 10.0f + 0.5f * height));
        world.AddObject(*object, false);
        object->SetPosition(object->GetPosition());
    }
}

// Takes persistent objects out of a dying world so that they outlive it, then restores them to its
// entry, from which PositionPersistantObjects can add them to the world's next copy.
void CGameComponent_WorldManager::OnWorldDestroy(CWorld& world)
{
    CWorldEntry* entry = GetWorldEntry(world);
    if (!entry)
        return;
    // A copy, because RemoveObject leads to changes in the entry's own list during the loop.
    const std::vector<CSmartPointer<CWorldObjectBase> > objects = entry->GetPersistantObjects();
    for (const CSmartPointer<CWorldObjectBase>& object : objects)
        if (object && object->GetOwner() == &world)
            world.RemoveObject(*object, true, false);
    // Removing them dropped them from the entry (and may have moved the list): look it up again.
    if ((entry = GetWorldEntry(world)) != nullptr)
        for (const CSmartPointer<CWorldObjectBase>& object : objects)
            if (object)
                entry->AddPersistantObject(*object);
}

// The first object registered under a tag keeps it; later ones with the same tag, and objects
// without the persistent component, are ignored.
void CGameComponent_WorldManager::AddPersistantObject(CWorldObjectBase& object)
{
    auto* persistant = dynamic_cast<CObjectComponent_Persistant*>(object.GetObjectComponent(Class_CObjectComponent_Persistant));
    if (persistant && !TaggedObjects.count(persistant->GetTag()))
        TaggedObjects[persistant->GetTag()] = &object;
}

void CGameComponent_WorldManager::RemovePersistantObject(CWorldObjectBase& object)
{
    // Searches by object rather than by tag, so the entry is found even if the component's tag has
    // changed or the component is gone.
    for (auto it = TaggedObjects.begin(); it != TaggedObjects.end();)
    {
        if (it->second.Get() == &object)
            it = TaggedObjects.erase(it);
        else
            ++it;
    }
}

bool CGameComponent_WorldManager::GetPersistantObjectFromTag(const CString& tag, CWorldObjectBase** out) const
{
    auto found = TaggedObjects.find(tag);
    if (found == TaggedObjects.end())
        return false;
    // The caller may pass null just to test the tag. When the tag is unknown, the caller's pointer
    // is left untouched.
    if (out)
        *out = found->second.Get();
    return true;
}

bool CGameComponent_WorldManager::DoesPersistantObjectExist(const CString& tag) const
{
    return TaggedObjects.count(tag) != 0;
}

void CGameComponent_WorldManager::ReadFromXML(const CXmlElement& element)
{
    CGameComponent::ReadFromXML(element);
    // The current value is the default, so a missing attribute changes nothing.
    SaveWorldStates = element.getBoolAttribute("save_world_states", SaveWorldStates);
}

void CGameComponent_WorldManager::WriteToXML(CXmlElement& element, bool full) const
{
    CGameComponent::WriteToXML(element, full);
    element.setAttribute(CString("save_world_states"), SaveWorldStates);
}

void CGameComponent_WorldManager::RegisterScriptFunctions(void*, CScript* script) const
{
    if (script)
        script->Register(WorldManagerLuaFuncs);
}

void CGameComponent_WorldManager::RegisterScriptGlobals(void*, CScript*) const
{
}
