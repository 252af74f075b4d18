// The gauntlet game component: player 0's health for the UI, the power-up screens loaded before a world activates,
// replication of objects spawned while hosting, and the script functions it gives.

#include "components/ComponentWorldSupport.h"

#include "Components/GameComponent_GauntletGame.h"
#include "framework/UI/UIScreen.h"
#include "framework/camera/StandardCamera.h"
#include "framework/components/BasicScriptRegisterer.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/Script.h"
#include "framework/network/GameComponent_Network.h"

#include <cstdio>
#include <string>

namespace
{
class GauntletGameTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Gauntlet = new CGameComponent_GauntletGame(CIndexedString("Gauntlet", CIndexedString::NoNumber));
        // The component has to belong to the game: the script test calls nothing on it, yet
        // expects its functions in a new script.
        Game->AddGameComponent(*Gauntlet, CGameComponent::eScopeGame);
    }
    void TearDown() override
    {
        // The mode is kept by the network component and not by this fixture, so hosting is
        // switched off before the base takes the rest down. The network may be absent, hence the
        // check.
        if (CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem())
            network->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
        ComponentWorldTest::TearDown();
    }

    // Reads back the property that Update publishes. The answer for a missing property is -1 by
    // default, which keeps "never published" apart from a health of 0.
    static int Health(int missing = -1)
    {
        const CProperty* property =
            CGameFramework::Game->GetGameProperties().GetProperty(CString("game.player0.health"), PropertyType_Int);
        // The lookup asks for an int property, and the cast relies on that.
        return property ? static_cast<const CProperty_Int*>(property)->GetValue() : missing;
    }

    CGameComponent_GauntletGame* Gauntlet = nullptr;
};
} // namespace

TEST_F(GauntletGameTest, PublishesPlayerZerosHealthTruncated)
{
    Gauntlet->Update(0.1f);
    EXPECT_EQ(Health(), -1) << "no player object: untouched";

    CWorldObject* hero = NewObject("hero");
    CGameFramework::StaticGetPlayerManager()->GetPlayer(0)->SetWorldObject(hero);
    Gauntlet->Update(0.1f);
    // A player object without health publishes 0, while no player object at all leaves the
    // property alone.
    EXPECT_EQ(Health(), 0) << "without a health component";

    auto* health = Attach(*hero, new CObjectComponent_Health(CIndexedString("health", CIndexedString::NoNumber)));
    // The fraction is cut off and not rounded, so 37.8 gives 37, and a value below zero is shown
    // as 0.
    for (const auto& c : {std::make_pair("37.8", 37), std::make_pair("100", 100), std::make_pair("-5", 0)})
    {
        // Read, so that a value below zero is taken as it stands.
        CaptureStdoutOf([&] { health->ReadFromXML(*Parse(std::string("<c><Health initial='") + c.first + "'/></c>")); });
        // The property changes only with an update, so each new health value needs one before it
        // is read.
        Gauntlet->Update(0.1f);
        EXPECT_EQ(Health(), c.second) << c.first;
    }
}

TEST_F(GauntletGameTest, ReplicatesOnlySpawnedObjectsWhileHosting)
{
    CaptureStdoutOf([&] { Gauntlet->PreWorldActivate(*TheWorld); });
    // The same world is announced twice. The component must still listen to it just once, since
    // the single OnWorldDestroy at the end has to silence it completely.
    CaptureStdoutOf([&] { Gauntlet->PreWorldActivate(*TheWorld); });
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    ASSERT_NE(network, nullptr);

    auto add = [&](CWorldObjectBase* object, bool spawned) {
        // The transient flag marks an object as spawned and must be set before the object is
        // added, because the choice to replicate is made as it enters the world. A handle of -1
        // means it was not replicated.
        object->SetTransient(spawned);
        CaptureStdoutOf([&] { TheWorld->AddObject(*object, true); });
        return object->GetNetworkHandle();
    };
    EXPECT_EQ(add(NewObject("early", false), true), -1) << "not hosting";
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_Host);
    EXPECT_EQ(add(NewObject("loaded", false), false), -1) << "loaded with the level";
    CWorldObjectBase* camera = new CStandardCamera(CIndexedString("cam", CIndexedString::NoNumber));
    EXPECT_EQ(add(camera, true), -1) << "a camera";
    CWorldObject* hero = NewObject("hero", false);
    // The object is given to the player before it enters the world; the component can recognise it
    // as a player's only if the link is there by then.
    CGameFramework::StaticGetPlayerManager()->GetPlayer(0)->SetWorldObject(hero);
    EXPECT_EQ(add(hero, true), -1) << "a player's object";
    CWorldObject* crate = NewObject("crate", false);
    const int handle = add(crate, true);
    EXPECT_GE(handle, 0);
    // The handle works both ways: the object carries it, and the network finds the same object by
    // it.
    EXPECT_EQ(network->GetReplicatedObject(static_cast<unsigned int>(handle)), crate);

    // Once the world is gone the component hears nothing more of it.
    CaptureStdoutOf([&] { Gauntlet->OnWorldDestroy(*TheWorld); });
    // The mode is still hosting and the object counts as spawned, so the crate's conditions all
    // hold; only the end of the world explains the -1.
    EXPECT_EQ(add(NewObject("late", false), true), -1);
}

TEST_F(GauntletGameTest, LoadsTheScreensOfThePowerupTypesAndKeepsOnesThatNoLongerLoad)
{
    Folder.WriteFile("ui/powerups/nuke1.obx", "<object class='CUIScreen'/>");
    Folder.WriteFile("ui/powerups/tripleshot.obx", "<object class='CUIScreen'/>");
    // This file loads without trouble but holds a world object, so its type alone keeps it from
    // becoming a screen.
    Folder.WriteFile("ui/powerups/freeze.obx", "<object class='CWorldObject'/>");
    CaptureStdoutOf([&] { Gauntlet->PreWorldActivate(*TheWorld); });
    CUIScreen* nuke = Gauntlet->GetPowerupScreen(EGauntletGamePowerup_Nuke1);
    ASSERT_NE(nuke, nullptr);
    ASSERT_NE(Gauntlet->GetPowerupScreen(EGauntletGamePowerup_TripleShot), nullptr);
    EXPECT_EQ(Gauntlet->GetPowerupScreen(EGauntletGamePowerup_Freeze), nullptr) << "not a screen";
    EXPECT_EQ(Gauntlet->GetPowerupScreen(EGauntletGamePowerup_Gold1), nullptr);
    EXPECT_EQ(Gauntlet->GetPowerupScreen(static_cast<EGauntletGamePowerup>(14)), nullptr);

    // The next world: a template gone from the registry and the disk keeps its screen.
    CaptureStdoutOf([&] { CResourceObject::ResourceManager.DeleteResources(); });
    // With the loaded resources dropped, the next load has to go to the disk. Only this one file
    // is removed, so the triple shot screen can still be loaded again.
    std::remove((Folder.Path() + "/ui/powerups/nuke1.obx").c_str());
    CaptureStdoutOf([&] { Gauntlet->PreWorldActivate(*TheWorld); });
    // The pointer is compared with the earlier one: the old screen itself is kept, and a failed
    // load must not clear it.
    EXPECT_EQ(Gauntlet->GetPowerupScreen(EGauntletGamePowerup_Nuke1), nuke);
    EXPECT_NE(Gauntlet->GetPowerupScreen(EGauntletGamePowerup_TripleShot), nullptr);
}

TEST_F(GauntletGameTest, ScriptsGetTheGauntletFunctionsAndMethods)
{
    auto* text = new CResourceObject_Script(CString("GauntletFunctions"));
    // The smart pointer keeps the script resource alive until the test ends, after the script
    // opened from it is gone.
    CSmartPointer<CResourceObject_Script> held(text);
    const std::string source = "x = 1";
    // SetText wants a writable pointer, hence the cast; the size is passed along with it.
    text->SetText(const_cast<char*>(source.c_str()), static_cast<unsigned int>(source.size()), false);
    CBasicScriptRegisterer registerer;
    CScript script;
    CaptureStdoutOf([&] { script.Open(&registerer, nullptr, *text, CString("GauntletFunctions")); });
    // The script's own text defines no functions and the registerer is the framework's basic one,
    // so these names come from the gauntlet component in the game.
    EXPECT_TRUE(script.DoesFunctionExist(CString("GauntletGenerateWorld")));
    EXPECT_TRUE(script.DoesFunctionExist(CString("GauntletGetFallbackPathingDestination")));
    // The tile-map methods go to script objects.
    CWorldObject* object = NewObject("thing");
    CManagedPropertyArray args;
    args.AddObject(object);
    CaptureStdoutOf([&] {
        // The function only looks the three methods up and compares them with nil. None is called,
        // so no tile map is made and no power-up goes off, and a single missing method turns the
        // answer false.
        script.LoadString("function Has(o) return o.CreateTileMapComponent ~= nil and o.TriggerPowerup ~= nil "
                          "and o.SetPushable ~= nil end");
    });
    EXPECT_TRUE(script.CallBoolFunction("Has", args));
}
