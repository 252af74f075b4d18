/*
 * Sets up a new framework before each test and deletes it afterwards, along with the loaded
 * resources. Tests build worlds with the static helpers, pass them to the framework through
 * Activate and advance time with Step; both return the text printed meanwhile, so logging can be
 * checked as well as state. StartGameIn replaces the framework with one started from files in the
 * temporary folder, so a manager or world pointer taken before that call must not be used after
 * it. The listener can be used beside this to check the order of player events.
 */
#pragma once
// A framework with its built-in player and world managers, worlds built in code and activated through the framework,
// and a listener that records player events.

#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_WorldManager.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/components/ObjectComponent_WorldEntryPoint.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/game/GameFramework.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Puts the different callbacks into one list, so a test can compare their order as well as their
// content, for example "registered P" followed by "added P".
class CRecordingPlayerListener : public CPlayerEventListener
{
public:
    CRecordingPlayerListener() : CPlayerEventListener(true) {}
    void OnPlayerRegistered(CPlayer& p) override { Events.push_back("registered " + Name(p)); }
    void OnPlayerUnregistered(CPlayer& p) override { Events.push_back("unregistered " + Name(p)); }
    void OnPlayerAddedToWorld(CPlayer& p) override { Events.push_back("added " + Name(p)); }
    void OnPlayerRemovedFromWorld(CPlayer& p) override { Events.push_back("removed " + Name(p)); }
    void OnPlayerModified(CPlayer& p) override { Events.push_back("modified " + Name(p)); }
    // The text is copied into a std::string, so a recorded event stays readable after its player
    // is gone.
    static std::string Name(CPlayer& p) { return p.GetDisplayName().c_str(); }
    std::vector<std::string> Events;
};

class PlayerWorldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The text printed during construction is captured and dropped, which keeps it out of the
        // test's output.
        CaptureStdoutOf([&] { Game = NewTestFramework(); });
        Players = CGameFramework::StaticGetPlayerManager();
        Worlds = CGameComponent_WorldManager::Find();
    }
    void TearDown() override
    {
        CaptureStdoutOf([&] {
            // The framework goes first, while the resources it may still refer to exist. The
            // resource manager is a static member that outlives it, so without the second step a
            // template loaded by one test would still be there in the next.
            delete Game;
            CResourceObject::ResourceManager.DeleteResources();
        });
    }

    // A world object at the position, added to the world without activation.
    static CWorldObject* Add(CWorld& world, const C3DVector& position = C3DVector())
    {
        // A generated name lets a test add many objects to one world without choosing names.
        auto* object = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
        object->SetPosition(position);
        world.AddObject(*object, false);
        return object;
    }
    static CObjectComponent_WorldEntryPoint* AddEntry(CWorld& world, unsigned int index, const C3DVector& position,
                                                      const C3DVector& relative = C3DVector())
    {
        CWorldObject* object = Add(world, position);
        auto* entry = new CObjectComponent_WorldEntryPoint(Class_CObjectComponent_WorldEntryPoint.GetUniqueObjectName());
        // Index and offset are set before the component is attached, so the attach already sees
        // the final values.
        entry->EntryIndex = index;
        entry->RelativeTranslation = relative;
        object->AddObjectComponent(*entry, true);
        return entry;
    }
    static CObjectComponent_PlayerInput* AddInput(CWorldObjectBase& object)
    {
        auto* input = new CObjectComponent_PlayerInput(Class_CObjectComponent_PlayerInput.GetUniqueObjectName());
        object.AddObjectComponent(*input, true);
        return input;
    }
    // A template of a world object whose physics box measures the size, centred on it.
    CResourceObject_ObjectTemplate* NewTemplate(const C3DVector& size)
    {
        char text[512];
        // The box is given by its lowest corner and its size: a size of (2, 4, 6) writes position
        // (-1, -2, -3) and so spans -1 to 1 in x.
        snprintf(text, sizeof(text),
                 "<object class='CWorldObject'><object class='CObjectComponent_Physics'><Primitives><Box>"
                 "<Position x='%g' y='%g' z='%g'/><Size x='%g' y='%g' z='%g'/></Box></Primitives></object></object>",
                 -0.5 * size.X, -0.5 * size.Y, -0.5 * size.Z, size.X, size.Y, size.Z);
        char name[96];
        // The size is part of the path, so different sizes become different resources: (1, 2, 3)
        // gives resources/player_1_2_3.obx. %g keeps six significant digits, so sizes that differ
        // beyond that share a path.
        snprintf(name, sizeof(name), "resources/player_%g_%g_%g.obx", size.X, size.Y, size.Z);
        Folder.WriteFile(name, text);
        CResourceObject* found = nullptr;
        CaptureStdoutOf([&] {
            found = CResourceObject::ResourceManager.GetResource(CFile(name), Class_CResourceObject_ObjectTemplate, false);
        });
        // Null when the load failed or gave another type, so callers check the result before using
        // it.
        return dynamic_cast<CResourceObject_ObjectTemplate*>(found);
    }
    // A game started in that level, whose application script logs transition requests; no player is spawned.
    void StartGameIn(const char* initialLevel)
    {
        // A request shows up as a line such as "request a.gml 2" in the text captured around the
        // call that causes it.
        Folder.WriteFile("game/app.lua", "function OnWorldTransitionRequest(path, delay) "
                                         "print('request ' .. path .. ' ' .. delay) end\n");
        // The level name goes into a single-quoted attribute as it stands, so it must not contain
        // a quote or other XML markup.
        Folder.WriteFile("game/game.gml", std::string("<Game name='t' Script='game/app.lua' initialLevel='") +
                                              initialLevel + "'/>");
        CaptureStdoutOf([&] {
            // The framework made in SetUp is deleted before its successor is built, so the two
            // never exist side by side.
            delete Game;
            Game = NewTestFramework();
            Game->Init(CFile("game/game.gml"));
        });
        // The pointers from SetUp belonged to the deleted framework and have to be fetched again.
        Players = CGameFramework::StaticGetPlayerManager();
        Worlds = CGameComponent_WorldManager::Find();
        Players->PlayerAutoSpawn = false;
    }
    // Runs the component update alone, not the framework's whole Update, and returns what it
    // printed.
    std::string Step(float dt)
    {
        return CaptureStdoutOf([&] { Game->UpdateGameComponents(dt); });
    }
    // The current world's level file.
    CString Current() const { return Game->GetCurrentWorld()->GetFileSource().GetRelativePathName(false); }
    std::string Activate(CWorld* world)
    {
        return CaptureStdoutOf([&] { Game->ActivateWorld(world); });
    }

    // As a fixture member it is destroyed after TearDown, so the folder is still there while the
    // framework shuts down.
    CTempWorkingFolder Folder;
    // Owned by the fixture and deleted in TearDown or StartGameIn; the two manager pointers below
    // are borrowed from it.
    CGameFramework* Game = nullptr;
    CGameComponent_PlayerManager* Players = nullptr;
    CGameComponent_WorldManager* Worlds = nullptr;
};
