#pragma once
// A race in a level world: the race component among the game's components, checkpoint gates and cars built in code
// (each with a physics body, touched through it), race settings, the race screens and the local player.

#include "components/PhysicsBodySupport.h"

#include "Components/GameComponent_CheckPointRace.h"
#include "Components/ObjectComponent_CheckpointRaceCheckpoint.h"
#include "Components/ObjectComponent_CheckpointRaceSettings.h"
#include "Components/ObjectComponent_CheckpointRacer.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"

#include <initializer_list>
#include <string>
#include <vector>

class RaceTest : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        TheWorld->SetFileSource(CFile("levels/oval.xml"));
        Race = new CGameComponent_CheckPointRace(CIndexedString("Race", CIndexedString::NoNumber));
        Game->AddGameComponent(*Race, CGameComponent::eScopeGame);
    }

    enum ECar
    {
        AI,
        Human
    };

    // An object at the position with a physics body and the components, in the world.
    CWorldObject* Place(const char* name, const C3DVector& position, std::initializer_list<CObjectComponentBase*> parts)
    {
        CWorldObject* object = NewObject(name, false);
        object->SetPosition(position);
        object->AddObjectComponent(*new CObjectComponent_Physics(Named("physics")), true);
        for (CObjectComponentBase* part : parts)
            object->AddObjectComponent(*part, true);
        CaptureStdoutOf([&] { TheWorld->AddObject(*object, true); });
        return object;
    }
    CObjectComponent_CheckpointRaceCheckpoint* Gate(unsigned int id, unsigned int next,
                                                    const C3DVector& position = C3DVector())
    {
        auto* gate = new CObjectComponent_CheckpointRaceCheckpoint(Named("gate"));
        gate->CheckpointID = id;
        gate->NextCheckpointID = next;
        Place(("gate" + std::to_string(id)).c_str(), position, {gate});
        return gate;
    }
    // An AI car has a brain; a human one has player input (and no brain).
    CObjectComponent_CheckpointRacer* Car(const char* name, ECar kind = AI, const C3DVector& position = C3DVector())
    {
        auto* racer = new CObjectComponent_CheckpointRacer(Named("racer"));
        CObjectComponentBase* driver =
            kind == AI ? static_cast<CObjectComponentBase*>(new CObjectComponent_AIBrain(Named("brain")))
                       : new CObjectComponent_PlayerInput(Named("input"));
        Place(name, position, {driver, racer});
        racer->SetRacerName(name);
        return racer;
    }
    CObjectComponent_CheckpointRaceSettings* Settings(int first, int laps, bool autoStart = false)
    {
        auto* settings = new CObjectComponent_CheckpointRaceSettings(Named("settings"));
        settings->FirstCheckpointID = first;
        settings->NumLaps = laps;
        settings->AutoStart = autoStart;
        Place("settings", C3DVector(), {settings});
        return settings;
    }
    // The racer's object becomes the default player's, who is local and named as the racer (the race names a
    // player's racer after the player); the player manager tells the racers.
    void MakeLocal(CObjectComponent_CheckpointRacer& racer)
    {
        CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
        players->SetPlayerName(0, racer.GetRacerName());
        players->GetPlayer(0)->SetWorldObject(racer.GetOwner());
        players->NotifyPlayerAddedToWorld(*racer.GetOwner());
    }
    // Templates of the race screens, read by the race and made for the world about to activate in the mode.
    void MakeScreens(const char* mode = "arcade")
    {
        Properties().SetProperty(CString("game.race.mode"), CProperty_String(mode));
        std::string xml = "<GameComponent>";
        for (const char* screen : {"Checkpoint", "LapCompleted", "RaceCompleted", "StartRace", "StartTimeTrial"})
        {
            const std::string path = std::string("ui/") + CString(screen).to_lower().c_str() + ".obx";
            Folder.WriteFile(path, "<object class='CUIScreen'/>");
            xml += std::string("<") + screen + "UIScreen resource='" + path + "'/>";
        }
        CaptureStdoutOf([&] {
            Race->ReadFromXML(*Parse(xml + "</GameComponent>"));
            Race->PreWorldActivate(*TheWorld);
        });
    }
    // The file name of the template the screen was made from, as "CheckpointScreen".
    static std::string ScreenName(const CUIScreen* screen)
    {
        if (!screen || !screen->GetTemplate())
            return "none";
        const std::string name = screen->GetTemplate()->GetFileSource().GetFileName().c_str();
        for (const char* known : {"Checkpoint", "LapCompleted", "RaceCompleted", "StartRace", "StartTimeTrial"})
            if (CString(known).to_lower() == CString(name.c_str()))
                return std::string(known) + "Screen";
        return name;
    }
    // The gate's body meets the car's.
    static std::string Touch(CObjectComponent_CheckpointRaceCheckpoint& gate, CObjectComponent_CheckpointRacer& car)
    {
        return CaptureStdoutOf([&] {
            gate.GetOwner()->GetPhysicsComponent()->OnCollision(*car.GetOwner()->GetPhysicsComponent(), C3DVector());
        });
    }
    static CPropertyTree& Properties() { return CGameFramework::Game->GetGameProperties(); }
    static std::string Text(const char* path)
    {
        const CProperty* property = Properties().GetProperty(CString(path), PropertyType_String);
        return property ? property->ToString().c_str() : "<none>";
    }
    static int Int(const char* path, int missing = -12345)
    {
        const CProperty* property = Properties().GetProperty(CString(path), PropertyType_Int);
        return property ? static_cast<const CProperty_Int*>(property)->GetValue() : missing;
    }
    static CIndexedString Named(const char* name) { return CIndexedString(CString(name), CIndexedString::NoNumber); }

    CGameComponent_CheckPointRace* Race = nullptr;
};

// A race round three gates along X, 0 -> 1 -> 2 -> 0, driven by touching them.
class OvalRaceTest : public RaceTest
{
protected:
    void Oval(int laps, bool autoStart = true)
    {
        Settings(0, laps, autoStart);
        for (unsigned int id = 0; id < 3; ++id)
            Gates.push_back(Gate(id, (id + 1) % 3, C3DVector(100.0f * id, 0.0f, 0.0f)));
    }
    void Begin()
    {
        CaptureStdoutOf([&] { Race->OnBeginPlay(); });
    }
    // Touches the gates in turn from the one the racer heads for.
    void Drive(CObjectComponent_CheckpointRacer& car, int gates)
    {
        for (int i = 0; i < gates; ++i)
            Touch(*Gates[car.GetNextCheckpointID()], car);
    }

    std::vector<CObjectComponent_CheckpointRaceCheckpoint*> Gates;
};
