/*
 * Runs a checkpoint race over the life of a level: it reads the driver and screen templates from
 * XML, places players and AI cars on the grid, fences the terrain and ranks the racers until they
 * finish. PreWorldActivate spawns the grid and makes the screens, OnBeginPlay then builds the
 * standings and the checkpoint order, and StartRace begins the run. Each gate a racer passes turns
 * its laps and next checkpoint into one sortable key, from which the standings and the result rows
 * in the game properties follow. Racers, checkpoints and settings belong to the world and are held
 * weakly, so lookups must expect null.
 */
#include "Components/GameComponent_CheckPointRace.h"

#include "Components/ObjectComponent_CheckpointRaceCheckpoint.h"
#include "Components/ObjectComponent_CheckpointRacer.h"
#include "Components/ObjectComponent_WheeledVehicleInput.h"
#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "Platform/Platform_Blackberry/Platform.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/opengles/ClientRenderer.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_Terrain.h"
#include "framework/components/ObjectComponent_WorldEntryPoint.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/network/GameComponent_Network.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsElementBase.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

IMPLEMENT_OBJECT_CLASS(CGameComponent_CheckPointRace, &Class_CGameComponent)

namespace
{
// The tag the UI manager shows the command screen (Escape) under.
const CString CommandScreenTag("commandscreen");
CGameComponent_CheckPointRace* FindRace()
{
    return CGameFramework::StaticGetGameComponent<CGameComponent_CheckPointRace>(Class_CGameComponent_CheckPointRace);
}

CPropertyTree* GameProperties()
{
    // Null when no game exists; callers test for it and leave their settings alone.
    return CGameFramework::Game ? &CGameFramework::Game->GetGameProperties() : nullptr;
}

// The element names of the race screens, in ERaceScreen order.
const char* const ScreenElements[CGameComponent_CheckPointRace::NumRaceScreens] = {
    "CheckpointUIScreen",  "LapCompletedUIScreen",   "RaceCompletedUIScreen",
    "StartRaceUIScreen",   "StartTimeTrialUIScreen", "PowerupUIScreen"};

// The lookup by class record returns a base pointer, and the dynamic_cast confirms the C++ type,
// so an absent component and one of another type both give null.
template <class T> T* ComponentOf(const CWorldObjectBase& object, const CClass& objectClass)
{
    return dynamic_cast<T*>(object.GetObjectComponent(objectClass));
}

CObjectComponent_CheckpointRacer* RacerOf(const CWorldObjectBase& object)
{
    return ComponentOf<CObjectComponent_CheckpointRacer>(object, Class_CObjectComponent_CheckpointRacer);
}

CObjectComponent_AIBrain* BrainOf(const CWorldObjectBase& object)
{
    return ComponentOf<CObjectComponent_AIBrain>(object, Class_CObjectComponent_AIBrain);
}

// A car a local player drives gets the vehicle input, unless it has one.
void EnsureVehicleInput(CWorldObjectBase& object)
{
    if (!object.GetObjectComponent(Class_CObjectComponent_WheeledVehicleInput))
        object.AddObjectComponent(*new CObjectComponent_WheeledVehicleInput(), true);
}

// Creates the bool with the value unless the tree has it.
void EnsureBool(CPropertyTree& properties, const char* path, bool value)
{
    // A property that exists keeps its value, so a player's stored choice outlives these defaults.
    if (!properties.GetProperty(CString(path), PropertyType_Bool))
        properties.SetProperty(CString(path), CProperty_Bool(value));
}

void EnsureInt(CPropertyTree& properties, const char* path, int value)
{
    if (!properties.GetProperty(CString(path), PropertyType_Int))
        properties.SetProperty(CString(path), CProperty_Int(value));
}

// The template a "resource" attribute names; null for a missing or empty path and for one that does not load.
CResourceObject_ObjectTemplate* TemplateOf(const CXmlElement& element)
{
    return CResourceObject_ObjectTemplate::LoadFromPath(element.getStringAttribute("resource", CString::EmptyString));
}
} // namespace

// [SECTION] Race-event listeners

CCheckpointRace_EventListener::CCheckpointRace_EventListener()
{
    // A listener made while the game has no race stays unregistered, and its RegisteredWith stays
    // null; it must be registered by hand later.
    if (CGameComponent_CheckPointRace* race = FindRace())
        race->RegisterRaceEventListener(*this);
}

CCheckpointRace_EventListener::~CCheckpointRace_EventListener()
{
    // The race it registered with, not whichever race the game has now: no race keeps a pointer to a dead listener.
    if (CGameComponent_CheckPointRace* race = RegisteredWith.Get())
        race->UnregisterRaceEventListener(*this);
}

// [SECTION] CGameComponent_CheckPointRace

CGameComponent_CheckPointRace::CGameComponent_CheckPointRace(const CIndexedString& name)
    : CGameComponent(name), CPlayerEventListener(true)
{
    // Fills in the control and multiplayer settings that are still missing. Without a game there
    // is no tree to fill, and the component is built all the same.
    CPropertyTree* properties = GameProperties();
    if (!properties)
        return;
    if (!properties->GetProperty(CString("settings.controls.steeringsensitivity"), PropertyType_Float))
        properties->SetProperty(CString("settings.controls.steeringsensitivity"), CProperty_Float(1.8f));
    EnsureInt(*properties, "settings.controls.controlmode", 1);
    EnsureBool(*properties, "settings.controls.usetiltcontrols", true);
    if (!properties->GetProperty(CString("settings.controls.autogas"), PropertyType_Bool))
    {
        // The manufacturer is compared in lower case, so its spelling on the device does not
        // matter. The test only picks the first value; once the property exists, it is not looked
        // at again.
        const bool motorola = CPlatform::GetDeviceManufacturer().to_lower() == CString("motorola");
        if (motorola)
            CLogOutput::Printf("Motorola device - defaulting to autogas\n");
        properties->SetProperty(CString("settings.controls.autogas"), CProperty_Bool(motorola));
    }
    // An empty name counts as missing here, unlike the other settings, whose mere presence is
    // enough.
    const CProperty* server = properties->GetProperty(CString("settings.multiplayer.servername"), PropertyType_String);
    if (!server || server->ToString().empty())
        properties->SetProperty(CString("settings.multiplayer.servername"), CProperty_String(CString("RaceServer")));
}

// Undoes what this component left with longer-lived objects: the pause it asked for, its entry
// with the UI manager, and the back pointers in its listeners. The list holds plain pointers, so a
// listener that outlives the race must not try to leave it afterwards.
CGameComponent_CheckPointRace::~CGameComponent_CheckPointRace()
{
    ReleaseCommandPause();
    if (CUIManager* ui = ListeningToUI ? CGameFramework::StaticGetUIManager() : nullptr)
        ui->UnregisterUIEventListener(*this);
    for (CCheckpointRace_EventListener* listener : Listeners)
        listener->RegisteredWith = nullptr;
}

// Each child element is matched first against the screen names and then against the racer list;
// others are passed over. Reading a second racer list replaces the first instead of adding to it.
void CGameComponent_CheckPointRace::ReadFromXML(const CXmlElement& element)
{
    CGameComponent::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        bool screen = false;
        for (int i = 0; i < NumRaceScreens && !screen; ++i)
        {
            if (child->hasTagName(ScreenElements[i]))
            {
                ScreenTemplates[i] = TemplateOf(*child);
                screen = true;
            }
        }
        if (screen || !child->hasTagName("AIRacers"))
            continue;
        // Both lists are emptied together and grow together below, because an index found in one
        // is used in the other.
        AIRacerTemplates.clear();
        AIDriverNames.clear();
        for (const CXmlElement* racer = child->getFirstChild(); racer; racer = racer->getNextElement())
        {
            if (racer->isTextElement() || !(racer->hasTagName("Racer") || racer->hasTagName("AIRacer")))
                continue;
            // A template that does not load keeps its place, so names and templates stay paired.
            AIRacerTemplates.emplace_back(TemplateOf(*racer));
            AIDriverNames.push_back(racer->getStringAttribute("name", CString("AIDriver")));
        }
    }
}

// Writes the racer list in the form ReadFromXML takes back, one Racer element per template with
// its path and driver name.
void CGameComponent_CheckPointRace::WriteToXML(CXmlElement& element, bool full) const
{
    CGameComponent::WriteToXML(element, full);
    auto* racers = new CXmlElement(CString("AIRacers"));
    for (size_t i = 0; i < AIRacerTemplates.size(); ++i)
    {
        auto* racer = new CXmlElement(CString("Racer"));
        const CResourceObject_ObjectTemplate* objectTemplate = AIRacerTemplates[i].Get();
        // A slot whose template did not load is still written, with the path of the non-existent
        // file, so the later drivers keep their places in the list.
        racer->setAttribute(CString("resource"), (objectTemplate ? objectTemplate->GetFileSource() : CFile::NonExistant)
                                                     .GetRelativePathName(false));
        racer->setAttribute(CString("name"), i < AIDriverNames.size() ? AIDriverNames[i] : CString::EmptyString);
        racers->addChildElement(racer);
    }
    element.addChildElement(racers);
}

// Prepares a world before it is played. The order matters: the mode and the settings decide the
// number of cars, and SpawnGrid needs that number because a slot's entry point is counted from it.
void CGameComponent_CheckPointRace::PreWorldActivate(CWorld& world)
{
    CGameComponent::PreWorldActivate(world);
    CreateWorldPhysicsBorder(world);
    CPropertyTree* properties = GameProperties();
    if (properties)
    {
        // The mode's name is put in lower case before the lookup, so the property may be written
        // in mixed case.
        const CProperty_String* mode = properties->GetProperty<CProperty_String>(CString("game.race.mode"), true);
        RaceMode = CEnumClass_ERaceMode::GetEnumFromString(mode ? mode->GetValue().to_lower() : CString::EmptyString);
    }

    // A race made from the level's own description comes after the level's objects were read, so its settings had
    // no race to register with yet: the last the world holds then stands, as the last registered would.
    const CObjectComponent_CheckpointRaceSettings* registered = RaceSettings.Get();
    const CWorldObjectBase* registeredOwner = registered ? registered->GetOwner() : nullptr;
    // Settings whose owner is gone or stands in another world are left from an earlier level and
    // do not count for this one.
    if (!registeredOwner || registeredOwner->GetWorld() != &world)
    {
        std::vector<CObjectComponent_CheckpointRaceSettings*> found;
        for (const CSmartPointer<CWorldObjectBase>& object : world.GetObjects())
            if (object)
                object->GetComponentsOfType(found);
        if (!found.empty())
            RaceSettings = found.back();
    }
    // Holds the settings for the rest of the method, since spawning cars and closing screens run
    // other objects' code.
    const CSmartPointer<CObjectComponent_CheckpointRaceSettings> settings(RaceSettings.Get());
    // Counts from a level file: below zero they mean no racers.
    int racers = settings ? std::max(settings->TotalRacers, 0) : 4;
    // A multiplayer grid must have room for every real player allowed: 4 racers with 6 real
    // players gives 6 slots. Time trial and elimination cut the grid to 1, whatever the level asks
    // for.
    const int humans = settings ? std::max(settings->MaxRealPlayers, 0) : 1;
    if (RaceMode == ERaceMode_Multi)
        racers = std::max(racers, humans);
    else if (RaceMode == ERaceMode_TimeTrial || RaceMode == ERaceMode_Elimination)
        racers = 1;
    const unsigned int count = static_cast<unsigned int>(racers);

    // A network client does not fill the grid itself; its cars come from the host.
    if (settings && !CObjectComponentBase::IsNetworkClient())
        SpawnGrid(world, count);

    // New screens for the new world; the old ones are told they closed unless they already did.
    for (int i = RaceScreen_Checkpoint; i <= RaceScreen_StartTimeTrial; ++i)
    {
        // The slot is emptied before the old screen is told, so a handler that asks for the race
        // screen gets null and not the one closing. The local pointer keeps the screen alive
        // during the call.
        const CSmartPointer<CUIScreen> old = ScreenInstances[i];
        ScreenInstances[i] = nullptr;
        if (old && old->GetTransitionState() != EWidgetTransitionState_Closed)
            old->OnClosed();
    }
    for (int i = 0; i < NumRaceScreens; ++i)
    {
        if (!ScreenTemplates[i])
            continue;
        CSmartPointer<CObjectBase> made(ScreenTemplates[i]->CreateObjectInstance(nullptr));
        // A template that makes something other than a screen leaves the slot null, and the object
        // made goes away with its pointer.
        ScreenInstances[i] = dynamic_cast<CUIScreen*>(made.Get());
    }
}

// Maps a grid slot to an entry point index in reverse. With a count of 4, slot 0 gets entry 3 and
// slot 3 gets entry 0, so players, who take the first slots, stand at the highest indices and the
// AI cars at the lower ones.
int CGameComponent_CheckPointRace::GridEntryIndex(unsigned int slot, unsigned int count) const
{
    if (slot < count)
        return static_cast<int>(count - 1 - slot);
    // Beyond the grid: the entry point of the lowest index.
    const CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    // Asking for the largest possible index is how the lowest entry point is obtained here. Its
    // index is capped at INT_MAX to fit the int returned, and a level without entry points gives
    // 0.
    const CObjectComponent_WorldEntryPoint* lowest =
        players ? players->GetDefaultEntryPoint(std::numeric_limits<unsigned int>::max()) : nullptr;
    return lowest ? static_cast<int>(std::min<unsigned int>(lowest->EntryIndex, INT_MAX)) : 0;
}

// Gives each player a car and an entry point, then fills the remaining slots with AI cars. With a
// count of 4 and one player, the player takes slot 0 and the AI cars slots 1 to 3. Each car is
// also published as game.race.racer followed by its slot number.
void CGameComponent_CheckPointRace::SpawnGrid(CWorld& world, unsigned int count)
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CPropertyTree* properties = GameProperties();
    if (!players || !properties)
        return;

    // Taken once, because the AI slots and the settings' driver names are both counted from it.
    const unsigned int humans = players->GetNumPlayers();
    for (unsigned int i = 0; i < players->GetNumPlayers(); ++i)
    {
        const CSmartPointer<CPlayer> player(players->GetPlayer(i));
        if (!player)
            continue;
        const int entry = GridEntryIndex(i, count);
        // A player who already has a car keeps it. After a spawn the object is read again from the
        // player, since SpawnPlayerObject returns nothing.
        if (!player->GetWorldObject())
            SpawnPlayerObject(i, entry);
        const CSmartPointer<CWorldObjectBase> object(player->GetWorldObject());
        if (!object)
        {
            CLogOutput::Printf(
                "WARNING: CGameComponent_CheckPointRace couldn't spawn default player object for racer\n");
        }
        else
        {
            properties->SetProperty(CString("game.race.racer") + CString::Printf("%u", i),
                                    CProperty_ObjectReference(object.Get()));
            // The brain in a remote player's car is paused until FollowRemoteAutopilots hands it
            // over. A local player's brain keeps running but gives up the controls to the vehicle
            // input.
            if (!player->IsLocal())
            {
                if (CObjectComponent_AIBrain* brain = BrainOf(*object))
                    brain->RequestPause(this);
            }
            else
            {
                EnsureVehicleInput(*object);
                if (CObjectComponent_AIBrain* brain = BrainOf(*object))
                    brain->ControlsMovement = false;
            }
            if (CObjectComponent_CheckpointRacer* racer = RacerOf(*object))
                racer->SetRacerName(player->GetDisplayName());
        }
        if (!player->GetEntryPoint())
            player->SetEntryPoint(players->GetDefaultEntryPoint(static_cast<unsigned int>(entry)));
    }

    // AI racers fill the slots after the players', each template at most once.
    const size_t templates = AIRacerTemplates.size();
    // One flag per template, and a count of the flags set. The outer loop runs only while the
    // count is below the number of templates, so the random draw below can always find a free one
    // and ends.
    std::vector<bool> taken(templates, false);
    size_t takenCount = 0;
    // Copied, so the names stay valid if spawning a car changes the settings.
    const std::vector<CString> named = RaceSettings ? RaceSettings->AIRacer : std::vector<CString>();
    for (unsigned int k = humans; k < count && takenCount < templates; ++k)
    {
        // The settings name AI drivers from the first AI slot on: with 2 players, slot 2 takes
        // name 0 and slot 3 takes name 1.
        const unsigned int j = k - humans;
        const CSmartPointer<CObjectComponent_WorldEntryPoint> entry(
            players->GetDefaultEntryPoint(static_cast<unsigned int>(GridEntryIndex(k, count))));
        // A level without entry points has room for no car at all.
        if (!entry)
            break;
        int index = j < named.size() ? GetRacerTemplateIndex(named[j]) : -1;
        // A slot without a name, or with one no driver bears, draws at random among the templates
        // not yet used.
        if (index < 0)
        {
            do
                index = static_cast<int>(static_cast<unsigned int>(std::rand()) % templates);
            while (taken[static_cast<size_t>(index)]);
        }
        // Only a template's first use raises the count, which keeps it equal to the number of
        // flags set.
        if (!taken[static_cast<size_t>(index)])
        {
            taken[static_cast<size_t>(index)] = true;
            ++takenCount;
        }
        const CResourceObject_ObjectTemplate* objectTemplate = AIRacerTemplates[static_cast<size_t>(index)].Get();
        // A template that did not load leaves its slot on the grid empty and still counts as used,
        // so it is not drawn again.
        if (!objectTemplate)
            continue;
        const CSmartPointer<CWorldObjectBase> car(CWorldObjectBase::CreateWorldObjectFromTemplate(objectTemplate));
        if (!car)
            continue;
        car->SetTransient(true);
        properties->SetProperty(CString("game.race.racer") + CString::Printf("%u", k),
                                CProperty_ObjectReference(car.Get()));

        const CWorldObjectBase* entryOwner = entry->GetOwner();
        const CQuaternion ownerRotation = entryOwner ? entryOwner->GetRotation() : CQuaternion();
        // The car faces the way the entry point is offset from its owner, turned with the owner
        // into world space.
        C3DVector direction = ownerRotation.RotateVector(entry->RelativeTranslation);
        // An offset too short (or not a number, from a level file) to give a heading: the entry owner's X axis.
        if (!(direction.GetMagnitudeSquared() >= 1e-4f) || !std::isfinite(direction.GetMagnitudeSquared()))
            direction = ownerRotation.RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
        // The guard above ensures a length of at least 0.01, the root of 1e-4, so the division is
        // sound. Its comparison is negated because a comparison with a NaN is false, which makes
        // the negated one true.
        direction = direction / direction.GetMagnitude();
        // Lifted by half its own height and 10 more, so it starts clear of the ground: a car 40
        // high is placed 30 above the entry point.
        car->SetPosition(entry->GetEntryPosition() + C3DVector(0.0f, 0.0f, 0.5f * car->GetBounds().Size.Z + 10.0f));
        car->SetRotation(CQuaternion(direction.ToEuler()));
        world.AddObject(*car, false);
        car->SetPosition(car->GetPosition());
        if (CObjectComponent_CheckpointRacer* racer = RacerOf(*car))
            racer->SetRacerName(static_cast<size_t>(index) < AIDriverNames.size()
                                    ? AIDriverNames[static_cast<size_t>(index)]
                                    : CString::EmptyString);
    }
}

// Brings everything to the starting line. The graphics choice comes before the spawner test that
// reads it, and the standings and checkpoint order are ready before an automatic start.
void CGameComponent_CheckPointRace::OnBeginPlay()
{
    CGameComponent::OnBeginPlay();
    // The flag keeps the component from registering again when play begins in a later world; the
    // destructor uses it to know whether to unregister.
    if (CUIManager* ui = ListeningToUI ? nullptr : CGameFramework::StaticGetUIManager())
    {
        ui->RegisterUIEventListener(*this);
        ListeningToUI = true;
    }
    CPropertyTree* properties = GameProperties();
    if (properties)
        ChooseGraphicsQuality(*properties);

    // Over a copy: what a network call or a new component does may change the racers.
    const std::vector<CWeakPointer<CObjectComponent_CheckpointRacer>> racers(Racers);
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    if (CObjectComponentBase::IsNetworkServer())
    {
        CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
        for (const CWeakPointer<CObjectComponent_CheckpointRacer>& racer : racers)
        {
            // Holds the car while it is sent. Cars that belong to players are skipped; only the
            // others are replicated from here.
            const CSmartPointer<CWorldObjectBase> owner(racer ? racer->GetOwner() : nullptr);
            if (!owner || !network || (players && players->GetPlayerFromWorldObject(*owner)))
                continue;
            // A car the clients have already (the game replicates new transient objects as they come) is not sent
            // again: a client would make a second car under the same handle.
            const unsigned int handle = static_cast<unsigned int>(owner->GetNetworkHandle());
            if (network->GetReplicatedObject(handle) != owner.Get())
                network->ReplicateWorldObject(*owner);
        }
    }
    else if (CObjectComponentBase::IsNetworkClient())
    {
        for (const CWeakPointer<CObjectComponent_CheckpointRacer>& racer : racers)
        {
            // A client pauses the brains of all player cars it knows, because the driving is
            // decided elsewhere, and gives the vehicle input to its own player's car alone.
            const CSmartPointer<CWorldObjectBase> owner(racer ? racer->GetOwner() : nullptr);
            const CPlayer* player = owner && players ? players->GetPlayerFromWorldObject(*owner) : nullptr;
            if (!player)
                continue;
            if (CObjectComponent_AIBrain* brain = BrainOf(*owner))
                brain->RequestPause(this);
            if (player->IsLocal())
                EnsureVehicleInput(*owner);
        }
    }

    // Clears the flag a previous race may have left, so the new countdown can begin.
    if (properties)
        properties->GetProperty<CProperty_Bool>(CString("game.race.countdownstarted"), true)->Set(false);

    // Standings are made from the racers registered so far. Each car is then held in place, so
    // nobody rolls off before the start.
    ResetStandings();
    for (const CWeakPointer<CObjectComponent_CheckpointRacer>& racer : Racers)
        if (racer)
            HoldVehicle(*racer);
    // Built now, when the level's checkpoints have registered. One registered after this has no
    // place in the order until the next build.
    BuildRaceOrder();

    const CProperty* quality =
        properties ? properties->GetProperty(CString("settings.graphics.quality"), PropertyType_Int) : nullptr;
    // Values above 1 mean low quality, and there the level's chopper spawner is taken out of the
    // world to save work. The property was asked for by type, which is what allows the cast.
    if (quality && static_cast<const CProperty_Int*>(quality)->GetValue() > 1)
    {
        const CProperty* spawner =
            properties->GetProperty(CString("game.currentworld.chopperspawner"), PropertyType_Object);
        auto* object = spawner ? dynamic_cast<CWorldObjectBase*>(
                                     static_cast<const CProperty_ObjectReference*>(spawner)->GetObject())
                               : nullptr;
        if (object && object->GetWorld())
        {
            // Keeps the object alive until its removal has finished, in case the world held the
            // last reference.
            const CSmartPointer<CWorldObjectBase> held(object);
            object->GetWorld()->RemoveObject(*object, true, false);
        }
    }

    const CObjectComponent_CheckpointRaceSettings* settings = RaceSettings.Get();
    // Comes last, because StartRace relies on the racers and the checkpoint order set up above.
    if (settings && settings->AutoStart)
        StartRace();
}

// Picks a quality from the hardware unless the player has set one by hand. A larger number means
// lower quality: 0 is the default, 1 medium and 2 low. It runs whenever play begins, so an
// automatic value is worked out afresh each time.
void CGameComponent_CheckPointRace::ChooseGraphicsQuality(CPropertyTree& properties)
{
    const CProperty_Bool* manual =
        properties.GetProperty<CProperty_Bool>(CString("settings.graphics.setmanually"), true);
    CProperty_Int* quality = properties.GetProperty<CProperty_Int>(CString("settings.graphics.quality"), true);
    if (!manual || !quality || manual->GetValue())
        return;
    const std::string gpu = CClientRenderer::GetGPURendererName().c_str();
    int chosen = 0;
    // The processor is tested first: a slow one gives 2 even with a graphics chip that would only
    // ask for 1.
    if (CPlatform::GetCPURating() < 2)
    {
        chosen = 2;
        CLogOutput::Printf("Detected low powered CPU - defaulting gfx quality to low\n");
    }
    else if (gpu.find("PowerVR") != std::string::npos && gpu.find("SGX 530") != std::string::npos)
    {
        chosen = 1;
        CLogOutput::Printf("Detected PowerVR SGX530 - defaulting gfx quality to medium\n");
    }
    else if (gpu.find("Adreno 200") != std::string::npos)
    {
        chosen = 1;
        CLogOutput::Printf("Detected adreno200 - defaulting gfx quality to medium\n");
    }
    quality->Set(chosen);
}

// A racer without an owner or without wheeled physics is left as it is.
void CGameComponent_CheckPointRace::HoldVehicle(CObjectComponent_CheckpointRacer& racer)
{
    const CWorldObjectBase* owner = racer.GetOwner();
    if (auto* vehicle = owner ? ComponentOf<CObjectComponent_WheeledVehiclePhysics>(
                                    *owner, Class_CObjectComponent_WheeledVehiclePhysics)
                              : nullptr)
        vehicle->EnableMovement(false);
}

// Publishes the path of the player manager's own template as the current vehicle.
// SpawnPlayerObject reads the same property, so this is the car players get unless something
// replaces the value.
void CGameComponent_CheckPointRace::PostGmlSerialize()
{
    CGameComponent::PostGmlSerialize();
    const CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    const CResourceObject_ObjectTemplate* objectTemplate = players ? players->GetPlayerObjectTemplate() : nullptr;
    if (CPropertyTree* properties = objectTemplate ? GameProperties() : nullptr)
        properties->SetProperty(CString("player.vehicles.current.templatename"),
                                CProperty_String(objectTemplate->GetFileSource().GetRelativePathName(false)));
}

// Lets go of what must not reach the next level: the pause, the screens still open and the
// checkpoint table.
void CGameComponent_CheckPointRace::OnWorldDestroy(CWorld& world)
{
    CGameComponent::OnWorldDestroy(world);
    ReleaseCommandPause();
    // The race's objects (its settings among them) may be gone already: its screens, and the touch screen its
    // player's racer fills, close all the same and vanish at once rather than fade over the next level. A screen's
    // listener may end this component's world: copies first.
    if (CUIManager* ui = CGameFramework::StaticGetUIManager())
    {
        // A screen with no tag is not being shown by the UI manager and needs no closing. The list
        // holds its screens, since a close handler may drop the race's own pointers.
        std::vector<CSmartPointer<CUIScreen>> open;
        for (const CSmartPointer<CUIScreen>& screen : ScreenInstances)
            if (screen && !ui->GetScreenTag(*screen).empty())
                open.emplace_back(screen);
        if (CUIScreen* touch = ui->GetScreen(CString(CObjectComponent_CheckpointRacer::TouchScreenTag)))
            open.emplace_back(touch);
        for (const CSmartPointer<CUIScreen>& screen : open)
        {
            // A screen already fading out is not closed a second time, but it is hidden like the
            // rest, which cuts its fade short.
            if (screen->GetTransitionState() != EWidgetTransitionState_Closed &&
                screen->GetTransitionState() != EWidgetTransitionState_TransitioningOut)
                ui->CloseScreen(*screen);
            screen->SetVisible(false);
        }
    }
    ClearCheckpoints();
}

void CGameComponent_CheckPointRace::OnUIScreenShown(CUIScreen* screen, const CString& tag)
{
    CGameFramework* game = CGameFramework::Game.Get();
    // Only a race played alone pauses: in multiplayer, or on a host or client, the others go on
    // playing. The HoldsPause test keeps it to one request, because ReleaseCommandPause gives back
    // just one.
    if (!screen || tag != CommandScreenTag || HoldsPause || !game || !RaceSettings || RaceMode == ERaceMode_Multi ||
        CObjectComponentBase::IsNetworkServer() || CObjectComponentBase::IsNetworkClient())
        return;
    PausedUnder = screen;
    game->RequestPause(this);
    HoldsPause = true;
    CLogOutput::Printf("race: paused under the command screen\n");
}

void CGameComponent_CheckPointRace::OnUIScreenClosed(CUIScreen* screen, const CString& /*tag*/)
{
    // Forgetting the screen makes FollowCommandScreen see none and resume, whatever transition
    // state the screen reports while closing. The closing of some other screen leaves the pause in
    // place.
    if (HoldsPause && screen == PausedUnder.Get())
        PausedUnder = nullptr;
    FollowCommandScreen();
}

void CGameComponent_CheckPointRace::Update(float dt)
{
    CGameComponent::Update(dt);
    FollowRemoteAutopilots();
    FollowCommandScreen();
}

// Ends the pause as soon as the command screen starts to fade out, without waiting for it to
// close. A screen destroyed without a closing event reads as null through the weak pointer and
// ends it too.
void CGameComponent_CheckPointRace::FollowCommandScreen()
{
    const CUIScreen* screen = PausedUnder.Get();
    if (!HoldsPause || (screen && screen->GetTransitionState() != EWidgetTransitionState_TransitioningOut &&
                        screen->GetTransitionState() != EWidgetTransitionState_Closed))
        return;
    ReleaseCommandPause();
    CLogOutput::Printf("race: resumed\n");
}

// May be called at any time: without a held pause it only forgets the screen. RequestPause and
// ReleasePause are given the same requester, so pauses asked for by others stay.
void CGameComponent_CheckPointRace::ReleaseCommandPause()
{
    PausedUnder = nullptr;
    if (!HoldsPause)
        return;
    // Dropped before the call, so a nested call would find nothing left to release.
    HoldsPause = false;
    if (CGameFramework* game = CGameFramework::Game.Get())
        game->ReleasePause(this);
}

// Spawns the car the properties name at the given entry point and falls back to the default
// object. An entry of -1 means the entry point with the player's own number.
void CGameComponent_CheckPointRace::SpawnPlayerObject(unsigned int player, int entry)
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CPropertyTree* properties = GameProperties();
    if (!players)
        return;
    const int at = entry == -1 ? static_cast<int>(std::min<unsigned int>(player, INT_MAX)) : entry;
    const CProperty* path =
        properties ? properties->GetProperty(CString("player.vehicles.current.templatename"), PropertyType_String)
                   : nullptr;
    // LoadFromPath may yield nothing; the player then still has no object and the fallback below
    // applies.
    if (path)
    {
        const CSmartPointer<CResourceObject_ObjectTemplate> objectTemplate(
            CResourceObject_ObjectTemplate::LoadFromPath(path->ToString()));
        if (objectTemplate)
            players->SpawnWorldObjectForPlayer(player, objectTemplate.Get(), at);
    }
    const CPlayer* spawned = players->GetPlayer(player);
    // Decided by what the player has now, so one test covers a missing path, a template that did
    // not load and a spawn that failed.
    if (spawned && !spawned->GetWorldObject())
        players->SpawnDefaultPlayerObject(player);
}

// Puts four box walls round each terrain so that cars cannot leave it. One border object per
// terrain carries them, and a world without terrain gets none.
void CGameComponent_CheckPointRace::CreateWorldPhysicsBorder(CWorld& world)
{
    std::vector<CWorldObjectBase*> terrains;
    if (!world.GetObjectsWithComponent<CObjectComponent_Terrain>(terrains))
        return;
    // Held: adding a border object changes the world's list.
    const std::vector<CSmartPointer<CWorldObjectBase>> held(terrains.begin(), terrains.end());
    CGameComponent* found = nullptr;
    CGameFramework* game = world.GetGame() ? world.GetGame() : CGameFramework::Game.Get();
    auto* system = game && game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem)
                       ? static_cast<CGameComponent_PhysicsSystem*>(found)
                       : nullptr;
    for (const CSmartPointer<CWorldObjectBase>& terrain : held)
    {
        if (!terrain)
            continue;
        const CSmartPointer<CWorldObjectBase> border(
            new CWorldObjectBase(Class_CWorldObjectBase.GetUniqueObjectName()));
        border->SetTransient(true);
        // The border object sits 100 above the terrain's centre. This only sets its origin: the
        // walls are converted to it below and end up at the terrain's edges.
        const C3DBox bounds = terrain->GetBounds();
        const C3DVector position(bounds.Centre.X, bounds.Centre.Y, bounds.Centre.Z + 100.0f);
        border->SetPosition(position);
        auto* physics = new CObjectComponent_Physics(Class_CObjectComponent_Physics.GetUniqueObjectName());
        border->AddObjectComponent(*physics, true);
        CPhysicsElementBase* element = physics->GetPhysicsElement();
        RQWarning(element != nullptr, "physics_element", "src/Components/ObjectComponent_CheckpointRace", 517,
                  "Assert!");
        // Without an element there is nothing to fence with: the object is dropped unused.
        if (!element)
            continue;
        const C3DVector& low = bounds.Min;
        const C3DVector& size = bounds.Size;
        // The height is measured from the terrain's lowest point, so WallHeight must exceed the
        // rise of the ground at the edges for a wall to stand above it.
        const float top = low.Z + WallHeight;
        // In order: the low X side, the high X side, the low Y side and the high Y side. Each runs
        // the full length of its edge, so the walls meet at the corners without a gap.
        const C3DBox walls[] = {
            C3DBox(C3DVector(low.X, low.Y, low.Z), C3DVector(low.X + WallThickness, low.Y + size.Y, top)),
            C3DBox(C3DVector(low.X + size.X - WallThickness, low.Y, low.Z),
                   C3DVector(low.X + size.X + WallThickness, low.Y + size.Y, top)),
            C3DBox(C3DVector(low.X, low.Y, low.Z), C3DVector(low.X + size.X, low.Y + WallThickness, top)),
            C3DBox(C3DVector(low.X, low.Y + size.Y - WallThickness, low.Z),
                   C3DVector(low.X + size.X, low.Y + size.Y, top)),
        };
        for (const C3DBox& wall : walls)
        {
            // Primitives are given relative to their object. With the object at X = 500, a wall
            // from X = 0 to 10 becomes -500 to -490.
            const C3DBox relative(wall.Min - position, wall.Max - position);
            if (CPhysicsPrimitiveBase* primitive = system ? system->CreateBoxPrimitive(relative) : nullptr)
                element->AddPrimitive(*primitive);
        }
        // Added once its walls are in place, so the object enters the world with its full shape.
        world.AddObject(*border, true);
    }
}

// [SECTION] Remote drivers

const char* const CGameComponent_CheckPointRace::AutopilotVariable = "autopilot";

// On the host, lets each remote player hand its car to the AI brain and take it back. The client
// announces its wish in a network variable, and RemoteDriven remembers which brains are driving,
// so work is done only when the two differ.
void CGameComponent_CheckPointRace::FollowRemoteAutopilots()
{
    if (!CObjectComponentBase::IsNetworkServer())
        return;
    const CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    const CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    if (!network || !players)
        return;
    // Built once, because this runs every frame.
    static const CIndexedString variable(CString(AutopilotVariable), CIndexedString::NoNumber);
    // Drops the brains destroyed since the last frame, so the list does not grow from race to
    // race.
    RemoteDriven.erase(std::remove_if(RemoteDriven.begin(), RemoteDriven.end(),
                                      [](const CWeakPointer<CObjectComponent_AIBrain>& held) { return !held; }),
                       RemoteDriven.end());
    for (unsigned int i = 0; i < players->GetNumPlayers(); ++i)
    {
        const CPlayer* player = players->GetPlayer(i);
        // Local players are left out: their brains are not paused by SpawnGrid, and no client
        // variable speaks for them.
        const CWorldObjectBase* object = player && !player->IsLocal() ? player->GetWorldObject() : nullptr;
        CObjectComponent_AIBrain* brain = object ? BrainOf(*object) : nullptr;
        if (!brain)
            continue;
        const bool wanted = network->GetNetworkClientBoolVariable(i, variable);
        auto driven = std::find_if(RemoteDriven.begin(), RemoteDriven.end(),
                                   [brain](const CWeakPointer<CObjectComponent_AIBrain>& held) {
                                       return held.Get() == brain;
                                   });
        const bool driving = driven != RemoteDriven.end();
        // Already as wanted, so neither the pause calls nor the log line repeat each frame.
        if (wanted == driving)
            continue;
        if (wanted)
        {
            // Releases the pause SpawnGrid asked for in this component's name, then gives the
            // brain the controls. Without the release the brain would have them but stand still.
            RemoteDriven.emplace_back(brain);
            brain->ReleasePause(this);
            brain->ControlsMovement = true;
        }
        else
        {
            // Forgetting the brain and pausing it go together; otherwise the next change of the
            // variable would be taken for no change.
            RemoteDriven.erase(driven);
            brain->RequestPause(this);
        }
        CLogOutput::Printf("race: player %u hands the car to its driver: %s\n", i, wanted ? "on" : "off");
    }
}

// [SECTION] Player events

void CGameComponent_CheckPointRace::OnPlayerAddedToWorld(CPlayer& player)
{
    // Does for a player who enters the world later what SpawnGrid and OnBeginPlay do for those
    // present at the start: brain paused on a client, vehicle input for a local player, and the
    // driver's name.
    const CSmartPointer<CWorldObjectBase> object(player.GetWorldObject());
    if (!object)
        return;
    if (CObjectComponentBase::IsNetworkClient())
        if (CObjectComponent_AIBrain* brain = BrainOf(*object))
            brain->RequestPause(this);
    if (player.IsLocal())
        EnsureVehicleInput(*object);
    if (CObjectComponent_CheckpointRacer* racer = RacerOf(*object))
        racer->SetRacerName(player.GetDisplayName());
}

// Carries a changed display name over to the racer. A player without a car is passed over.
void CGameComponent_CheckPointRace::OnPlayerModified(CPlayer& player)
{
    const CWorldObjectBase* object = player.GetWorldObject();
    if (CObjectComponent_CheckpointRacer* racer = object ? RacerOf(*object) : nullptr)
        racer->SetRacerName(player.GetDisplayName());
}

// Starts from fresh standings, in the order the racers registered, and tells each racer to go.
void CGameComponent_CheckPointRace::StartRace()
{
    ResetStandings();
    // Over a copy: a racer's start may add or remove racers.
    const std::vector<CWeakPointer<CObjectComponent_CheckpointRacer>> racers(Racers);
    for (const CWeakPointer<CObjectComponent_CheckpointRacer>& racer : racers)
        if (CObjectComponent_CheckpointRacer* started = racer.Get())
            started->OnStartRace();
    // Finishing places are counted by this list's length, so it must be empty for the first car
    // home to get place 0.
    FinishedRacers.clear();
}

// One standing per living racer, in registration order, each with the key a new standing starts
// with. Racers added later are not ranked until the next reset.
void CGameComponent_CheckPointRace::ResetStandings()
{
    Standings.clear();
    for (const CWeakPointer<CObjectComponent_CheckpointRacer>& racer : Racers)
    {
        if (!racer)
            continue;
        CRaceStanding standing;
        standing.Racer = racer.Get();
        Standings.push_back(standing);
    }
}

// Follows the chain of next checkpoints and records each one's place in it. For the chain 0, 2, 3,
// 1 the order is {0, 2, 3, 1}, and the index by id is {0, 3, 1, 2}: checkpoint 1 comes last, at 3.
void CGameComponent_CheckPointRace::BuildRaceOrder()
{
    // Counts the living checkpoints only, since the table may have gaps. The count bounds the walk
    // below.
    const unsigned int count = static_cast<unsigned int>(
        std::count_if(Checkpoints.begin(), Checkpoints.end(), [](const CWeakPointer<CWorldObjectBase>& entry) {
            return entry.Get() != nullptr;
        }));
    RaceOrder.clear();
    // From scratch: a checkpoint the previous chain reached but this one does not has no place in the order.
    RaceOrderIndex.assign(Checkpoints.size(), 0);
    if (Checkpoints.empty())
        return;
    // From the first checkpoint along the chain, as far as it names registered checkpoints.
    const CObjectComponent_CheckpointRaceSettings* settings = RaceSettings.Get();
    const int first = settings ? settings->FirstCheckpointID : 0;
    // Without a first checkpoint there is no chain, and all indices stay 0.
    if (first < 0 || !GetCheckPoint(static_cast<unsigned int>(first)))
        return;
    RaceOrder.push_back(first);
    // A closed ring stops after one round, because the length is limited. A chain that turns back
    // early repeats instead: 0, 1, 0, 1 with four checkpoints, which leaves 0 at index 2 and 1 at
    // index 3.
    while (RaceOrder.size() < count)
    {
        const CWorldObjectBase* object = GetCheckPoint(static_cast<unsigned int>(RaceOrder.back()));
        const auto* checkpoint = static_cast<const CObjectComponent_CheckpointRaceCheckpoint*>(
            object->GetObjectComponent(Class_CObjectComponent_CheckpointRaceCheckpoint));
        // An open chain ends here, at a checkpoint whose next one is not registered. The test also
        // keeps every id in RaceOrder inside the table, as the index writes below need.
        if (!checkpoint || !GetCheckPoint(checkpoint->NextCheckpointID))
            break;
        RaceOrder.push_back(static_cast<int>(checkpoint->NextCheckpointID));
    }
    // A checkpoint the chain reaches twice keeps its later index.
    for (size_t k = 0; k < RaceOrder.size(); ++k)
        RaceOrderIndex[static_cast<size_t>(RaceOrder[k])] = static_cast<int>(k);
}

// [SECTION] Checkpoint table

void CGameComponent_CheckPointRace::SetCheckpoint(unsigned int id, CWorldObjectBase* object)
{
    // The id is used directly as a table index, so the limit keeps a wild value in a level from
    // making a huge table.
    if (id > MaxCheckpointID)
    {
        CLogOutput::Printf("WARNING: CGameComponent_CheckPointRace: checkpoint id %u of '%s' is above %u; it is not "
                           "registered\n",
                           id, object ? object->GetName().GetString().c_str() : "", MaxCheckpointID);
        return;
    }
    // The table grows to fit: id 7 on an empty table makes 8 slots, with 0 to 6 empty. Registering
    // an id again replaces its object.
    if (Checkpoints.size() < id + 1)
        Checkpoints.resize(id + 1);
    Checkpoints[id] = object;
}

// Empties the slot but keeps the table's length, because OnCheckPointReached uses that length as
// the worth of a lap. Shrinking it in mid-race would make new keys incomparable with old ones.
void CGameComponent_CheckPointRace::RemoveCheckpoint(unsigned int id)
{
    if (id < Checkpoints.size())
        Checkpoints[id] = nullptr;
}

void CGameComponent_CheckPointRace::ClearCheckpoints()
{
    Checkpoints.clear();
}

// Null for an id outside the table, for an empty slot and for an object that has since been
// destroyed.
CWorldObjectBase* CGameComponent_CheckPointRace::GetCheckPoint(unsigned int id) const
{
    return id < Checkpoints.size() ? Checkpoints[id].Get() : nullptr;
}

// Null when the checkpoint is missing, when its object carries no checkpoint component, or when
// the one it names is not registered.
CWorldObjectBase* CGameComponent_CheckPointRace::GetNextCheckPoint(unsigned int id) const
{
    const CWorldObjectBase* object = GetCheckPoint(id);
    const auto* checkpoint =
        object ? static_cast<const CObjectComponent_CheckpointRaceCheckpoint*>(
                     object->GetObjectComponent(Class_CObjectComponent_CheckpointRaceCheckpoint))
               : nullptr;
    return checkpoint ? GetCheckPoint(checkpoint->NextCheckpointID) : nullptr;
}

// An id that is unknown or not on the chain gives 0, the same as the first checkpoint, so 0 alone
// does not prove a place in the order.
int CGameComponent_CheckPointRace::GetCheckPointOrderIndex(unsigned int id) const
{
    return id < RaceOrderIndex.size() ? RaceOrderIndex[id] : 0;
}

// [SECTION] Racers, settings, listeners

void CGameComponent_CheckPointRace::AddRacer(CObjectComponent_CheckpointRacer* racer)
{
    if (!racer)
        return;
    // A racer is listed once, however often it registers; a double entry would give it two
    // standings.
    for (const CWeakPointer<CObjectComponent_CheckpointRacer>& listed : Racers)
        if (listed.Get() == racer)
            return;
    Racers.emplace_back(racer);
    // A client's AI car comes from the host as its template alone: its driver is the one that template is paired
    // with, as on the host's grid.
    const CWorldObjectBase* owner = racer->GetOwner();
    const CResourceObject_ObjectTemplate* made = owner ? owner->GetTemplate() : nullptr;
    // Only a client fills in a name, and only for a racer that has none, so a name already set is
    // kept.
    if (!made || !racer->GetRacerName().empty() || !CObjectComponentBase::IsNetworkClient())
        return;
    for (size_t i = 0; i < AIRacerTemplates.size() && i < AIDriverNames.size(); ++i)
    {
        // Templates are compared by pointer, and the first match decides if two drivers share a
        // template.
        if (AIRacerTemplates[i].Get() == made)
        {
            racer->SetRacerName(AIDriverNames[i]);
            return;
        }
    }
}

// Takes the racer off the list only. A standing it already has stays until the next reset.
void CGameComponent_CheckPointRace::RemoveRacer(CObjectComponent_CheckpointRacer* racer)
{
    for (auto it = Racers.begin(); it != Racers.end(); ++it)
    {
        if (it->Get() == racer)
        {
            Racers.erase(it);
            return;
        }
    }
}

void CGameComponent_CheckPointRace::ClearRacers()
{
    Racers.clear();
}

// The last settings registered win over earlier ones.
void CGameComponent_CheckPointRace::SetRaceSettings(CObjectComponent_CheckpointRaceSettings* settings)
{
    RaceSettings = settings;
}

// Clears the pointer only if it still names these settings, so an old level's settings that go
// away late cannot remove the new level's.
void CGameComponent_CheckPointRace::RemoveRaceSettings(CObjectComponent_CheckpointRaceSettings* settings)
{
    if (RaceSettings.Get() == settings)
        RaceSettings = nullptr;
}

void CGameComponent_CheckPointRace::RegisterRaceEventListener(CCheckpointRace_EventListener& listener)
{
    if (std::find(Listeners.begin(), Listeners.end(), &listener) != Listeners.end())
        return;
    // A listener follows one race: leaving the one it was with keeps that race from holding it.
    if (CGameComponent_CheckPointRace* previous = listener.RegisteredWith.Get())
        previous->UnregisterRaceEventListener(listener);
    // The list and the listener's back pointer are set together. The listener's destructor depends
    // on that pointer to take itself out of the list, which holds it by plain address.
    Listeners.push_back(&listener);
    listener.RegisteredWith = this;
}

void CGameComponent_CheckPointRace::UnregisterRaceEventListener(CCheckpointRace_EventListener& listener)
{
    auto found = std::find(Listeners.begin(), Listeners.end(), &listener);
    if (found == Listeners.end())
        return;
    Listeners.erase(found);
    // Clears the back pointer only when it names this race. An unknown listener has already
    // returned above, so calling twice is harmless.
    if (listener.RegisteredWith.Get() == this)
        listener.RegisteredWith = nullptr;
}

// [SECTION] Standings and finish

void CGameComponent_CheckPointRace::OnCheckPointReached(CObjectComponent_CheckpointRacer* racer, unsigned int)
{
    // Before the standings exist there is nothing to rank, so gates reached that early are
    // ignored.
    if (Standings.empty() || !racer)
        return;
    // Laps weigh more than any order index, because an index is below the table's length. With 8
    // slots, 2 laps and a next checkpoint at index 3 the key is 2 * 8 + 3 = 19, while the last
    // index of the lap before gives 15.
    const int key = racer->GetLaps() * static_cast<int>(Checkpoints.size()) +
                    GetCheckPointOrderIndex(racer->GetNextCheckpointID());
    size_t place = 0;
    // Finds the first standing with a lower key; the list must run from high to low for this.
    // Equal keys are skipped, so a racer who got there first stays ahead.
    while (place < Standings.size() && Standings[place].Key >= key)
        ++place;
    const bool found = place < Standings.size();
    RQWarning(found, "new_pos>=0", "src/Components/GameComponent_CheckPointRace", __LINE__, "Assert!");
    // Without a lower key the racer's standing, wherever it is, takes the key and the whole list is sorted again.
    if (!found)
        place = 0;
    // Nobody before that place is touched. With keys 5, 4, 4, 3 and the third racer moving up to
    // 5, the place is 1; the new key is set at index 2 and the sort then carries it to index 1.
    for (size_t i = place; i < Standings.size(); ++i)
        if (Standings[i].Racer.Get() == racer)
            Standings[i].Key = key;
    // With a single standing from that place on, there is nothing to sort.
    if (place + 1 < Standings.size())
        SortStandings(place);
    PublishStandings(true);
}

// Sorts the standings from the given index on and leaves those before it alone, so they must
// already belong ahead. Only a strictly smaller neighbour is passed, so equal racers keep their
// order.
void CGameComponent_CheckPointRace::SortStandings(size_t from)
{
    // A stable insertion sort: a handful of racers, re-sorted at every gate, where std::stable_sort takes a buffer
    // from the heap.
    for (size_t i = from + 1; i < Standings.size(); ++i)
        for (size_t j = i; j > from && Standings[j] < Standings[j - 1]; --j)
            std::swap(Standings[j], Standings[j - 1]);
}

// Ranks the whole list by the keys already stored and tells the racers their places. The texts in
// the properties are not rewritten.
void CGameComponent_CheckPointRace::ComputeCurrentStandings()
{
    SortStandings(0);
    PublishStandings(false);
}

// Writes the rows first and notifies afterwards, so a racer that reacts to its new place finds the
// current texts.
void CGameComponent_CheckPointRace::PublishStandings(bool writeNames)
{
    if (writeNames)
    {
        if (CPropertyTree* properties = GameProperties())
        {
            for (size_t i = 0; i < Standings.size(); ++i)
            {
                // A racer that no longer exists is passed over, and its row keeps the text it had.
                if (const CObjectComponent_CheckpointRacer* racer = Standings[i].Racer.Get())
                {
                    PublishRowText(*properties, static_cast<unsigned int>(i), "name", racer->GetRacerName());
                    PublishResultRow(*properties, static_cast<unsigned int>(i), *racer);
                }
            }
        }
    }
    // By index with the length read again, each racer held while it is told.
    for (size_t i = 0; i < Standings.size(); ++i)
    {
        const CSmartPointer<CObjectComponent_CheckpointRacer> racer(Standings[i].Racer.Get());
        if (racer)
            racer->OnStandingsChanged(static_cast<unsigned int>(i));
    }
}

// Places count from 0. A null racer, or one without a standing, gets ~0u, the largest unsigned
// value, which callers must test before using it as an index.
unsigned int CGameComponent_CheckPointRace::GetRacerPosition(const CObjectComponent_CheckpointRacer* racer) const
{
    for (size_t i = 0; i < Standings.size(); ++i)
        if (racer && Standings[i].Racer.Get() == racer)
            return static_cast<unsigned int>(i);
    return ~0u;
}

CObjectComponent_CheckpointRacer* CGameComponent_CheckPointRace::GetRacerInPosition(unsigned int place) const
{
    return place < Standings.size() ? Standings[place].Racer.Get() : nullptr;
}

// Gives the straight distance on the ground plane, signed: positive when the racer is ahead of the
// best placed human, negative when behind. Who is ahead is decided by the keys, not by the
// distance, and equal keys give 0 however far apart the cars are.
float CGameComponent_CheckPointRace::GetDistanceAheadOfLeadingHumanPlayer(
    const CObjectComponent_CheckpointRacer* racer) const
{
    // A racer without a standing counts as having key 0, that is, as at the start.
    int myKey = 0;
    for (const CRaceStanding& standing : Standings)
    {
        if (racer && standing.Racer.Get() == racer)
        {
            myKey = standing.Key;
            break;
        }
    }
    const CRaceStanding* lead = nullptr;
    // The first racer with player input is the leading human, because the standings run from the
    // front.
    for (const CRaceStanding& standing : Standings)
    {
        const CObjectComponent_CheckpointRacer* candidate = standing.Racer.Get();
        if (candidate && candidate->HasPlayerInput())
        {
            lead = &standing;
            break;
        }
    }
    if (!lead)
        return 0.0f;
    // Raised to at least 0, so that a human who has reached no gate yet compares equal to a racer
    // counted as 0.
    const int leadKey = std::max(lead->Key, 0);
    if (myKey == leadKey)
        return 0.0f;
    const CWorldObjectBase* human = lead->Racer->GetOwner();
    const CWorldObjectBase* self = racer ? racer->GetOwner() : nullptr;
    if (!human || !self)
        return 0.0f;
    const C3DVector between = human->GetPosition() - self->GetPosition();
    const float distance = between.GetMagnitude2D();
    // Behind by key with 30 between the cars gives -30; ahead gives 30.
    return myKey < leadKey ? -distance : distance;
}

namespace
{
// Minutes, seconds and thousandths: "1:02.345".
CString RaceClock(float seconds)
{
    // Rounded to whole thousandths before it is split, so a carry reaches the minutes: 59.9996
    // becomes 60000 and reads 1:00.000, not 0:60.000. For 62.345 the parts are 62345 / 60000 = 1,
    // 62 % 60 = 2 and 345. Negative times read as zero.
    const int thousandths = static_cast<int>(std::lround(std::max(seconds, 0.0f) * 1000.0f));
    return CString::Printf("%d:%02d.%03d", thousandths / 60000, thousandths / 1000 % 60, thousandths % 1000);
}
} // namespace

// Sets one text of a result row, under a path such as game.race.standings.0.name.
void CGameComponent_CheckPointRace::PublishRowText(CPropertyTree& properties, unsigned int place, const char* leaf,
                                                   const CString& text)
{
    // The path and the text are written in place, each into the room its last one left: rows are published at every
    // gate.
    char path[64];
    // The room suffices for the leaves in use: 20 characters of prefix, up to 10 digits, a dot and
    // at most 7 letters. A longer leaf would be cut off by snprintf rather than run over.
    std::snprintf(path, sizeof(path), "game.race.standings.%u.%s", place, leaf);
    RowPathScratch = path;
    if (CProperty_String* property = properties.GetProperty<CProperty_String>(RowPathScratch, true))
        property->Set(text);
}

void CGameComponent_CheckPointRace::PublishResultRow(CPropertyTree& properties, unsigned int place,
                                                     const CObjectComponent_CheckpointRacer& racer)
{
    // The result screen's row for that place: the local player's name marked, the times once the racer is in.
    const bool finished = racer.GetFinishingPlace() >= 0;
    const CString& name = racer.GetRacerName();
    PublishRowText(properties, place, "place", GetPlaceName(place));
    if (racer.IsLocalPlayer())
    {
        // Built in a buffer of its own, because PublishRowText overwrites RowPathScratch before it
        // uses the text it was given.
        LabelScratch = "[cffd24aff]> ";
        LabelScratch += name;
        LabelScratch += "[c]";
        PublishRowText(properties, place, "label", LabelScratch);
    }
    else
        PublishRowText(properties, place, "label", name);
    // Kept as statics, so these fixed texts are not built again at each gate.
    static const CString racing("racing"), none("-");
    PublishRowText(properties, place, "time", finished ? RaceClock(racer.GetRaceTime()) : racing);
    // A best lap of 0 or less means that no lap has been completed, and a dash is shown.
    PublishRowText(properties, place, "bestlap",
                   racer.GetBestLapTime() > 0.0f ? RaceClock(racer.GetBestLapTime()) : none);
}

// Turns a place counted from 0 into an ordinal counted from 1: 0 gives 1st, 1 gives 2nd and 10
// gives 11th.
CString CGameComponent_CheckPointRace::GetPlaceName(unsigned int place)
{
    const unsigned int n = place + 1;
    const char* suffix = "th";
    // 11, 12 and 13 take th in spite of their last digit, in every hundred: 21 gives 21st, but 111
    // gives 111th.
    if (n % 100 < 11 || n % 100 > 13)
    {
        if (n % 10 == 1)
            suffix = "st";
        else if (n % 10 == 2)
            suffix = "nd";
        else if (n % 10 == 3)
            suffix = "rd";
    }
    return CString::Printf("%u%s", n, suffix);
}

// Gives the racer the next free place, records a local player's result for the level and tells the
// listeners. It does not check for a racer already listed, so it must be called once per racer and
// race.
int CGameComponent_CheckPointRace::OnRacerFinished(CObjectComponent_CheckpointRacer* racer)
{
    FinishedRacers.emplace_back(racer);
    // Counted from 0: the first to finish makes the list one long and gets place 0.
    const unsigned int place = static_cast<unsigned int>(FinishedRacers.size() - 1);

    const CWorldObjectBase* owner = racer ? racer->GetOwner() : nullptr;
    const CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    const CPlayer* player = owner && players ? players->GetPlayerFromWorldObject(*owner) : nullptr;
    CPropertyTree* properties = GameProperties();
    if (player && player->IsLocal() && properties)
    {
        const CWorld* world = CGameFramework::Game->GetCurrentWorld();
        const CString level = world ? world->GetFileSource().GetFileName() : CString::EmptyString;
        // Results are kept per level under the world's file name, so renaming a level's file
        // starts a new record.
        const CString prefix = CString("player.levels.") + level;
        const CProperty* best = properties->GetProperty(prefix + ".bestfinish", PropertyType_Int);
        // With no finish recorded yet, 9999 stands in, so any real place beats it. Lower is
        // better, and a tie leaves the record alone.
        const int bestPlace = best ? static_cast<const CProperty_Int*>(best)->GetValue() : 9999;
        const CString text = GetPlaceName(place);
        if (RaceMode == ERaceMode_Arcade && static_cast<int>(place) < bestPlace)
        {
            properties->SetProperty(prefix + ".bestfinishtext", CProperty_String(text));
            properties->SetProperty(prefix + ".bestfinish", CProperty_Int(static_cast<int>(place)));
        }
        // The last finish is written in each mode, while the best above changes in arcade races
        // only.
        properties->SetProperty(prefix + ".lastfinish", CProperty_Int(static_cast<int>(place)));
        properties->SetProperty(prefix + ".lastfinishtext", CProperty_String(text));
    }

    // Over a copy in registration order; a listener may unregister itself or others, or end the race, meanwhile.
    const CWeakPointer<CGameComponent_CheckPointRace> self(this);
    const std::vector<CCheckpointRace_EventListener*> listeners(Listeners);
    for (CCheckpointRace_EventListener* listener : listeners)
    {
        // A listener may destroy this component. The weak pointer reveals that before the next
        // pass touches Listeners, and the return below uses only a local.
        if (!self)
            break;
        // The copy may hold a listener destroyed by an earlier one in this loop. Its address is
        // therefore looked up in the live list before it is used.
        if (std::find(Listeners.begin(), Listeners.end(), listener) != Listeners.end())
            listener->OnRacerFinished(racer, place);
    }
    return static_cast<int>(place);
}

// [SECTION] Screens and AI drivers

CUIScreen* CGameComponent_CheckPointRace::GetRaceUIScreen() const
{
    // A time trial has a start screen of its own; the other modes share one.
    return GetRaceScreen(RaceMode == ERaceMode_TimeTrial ? RaceScreen_StartTimeTrial : RaceScreen_StartRace);
}

CUIScreen* CGameComponent_CheckPointRace::GetRaceScreen(ERaceScreen which) const
{
    // The range test covers enum values cast from elsewhere. A valid slot may still be null, when
    // the level gave no template or the screen could not be made.
    return which >= 0 && which < NumRaceScreens ? ScreenInstances[which].Get() : nullptr;
}

const CResourceObject_ObjectTemplate* CGameComponent_CheckPointRace::GetRaceScreenTemplate(ERaceScreen which) const
{
    return which >= 0 && which < NumRaceScreens ? ScreenTemplates[which].Get() : nullptr;
}

// The index serves for AIRacerTemplates as well, since the two lists are filled in pairs. The
// comparison is exact, the first of two equal names wins, and SpawnGrid answers -1 with a random
// choice.
int CGameComponent_CheckPointRace::GetRacerTemplateIndex(const CString& name) const
{
    for (size_t i = 0; i < AIDriverNames.size(); ++i)
        if (AIDriverNames[i] == name)
            return static_cast<int>(i);
    return -1;
}
