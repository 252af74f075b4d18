/*
 * Drives the player manager through a shared fixture whose framework starts with one default
 * player. Tests create further players, build a world out of entry points and objects with input
 * components, activate it, and read back which object and entry point a player holds. Listeners
 * record announcements as texts such as "added DefaultPlayer", so one comparison checks both the
 * events and their order. Several tests switch PlayerAutoSpawn off before activation, because
 * activation would otherwise try to spawn objects ahead of the test's own calls.
 */
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"

#include "components/GameComponents/PlayerWorldSupport.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/Script.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/game/AppScriptRegisterer.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/network/GameComponent_Network.h"
#include "support/VectorNear.h"
#include "support/CheckReports.h"

#include <cmath>
#include <memory>

namespace
{
using GameComponent_PlayerManager = PlayerWorldTest;

// The default local player holds index 0 from the start, so "one" and "two" get the indexes 1 and
// 2. Its display name is not its object name.
TEST_F(GameComponent_PlayerManager, RegistersPlayersByIndexAndTellsListeners)
{
    CPlayer* first = Players->GetPlayer(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CString("DefaultPlayer"), first->GetDisplayName());
    EXPECT_TRUE(first->IsLocal());
    EXPECT_EQ(Players->GetPlayerIndex(first), 0);
    EXPECT_NE(first->GetName().GetString(), CString("DefaultPlayer"));
    EXPECT_EQ(Class_CPlayer.GetParent(), &Class_CObjectBase);

    // Created before the two players, because it records what is announced from here on; the
    // default player's own registration is not in its list.
    CRecordingPlayerListener listener;
    CPlayer* one = Players->CreateNewPlayer("one", false);
    CPlayer* two = Players->CreateNewPlayer("two", false);
    // CreateNewPlayer has registered "one" already. Registering it again must neither list it
    // twice nor announce it, so two events remain.
    Players->RegisterPlayer(*one);
    EXPECT_EQ(listener.Events, (std::vector<std::string>{"registered one", "registered two"}));

    listener.Events.clear();
    // Removal closes the gap: "two" moves from index 2 to 1. An index kept from before a removal
    // may therefore mean another player.
    Players->UnregisterPlayer(*one);
    EXPECT_EQ(Players->GetPlayerIndex(two), 1);
    EXPECT_EQ(Players->GetNumPlayers(), 2u);
    EXPECT_EQ(listener.Events, (std::vector<std::string>{"unregistered one"}));

    // Not listed: nothing changes, the listeners still hear of it.
    CSmartPointer<CPlayer> stranger(new CPlayer("stranger", true));
    // -1 is the answer for an unlisted player and for null alike, so it has to be tested for
    // before the result is used as an index.
    EXPECT_EQ(Players->GetPlayerIndex(stranger.Get()), -1);
    EXPECT_EQ(Players->GetPlayerIndex(nullptr), -1);
    Players->UnregisterPlayer(*stranger);
    EXPECT_EQ(listener.Events, (std::vector<std::string>{"unregistered one", "unregistered stranger"}));
    EXPECT_EQ(Players->GetNumPlayers(), 2u);
    EXPECT_EQ(Players->GetPlayer(2), nullptr);
}

// A listener that leaves (and takes another with it) while it is told: the rest are told, the removed one is not.
class CLeavingListener : public CRecordingPlayerListener
{
public:
    // Records first and leaves afterwards, so the event that made it leave is still counted. Both
    // removals happen while the manager is going through its listeners.
    void OnPlayerModified(CPlayer& p) override
    {
        CRecordingPlayerListener::OnPlayerModified(p);
        UnregisterForPlayerEvents();
        if (Other)
            Other->UnregisterForPlayerEvents();
    }
    // Not owned. Null means that this listener takes just itself off the list.
    CRecordingPlayerListener* Other = nullptr;
};

TEST_F(GameComponent_PlayerManager, ListenerLeavingWhileToldSkipsOnlyTheRemoved)
{
    CLeavingListener a, b;
    a.Other = &b;
    b.Other = &a;
    Players->NotifyPlayerModified(*Players->GetPlayer(0));
    // Whichever is told first removes the other before its turn.
    EXPECT_EQ(a.Events.size() + b.Events.size(), 1u);
    // Both have left by now, so the second notification reaches neither and the total stays at 1.
    Players->NotifyPlayerModified(*Players->GetPlayer(0));
    EXPECT_EQ(a.Events.size() + b.Events.size(), 1u);
}

TEST_F(GameComponent_PlayerManager, SetPlayerWorldObjectAnnouncesTheChange)
{
    CRecordingPlayerListener listener;
    auto* world = new CWorld;
    CWorldObject* a = Add(*world);
    CWorldObject* b = Add(*world);
    Activate(world);
    listener.Events.clear();
    // Two of these four calls have an effect. Setting a gives one "added", setting it again gives
    // nothing, changing to b gives "removed" and then "added", and index 7 has no player and is
    // ignored: three events in all.
    Players->SetPlayerWorldObject(0, a);
    Players->SetPlayerWorldObject(0, a);
    Players->SetPlayerWorldObject(0, b);
    Players->SetPlayerWorldObject(7, b);
    EXPECT_EQ(listener.Events, (std::vector<std::string>{"added DefaultPlayer", "removed DefaultPlayer",
                                                          "added DefaultPlayer"}));
    // The lookup from object to player follows the change, so the object given up no longer leads
    // to the player.
    EXPECT_EQ(Players->GetPlayerFromWorldObject(*b), Players->GetPlayer(0));
    EXPECT_EQ(Players->GetPlayerFromWorldObject(*a), nullptr);
}

TEST_F(GameComponent_PlayerManager, ActivationBindsTheFirstInputObjectAndTheMatchingEntryPoint)
{
    CRecordingPlayerListener listener;
    auto* world = new CWorld;
    // Index 3 is added ahead of index 0, so taking the first entry point instead of the one
    // matching player 0 would fail.
    AddEntry(*world, 3, C3DVector(1, 0, 0));
    CObjectComponent_WorldEntryPoint* zero = AddEntry(*world, 0, C3DVector(2, 0, 0));
    // The object without input comes first and must be passed over. Of the two with input, the
    // first goes to the one player there is and the second stays unbound.
    CWorldObject* plain = Add(*world);
    CWorldObject* first = Add(*world);
    AddInput(*first);
    CWorldObject* second = Add(*world);
    AddInput(*second);
    // No template: the bound player needs none, so nothing is logged.
    EXPECT_EQ(Activate(world).find("couldn't spawn"), std::string::npos);
    CPlayer* player = Players->GetPlayer(0);
    EXPECT_EQ(player->GetWorldObject(), first);
    EXPECT_EQ(player->GetEntryPoint(), zero);
    EXPECT_EQ(Players->GetPlayerFromWorldObject(*second), nullptr);
    EXPECT_EQ(Players->GetPlayerFromWorldObject(*plain), nullptr);
    EXPECT_EQ(listener.Events, (std::vector<std::string>{"added DefaultPlayer"}));

    // The object leaving the world is announced by its input component.
    listener.Events.clear();
    // The test calls neither the player nor the manager here: removing the object has to be enough
    // to produce the event.
    CaptureStdoutOf([&] { world->RemoveObject(*first, true, false); });
    EXPECT_EQ(listener.Events, (std::vector<std::string>{"removed DefaultPlayer"}));
}

TEST_F(GameComponent_PlayerManager, LevelBoundPlayerFallsBackToTheSmallestEntryIndex)
{
    // Two players and two input objects, so that the player at index 1 has an object to bind as
    // well.
    Players->CreateNewPlayer("second", true);
    auto* world = new CWorld;
    AddEntry(*world, 9, C3DVector());
    CObjectComponent_WorldEntryPoint* four = AddEntry(*world, 4, C3DVector());
    // Read as signed, this value is -1 and would win a search for the smallest. Compared unsigned,
    // the order is 4, 9, 0xffffffff, and 4 is taken.
    AddEntry(*world, 0xffffffffu, C3DVector());
    AddInput(*Add(*world));
    AddInput(*Add(*world));
    Activate(world);
    // Player 1 has no entry of index 1: the smallest index, never the wrapped -1.
    EXPECT_EQ(Players->GetPlayer(1)->GetEntryPoint(), four);
}

TEST_F(GameComponent_PlayerManager, NothingIsSpawnedOnAClientOrWithAutoSpawnOff)
{
    CSmartPointer<CResourceObject_ObjectTemplate> shape(NewTemplate(C3DVector(1, 1, 1)));
    for (int client = 0; client < 2; ++client)
    {
        SCOPED_TRACE(client);
        // Each round has a single reason not to spawn. Round 0 has auto spawn off and the network
        // mode untouched; round 1 has auto spawn on, but the framework runs as a client.
        Players->PlayerAutoSpawn = client == 1;
        if (client)
            CGameFramework::StaticGetNetworkSystem()->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
        auto* world = new CWorld;
        AddEntry(*world, 0, C3DVector());
        const std::string log = Activate(world);
        // Not spawning is intended in both rounds, so the warning about a player left without an
        // object must not appear either.
        EXPECT_EQ(log.find("couldn't spawn"), std::string::npos) << log;
        EXPECT_EQ(Players->GetPlayer(0)->GetWorldObject(), nullptr);
        EXPECT_EQ(Players->GetPlayer(0)->GetEntryPoint(), nullptr);
    }
    CGameFramework::StaticGetNetworkSystem()->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
}

// There is an entry point, but the test supplies neither an input object to bind nor a template to
// spawn. The count must be exactly 1, so a repeated warning fails as well as a missing one.
TEST_F(GameComponent_PlayerManager, PlayerLeftWithoutObjectIsWarnedOnce)
{
    auto* world = new CWorld;
    AddEntry(*world, 0, C3DVector());
    const std::string log = Activate(world);
    EXPECT_EQ(CountOccurrences(log, "WARNING: couldn't spawn default player object\n"), 1u) << log;
}

TEST_F(GameComponent_PlayerManager, SpawningPicksTheEntryIndexOrTheSmallest)
{
    struct Case
    {
        std::vector<unsigned int> indices;
        // -1 leaves the choice to the manager; another value asks for that entry index.
        int wanted;
        unsigned int expected;
    };
    // With -1, player 0 takes the entry of index 0 if there is one, as in {3, 0}, and otherwise
    // the smallest: {2, 5} gives 2 and {0xffffffff, 7} gives 7. Asking for 5 in {2, 5} gives 5
    // although 2 is smaller.
    const Case cases[] = {{{2, 5}, -1, 2}, {{0xffffffffu, 7}, -1, 7}, {{2, 5}, 5, 5}, {{3, 0}, -1, 0}};
    CSmartPointer<CResourceObject_ObjectTemplate> shape(NewTemplate(C3DVector(1, 1, 1)));
    for (const Case& c : cases)
    {
        // Keeps activation from spawning, so that the explicit call below makes the object.
        Players->PlayerAutoSpawn = false;
        auto* world = new CWorld;
        for (size_t i = 0; i < c.indices.size(); ++i)
            AddEntry(*world, c.indices[i], C3DVector(100.0f * i, 0, 0));
        Activate(world);
        // The player still holds the object of the previous case, and a player with an object is
        // refused another one.
        Players->GetPlayer(0)->SetWorldObject(nullptr);
        CWorldObjectBase* spawned = Players->SpawnWorldObjectForPlayer(0, shape.Get(), c.wanted);
        ASSERT_NE(spawned, nullptr);
        EXPECT_EQ(Players->GetPlayer(0)->GetEntryPoint()->EntryIndex, c.expected);
        EXPECT_TRUE(spawned->IsTransient());
        EXPECT_EQ(spawned->GetOwner(), world);
    }
}

TEST_F(GameComponent_PlayerManager, SpawnedPlayersLineUpAlongTheEntryDirection)
{
    Players->CreateNewPlayer("second", true);
    Players->PlayerAutoSpawn = false;
    CSmartPointer<CResourceObject_ObjectTemplate> shape(NewTemplate(C3DVector(2, 1, 4)));

    // (0, 5, 0) on an unrotated owner faces +Y.
    auto* world = new CWorld;
    CObjectComponent_WorldEntryPoint* entry = AddEntry(*world, 0, C3DVector(10, 20, 30), C3DVector(0, 5, 0));
    Activate(world);
    // The entry position is the owner's position plus the relative translation: (10, 20, 30) + (0,
    // 5, 0) = (10, 25, 30).
    const C3DVector base = entry->GetEntryPosition();
    ExpectNear(base, C3DVector(10, 25, 30), 1e-5f);
    CWorldObjectBase* first = Players->SpawnWorldObjectForPlayer(0, shape.Get(), -1);
    CWorldObjectBase* second = Players->SpawnWorldObjectForPlayer(1, shape.Get(), -1);
    ASSERT_TRUE(first && second);
    // With this template both stand 12 above the base, and player 1 another 4 along the entry
    // direction: (10, 25, 42) and (10, 29, 42).
    ExpectNear(first->GetPosition(), base + C3DVector(0, 0, 12), 1e-4f);
    ExpectNear(second->GetPosition(), base + C3DVector(0, 0, 12) + C3DVector(0, 4, 0), 1e-4f);
    // The object's forward axis +X is turned onto the entry direction +Y.
    ExpectNear(first->GetRotation().RotateVector(C3DVector(1, 0, 0)), C3DVector(0, 1, 0), 1e-4f);
    // A player that has an object already gets no second one.
    EXPECT_EQ(Players->SpawnWorldObjectForPlayer(0, shape.Get(), -1), nullptr);

    // No relative translation: the owner's forward axis, here turned a quarter to -Y.
    auto* turned = new CWorld;
    CObjectComponent_WorldEntryPoint* facing = AddEntry(*turned, 0, C3DVector());
    facing->GetOwner()->SetRotation(CQuaternion(C3DVector(0, 0, 1), static_cast<float>(-M_PI / 2)));
    Activate(turned);
    // Both players still hold their objects from the first world and would be refused new ones.
    Players->GetPlayer(0)->SetWorldObject(nullptr);
    Players->GetPlayer(1)->SetWorldObject(nullptr);
    Players->SpawnWorldObjectForPlayer(0, shape.Get(), -1);
    CWorldObjectBase* behind = Players->SpawnWorldObjectForPlayer(1, shape.Get(), -1);
    ASSERT_NE(behind, nullptr);
    // The turn by -90 degrees about Z takes (1, 0, 0) to (0, -1, 0), so player 1 is expected at
    // (0, -4, 12).
    const C3DVector forward = facing->GetOwner()->GetRotation().RotateVector(C3DVector(1, 0, 0));
    ExpectNear(behind->GetPosition(), C3DVector(0, 0, 12) + forward * 4.0f, 1e-4f);
}

TEST_F(GameComponent_PlayerManager, SpawnRefusals)
{
    CSmartPointer<CResourceObject_ObjectTemplate> shape(NewTemplate(C3DVector(1, 1, 1)));
    // No current world: the failed check is reported.
    EXPECT_EQ(WithoutCheckDetails(
                  CaptureStdoutOf([&] { EXPECT_EQ(Players->SpawnWorldObjectForPlayer(0, shape.Get(), -1), nullptr); })),
              "Assert!\n");
    Players->PlayerAutoSpawn = false;
    auto* world = new CWorld;
    Activate(world);
    // No entry point, no player at the index, no template.
    EXPECT_EQ(Players->SpawnWorldObjectForPlayer(0, shape.Get(), -1), nullptr);
    // Added only after the first refusal, so that each of the next two calls is left with one
    // reason to fail: no player at index 4, then no template.
    AddEntry(*world, 0, C3DVector());
    EXPECT_EQ(Players->SpawnWorldObjectForPlayer(4, shape.Get(), -1), nullptr);
    EXPECT_EQ(Players->SpawnWorldObjectForPlayer(0, nullptr, -1), nullptr);
    // A refused spawn also leaves the player's entry point unset, even though the world has a
    // matching one by now.
    EXPECT_EQ(Players->GetPlayer(0)->GetEntryPoint(), nullptr);
}

TEST_F(GameComponent_PlayerManager, RemotePlayersLoseInputAndOnlyLocalMeshesHide)
{
    // The prototype carries both input and a mesh, so one template shows which copy keeps its
    // input and which mesh gets hidden.
    auto* prototype = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
    AddInput(*prototype);
    auto* mesh = new CObjectComponent_SkeletalMesh(Class_CObjectComponent_SkeletalMesh.GetUniqueObjectName());
    prototype->AddObjectComponent(*mesh, true);
    CSmartPointer<CResourceObject_ObjectTemplate> shape(new CResourceObject_ObjectTemplate("p.obx", *prototype, nullptr));

    Players->CreateNewPlayer("remote", false);
    Players->HidePlayer = true;
    auto* world = new CWorld;
    AddEntry(*world, 0, C3DVector());
    // Spawned before activation, as the template would be: activation then hides and announces.
    Game->SetCurrentWorld(world);
    CWorldObjectBase* local = Players->SpawnWorldObjectForPlayer(0, shape.Get(), -1);
    CWorldObjectBase* remote = Players->SpawnWorldObjectForPlayer(1, shape.Get(), -1);
    ASSERT_TRUE(local && remote);
    // Input is gone from the remote copy right after spawning, before activation has run.
    EXPECT_TRUE(local->HasObjectComponent(Class_CObjectComponent_PlayerInput));
    EXPECT_FALSE(remote->HasObjectComponent(Class_CObjectComponent_PlayerInput));
    Activate(world);
    // Requires an object with a skeletal mesh component, as both copies of the prototype have.
    auto visible = [](CWorldObjectBase* object) {
        return dynamic_cast<CObjectComponent_SkeletalMesh*>(object->GetObjectComponent(Class_CObjectComponent_SkeletalMesh))
            ->IsVisible();
    };
    EXPECT_FALSE(visible(local));
    EXPECT_TRUE(visible(remote));
}

TEST_F(GameComponent_PlayerManager, PlayerNamesReachTheGameProperties)
{
    Players->CreateNewPlayer("second", true);
    // Created after the second player, so any recorded event would come from the renaming; the
    // last check expects none.
    CRecordingPlayerListener listener;
    Players->SetPlayerName(0, "Ada");
    Players->SetPlayerName(1, "Bo");
    // With two players, 2 and -1 lie just outside the range on either side and must change
    // nothing.
    Players->SetPlayerName(2, "nobody");
    Players->SetPlayerName(-1, "nobody");
    auto text = [&](const char* path) {
        CProperty* property = Game->GetGameProperties().GetProperty(CString(path), PropertyType_String);
        return property ? std::string(static_cast<CProperty_String*>(property)->GetValue().c_str()) : std::string("(none)");
    };
    EXPECT_EQ(text("players.0.name"), "Ada");
    // Player 0 is also published under the path without an index, and renaming player 1 afterwards
    // leaves that path alone.
    EXPECT_EQ(text("player.name"), "Ada");
    EXPECT_EQ(text("players.1.name"), "Bo");
    EXPECT_EQ(text("players.2.name"), "(none)");
    EXPECT_EQ(Players->GetPlayer(1)->GetDisplayName(), CString("Bo"));
    EXPECT_TRUE(listener.Events.empty());
}

TEST_F(GameComponent_PlayerManager, NearestPlayerTiesKeepTheLowerIndex)
{
    // Starts out as a real player, so the null expected below shows that the call writes it even
    // when no player has an object. The distance is then -1.
    CPlayer* nearest = Players->GetPlayer(0);
    EXPECT_EQ(Players->GetDistanceToNearestPlayer(C3DVector(), nearest), -1.0f);
    EXPECT_EQ(nearest, nullptr);

    Players->CreateNewPlayer("second", true);
    Players->PlayerAutoSpawn = false;
    auto* world = new CWorld;
    // Both lie at sqrt(3 * 3 + 4 * 4) = 5 from the origin.
    CWorldObject* a = Add(*world, C3DVector(3, 4, 0));
    CWorldObject* b = Add(*world, C3DVector(-3, -4, 0));
    Activate(world);
    // Player 1 gets its object first, and that object also comes first in the world, so neither
    // order can explain why player 0 wins the tie.
    Players->SetPlayerWorldObject(1, a);
    Players->SetPlayerWorldObject(0, b);
    EXPECT_FLOAT_EQ(Players->GetDistanceToNearestPlayer(C3DVector(), nearest), 5.0f);
    EXPECT_EQ(nearest, Players->GetPlayer(0));
}

TEST_F(GameComponent_PlayerManager, XmlReadsSettingsAndAnEmptyTemplateReleasesIt)
{
    Folder.WriteFile("resources/p.obx", "<object class='CWorldObject'/>");
    Folder.WriteFile("resources/notworld.obx", "<object class='CObjectComponent_PlayerInput'/>");
    // Parses the text and feeds its root element to the manager. The element belongs to the
    // caller, hence the unique_ptr.
    auto read = [&](const char* text) {
        const CCryptoEncoder plain;
        CXmlDocument document(CString(text), plain);
        std::unique_ptr<CXmlElement> element(document.getDocumentElement(false));
        CaptureStdoutOf([&] { Players->ReadFromXML(*element); });
    };
    read("<GameComponent><PlayerObjectTemplate Resource='resources/p.obx'/>"
         "<Settings HidePlayer='true' PlayerAutoSpawn='false' SpawnOffsetMultiplier='3.5'/></GameComponent>");
    ASSERT_NE(Players->GetPlayerObjectTemplate(), nullptr);
    EXPECT_TRUE(Players->HidePlayer);
    EXPECT_FALSE(Players->PlayerAutoSpawn);
    EXPECT_FLOAT_EQ(Players->SpawnOffsetMultiplier, 3.5f);

    // Not a world object: the previous template stays; absent settings keep theirs.
    const CResourceObject_ObjectTemplate* kept = Players->GetPlayerObjectTemplate();
    read("<GameComponent><PlayerObjectTemplate Resource='resources/notworld.obx'/><Settings/></GameComponent>");
    EXPECT_EQ(Players->GetPlayerObjectTemplate(), kept);
    EXPECT_TRUE(Players->HidePlayer);

    CXmlElement written(CString("GameComponent"));
    Players->WriteToXML(written, false);
    CXmlElement* settings = written.getChildByName("Settings");
    ASSERT_NE(settings, nullptr);
    // Numbers are written with six decimals, so 3.5 becomes 3.500000.
    EXPECT_EQ(settings->getStringAttribute("SpawnOffsetMultiplier", CString::EmptyString), CString("3.500000"));
    EXPECT_EQ(settings->getStringAttribute("PlayerAutoSpawn", CString::EmptyString), CString("false"));
    // The fallback equals the rejected value, so a missing attribute fails here too.
    EXPECT_NE(written.getChildByName("PlayerObjectTemplate")->getStringAttribute("Resource", CString::EmptyString),
              CString::EmptyString);

    read("<GameComponent><PlayerObjectTemplate Resource=''/></GameComponent>");
    EXPECT_EQ(Players->GetPlayerObjectTemplate(), nullptr);
    CXmlElement empty(CString("GameComponent"));
    Players->WriteToXML(empty, false);
    // This time the fallback is a text of its own, so the attribute has to be written even without
    // a template.
    EXPECT_EQ(empty.getChildByName("PlayerObjectTemplate")->getStringAttribute("Resource", CString("x")),
              CString::EmptyString);
}

TEST_F(GameComponent_PlayerManager, LuaGetPlayerWorldObject)
{
    Players->PlayerAutoSpawn = false;
    auto* world = new CWorld;
    CWorldObject* object = Add(*world);
    Activate(world);
    Players->SetPlayerWorldObject(0, object);
    // The first half asks for player 0, who holds an object; the second asks for index 3, which
    // has no player and must give nil rather than an error.
    std::string text = "function Check() return tostring(GetPlayerWorldObject(0) ~= nil) .. ' ' .. "
                       "tostring(GetPlayerWorldObject(3) == nil) end";
    CResourceObject_Script resource("test.lua");
    resource.SetText(&text[0], static_cast<unsigned int>(text.size()), false);
    CScript script;
    CAppScriptRegisterer registerer(Game);
    ASSERT_TRUE(script.Open(&registerer, nullptr, resource, "test.lua"));
    EXPECT_EQ(script.CallStringFunction("Check", CManagedPropertyArray()), CString("true true"));
}
} // namespace
