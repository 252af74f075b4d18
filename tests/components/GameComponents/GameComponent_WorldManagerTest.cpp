/*
 * Drives level changes through a running game: a test queues a request with the world manager,
 * steps the game's time until the countdown ends, then reads the current world, the captured log
 * and the files in the saved-levels folder. Each test starts in levels/b.xml, and levels/a.xml is
 * the usual destination because it has entry points to arrive at. Requests only mark a transition
 * as pending; the change itself happens inside a later update, so a check on the new world needs a
 * step before it. World pointers taken before such a step may be stale after it, which is why some
 * tests watch them through weak pointers.
 */
#include "framework/components/GameComponents/GameComponent_WorldManager.h"

#include "components/GameComponents/PlayerWorldSupport.h"
#include "framework/components/ObjectComponent_Persistant.h"
#include "framework/components/ObjectComponent_Spawner.h"
#include "framework/components/ObjectComponent_WorldExitPoint.h"
#include "framework/io/File.h"
#include "support/VectorNear.h"

#include <sys/stat.h>

#include <cmath>
#include <fstream>

namespace
{
// Two small levels with entry points, and a game whose application script logs transition requests.
class GameComponent_WorldManager : public PlayerWorldTest
{
protected:
    // The level files have to be written between the base set-up, which comes first, and
    // StartGameIn, which is given one of them by name.
    void SetUp() override
    {
        PlayerWorldTest::SetUp();
        // Entry 0 twice (the later at x=50 wins) and entry 1 turned by nothing.
        Folder.WriteFile("levels/a.xml",
                         "<world>"
                         "<object class='CWorldObject'><Position x='1' y='0' z='0'/>"
                         "<object class='CObjectComponent_WorldEntryPoint'><EntryPoint Index='0'/></object></object>"
                         "<object class='CWorldObject'><Position x='50' y='0' z='0'/>"
                         "<object class='CObjectComponent_WorldEntryPoint'><EntryPoint Index='0'/>"
                         "<RelativeTranslation x='0' y='0' z='5'/></object></object>"
                         "<object class='CWorldObject'><Position x='0' y='7' z='0'/>"
                         "<object class='CObjectComponent_WorldEntryPoint'><EntryPoint Index='1'/></object></object>"
                         "</world>");
        // This level has exactly one object and no entry point. The object count in the
        // saved-state test relies on that.
        Folder.WriteFile("levels/b.xml", "<world><object class='CWorldObject'><Position x='3' y='3' z='3'/></object></world>");
        StartGameIn("levels/b.xml");
    }

    // The name is appended directly, so the manager's path has to end with its separator.
    std::string SavedPath(const char* name) const
    {
        return std::string(Worlds->GetSavedFilesPath().c_str()) + name;
    }
    static bool FileExists(const std::string& path)
    {
        // stat succeeds for folders as well as files, so true means that something exists at the
        // path.
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }
};

// Walks a delay of 0.5 through its countdown. 0.5 and 0.25 are exact in binary floating point, so
// two steps of 0.25 leave exactly 0 and the boundary can be tested without rounding noise; the
// extra 0.01 takes it below zero.
TEST_F(GameComponent_WorldManager, TransitionWaitsItsDelayAndIgnoresLaterRequests)
{
    ASSERT_NE(Worlds, nullptr);
    EXPECT_EQ(Worlds->GetName().GetString(), CString("WorldMgr"));
    // The second request has no delay and would win if it replaced the first or ran beside it. It
    // is dropped while the first is pending, so the script logs a single request.
    const std::string request = CaptureStdoutOf([&] {
        Worlds->RequestTransition(CFile("levels/a.xml"), {}, {}, 0.5f);
        Worlds->RequestTransition(CFile("levels/b.xml"), {}, {}, 0.0f);
    });
    EXPECT_EQ(CountOccurrences(request, "request"), 1u);
    EXPECT_NE(request.find("request levels/a.xml 0.5"), std::string::npos) << request;

    // A pause holds the countdown.
    int pauser = 0;
    // The address of a local stands for whoever asked for the pause. The paused step of 1.0 is
    // twice the delay, so the transition would have run if that time had counted.
    Game->PauseRequests.push_back(&pauser);
    Step(1.0f);
    Game->PauseRequests.clear();
    EXPECT_TRUE(Worlds->IsTransitionPending());
    Step(0.25f);
    Step(0.25f);
    // Exactly zero left is not yet below zero.
    EXPECT_EQ(Current(), CString("levels/b.xml"));
    const std::string log = Step(0.01f);
    EXPECT_EQ(Current(), CString("levels/a.xml"));
    EXPECT_FALSE(Worlds->IsTransitionPending());
    EXPECT_NE(log.find("SCOPE TIMER: CGameComponent_WorldManager::DoTransition took "), std::string::npos) << log;
    EXPECT_NE(log.find("milliseconds\n"), std::string::npos);

    // A delay of zero: the first update with a positive step.
    CaptureStdoutOf([&] { Worlds->RequestTransition(CFile("levels/b.xml"), {}, {}, 0.0f); });
    // With a step of 0 the remaining time stays at 0, which is not below zero, so nothing happens
    // yet. The step of 0.01 then brings it to -0.01.
    Step(0.0f);
    EXPECT_EQ(Current(), CString("levels/a.xml"));
    Step(0.01f);
    EXPECT_EQ(Current(), CString("levels/b.xml"));
}

TEST_F(GameComponent_WorldManager, UnloadableLevelKeepsTheCurrentOnePlayingAndLaterTransitionsRun)
{
    Folder.WriteFile("levels/broken.xml", "<world><object class='CWorldObject'>");
    struct Case
    {
        const char* level;
        float delay;
    };
    // Each case joins an unusable delay to a level that can't be loaded: NaN with a file that does
    // not exist, -2 with XML that is cut off. NaN matters because it never compares below zero, so
    // a countdown holding it would not end.
    for (const Case& c : {Case{"levels/missing.xml", std::nanf("")}, Case{"levels/broken.xml", -2.0f}})
    {
        SCOPED_TRACE(c.level);
        CWorld* before = Game->GetCurrentWorld();
        // The walker is offered as a carried object, so the owner check further down shows that a
        // failed load does not pull it out of the world it stands in.
        CWorldObject* walker = Add(*before);
        const std::string request =
            CaptureStdoutOf([&] { Worlds->RequestTransition(CFile(c.level), {walker}, {0}, c.delay); });
        EXPECT_NE(request.find("WARNING: CGameComponent_WorldManager: transition delay "), std::string::npos) << request;
        EXPECT_NE(request.find(std::string(c.level) + " counts as 0\n"), std::string::npos) << request;
        // The bad delay counts as 0: the first positive step runs the transition.
        const std::string log = Step(0.01f);
        EXPECT_FALSE(Worlds->IsTransitionPending());
        EXPECT_EQ(Game->GetCurrentWorld(), before);
        EXPECT_EQ(Current(), CString("levels/b.xml"));
        EXPECT_EQ(walker->GetOwner(), before);
        // The error names the level by its full path, while the delay warning above uses the path
        // as it was requested.
        const std::string error = std::string("ERROR: CGameComponent_WorldManager: can't load level ") +
                                  CFile(c.level).GetFullPathName().c_str() + "; the current level goes on\n";
        EXPECT_NE(log.find(error), std::string::npos) << log;
    }
    // A later transition still runs.
    CaptureStdoutOf([&] { Worlds->RequestTransition(CFile("levels/a.xml"), {}, {}, 0.0f); });
    Step(0.01f);
    EXPECT_EQ(Current(), CString("levels/a.xml"));
}

// Three objects travel with the entry indices 0, 0 and 9. Entry 9 does not exist in a.xml, so the
// third object is placed from the origin instead of from an entry point.
TEST_F(GameComponent_WorldManager, CarriedObjectsStandAtTheirEntryPoints)
{
    Players->CreateNewPlayer("second", true);
    CWorld* from = Game->GetCurrentWorld();
    CWorldObject* first = Add(*from);
    CWorldObject* second = Add(*from);
    CWorldObject* lost = Add(*from);
    for (CWorldObject* object : {first, second, lost})
    {
        // Bounds are fixed by hand because the expected heights depend on them. The box reaches 2
        // below the object's origin, and the expected 12 is that 2 on top of a lift of 10; the
        // walker in the exit-point test, which is given no bounds, arrives at a height of 10.
        object->SetDisableBoundsCalculation(true);
        object->SetBounds(C3DBox(C3DVector(-1, -1, -2), C3DVector(1, 1, 2)));
    }
    Players->SetPlayerWorldObject(0, first);
    Players->SetPlayerWorldObject(1, lost);
    Players->GetPlayer(1)->SetEntryPoint(Players->GetDefaultEntryPoint(0));
    CaptureStdoutOf([&] { Worlds->RequestTransition(CFile("levels/a.xml"), {first, second, lost}, {0, 0, 9}, 0.0f); });
    Step(0.1f);
    CWorld* to = Game->GetCurrentWorld();
    ASSERT_EQ(Current(), CString("levels/a.xml"));
    // Entry 0's later object wins: (50, 0, 0) + (0, 0, 5); each carried object 100 further along Y.
    ExpectNear(first->GetPosition(), C3DVector(50, 0, 5 + 12));
    ExpectNear(second->GetPosition(), C3DVector(50, 100, 5 + 12));
    // No entry gives (0, 0, 0) as the base. As third in the list the object still gets its 2 * 100
    // along Y, and the height of 12 as before.
    ExpectNear(lost->GetPosition(), C3DVector(0, 200, 12));
    EXPECT_EQ(first->GetOwner(), to);
    EXPECT_EQ(lost->GetOwner(), to);
    ASSERT_NE(Players->GetPlayer(0)->GetEntryPoint(), nullptr);
    // The entry point's owner stands at (50, 0, 0). The extra 5 in height belongs to the
    // component's relative translation and so shows up only in the arrival position.
    ExpectNear(Players->GetPlayer(0)->GetEntryPoint()->GetOwner()->GetPosition(), C3DVector(50, 0, 0));
    // Player 1 controls the object sent to the missing entry 9, so no entry point is recorded for
    // that player.
    EXPECT_EQ(Players->GetPlayer(1)->GetEntryPoint(), nullptr);
    EXPECT_EQ(Players->GetPlayer(0)->GetWorldObject(), first);
}

TEST_F(GameComponent_WorldManager, SavedStatesRoundTripAndSpawnedObjectsAreLeftOut)
{
    Worlds->SaveWorldStates = true;
    CWorld* start = Game->GetCurrentWorld();
    // The 9s serve as a marker: no level file uses that coordinate, so finding it in the saved
    // text would mean the transient object had been written.
    CWorldObject* spawned = Add(*start, C3DVector(9, 9, 9));
    spawned->SetTransient(true);
    // Request and update share one capture, so the messages of the whole change end up in one log.
    const std::string away = CaptureStdoutOf([&] {
        Worlds->RequestTransition(CFile("levels/a.xml"), {}, {}, 0.0f);
        Game->UpdateGameComponents(0.1f);
    });
    const std::string savedB = SavedPath("b.xml");
    EXPECT_NE(away.find("CGameComponent_WorldManager:World file saved to " + savedB + "\n"), std::string::npos) << away;
    // Entering a level looks for its saved state first. a.xml has not been left yet, so there is
    // none and the level's own file is used.
    EXPECT_NE(away.find("CGameComponent_WorldManager: can't find saved world file :" + SavedPath("a.xml") + "\n"),
              std::string::npos)
        << away;
    std::ifstream saved(savedB);
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<world"), std::string::npos);
    EXPECT_EQ(text.find("x=\"9\""), std::string::npos) << text;

    const std::string back = CaptureStdoutOf([&] {
        Worlds->RequestTransition(CFile("levels/b.xml"), {}, {}, 0.0f);
        Game->UpdateGameComponents(0.1f);
    });
    EXPECT_NE(back.find("CGameComponent_WorldManager: using saved world file :" + savedB + "\n"), std::string::npos)
        << back;
    // The restored world carries the saved file as its source.
    EXPECT_EQ(Game->GetCurrentWorld()->GetFileSource().GetFullPathName(), CString(savedB.c_str()));
    // The object list can hold empty slots, so only the filled ones are counted. The one left is
    // the object from b.xml; the transient one did not come back.
    size_t count = 0;
    for (const auto& object : Game->GetCurrentWorld()->GetObjects())
        count += object ? 1 : 0;
    EXPECT_EQ(count, 1u);

    // A transition to the level that is current closes it (saving it) and loads it again.
    CWorld* before = Game->GetCurrentWorld();
    // Comparing addresses would prove nothing, since the new world may be allocated where the old
    // one was. The weak pointer turns null only when the old world is really destroyed.
    CWeakPointer<CWorld> watch(before);
    const std::string again = CaptureStdoutOf([&] {
        // The current world was restored from the saved file, so that path, not levels/b.xml, is
        // what names it now.
        Worlds->RequestTransition(CFile(CString(savedB.c_str())), {}, {}, 0.0f);
        Game->UpdateGameComponents(0.1f);
    });
    EXPECT_EQ(watch.Get(), nullptr);
    EXPECT_NE(Game->GetCurrentWorld(), nullptr);
    EXPECT_NE(again.find("World file saved to "), std::string::npos) << again;
}

TEST_F(GameComponent_WorldManager, SavingOffWritesAndReadsNothing)
{
    const std::string log = CaptureStdoutOf([&] {
        Worlds->RequestTransition(CFile("levels/a.xml"), {}, {}, 0.0f);
        Game->UpdateGameComponents(0.1f);
    });
    // The scope timer's line also contains the manager's name. Both searches give the same
    // position as long as no save or look-up message comes before that line.
    EXPECT_EQ(log.find("CGameComponent_WorldManager"), log.find("CGameComponent_WorldManager::DoTransition")) << log;
    EXPECT_FALSE(FileExists(SavedPath("b.xml")));

    // A world without an entry is destroyed unsaved even with saving on.
    Worlds->SaveWorldStates = true;
    // CloseWorld destroys the world it is given, so the test must not delete it as well; the weak
    // pointer confirms this.
    auto* stray = new CWorld;
    stray->SetFileSource(CFile("levels/stray.xml"));
    CWeakPointer<CWorld> watch(stray);
    EXPECT_EQ(CaptureStdoutOf([&] { Worlds->CloseWorld(*stray); }).find("saved"), std::string::npos);
    EXPECT_EQ(watch.Get(), nullptr);
    EXPECT_FALSE(FileExists(SavedPath("stray.xml")));
}

TEST_F(GameComponent_WorldManager, ClearSavedLevelsKeepsSubFolders)
{
    const std::string folder = Worlds->GetSavedFilesPath().c_str();
    // std::ofstream creates no folders, so the paths, keep/ included, have to be made before the
    // files are written.
    CFile(CString((folder + "x.xml").c_str())).ValidatePath();
    CFile(CString((folder + "keep/y.xml").c_str())).ValidatePath();
    // The temporary stream closes at the end of its statement, so the file is complete on disk
    // before the script runs.
    std::ofstream(folder + "x.xml") << "<world/>";
    std::ofstream(folder + "keep/y.xml") << "<world/>";
    const std::string script = "ClearSavedLevels('')";
    CaptureStdoutOf([&] { Game->AppScript->LoadString(script.c_str()); });
    EXPECT_FALSE(FileExists(folder + "x.xml"));
    EXPECT_TRUE(FileExists(folder + "keep/y.xml"));
}

TEST_F(GameComponent_WorldManager, TaggedPersistentObjects)
{
    CWorld* world = Game->GetCurrentWorld();
    CWorldObject* plain = Add(*world);
    // An object added without a tag must not become findable under the empty tag.
    Worlds->AddPersistantObject(*plain);
    EXPECT_FALSE(Worlds->DoesPersistantObjectExist(CString::EmptyString));

    EXPECT_TRUE(CObjectComponent_Spawner::MaySpawnPersistant("gem"));
    CWorldObject* first = Add(*world);
    CWorldObject* second = Add(*world);
    CObjectComponent_Spawner::MakePersistant(*first, "gem");
    // Two objects claim one tag. The earlier one keeps it, as the look-up below shows.
    CObjectComponent_Spawner::MakePersistant(*second, "gem");
    EXPECT_FALSE(CObjectComponent_Spawner::MaySpawnPersistant("gem"));
    CWorldObjectBase* found = nullptr;
    ASSERT_TRUE(Worlds->GetPersistantObjectFromTag("gem", &found));
    EXPECT_EQ(found, first);
    // Tags are compared with case, and a failed look-up leaves the caller's pointer as it was.
    CWorldObjectBase* untouched = plain;
    EXPECT_FALSE(Worlds->GetPersistantObjectFromTag("GEM", &untouched));
    EXPECT_EQ(untouched, plain);
    // Removing the first holder frees the tag outright: the second object, made persistent under
    // the same tag, does not take its place.
    Worlds->RemovePersistantObject(*first);
    EXPECT_FALSE(Worlds->DoesPersistantObjectExist("gem"));
}

TEST_F(GameComponent_WorldManager, PersistentObjectsOutliveTheirWorldAndReturn)
{
    ASSERT_EQ(CaptureStdoutOf([&] { Game->ActivateWorld(Worlds->GetWorld(CFile("levels/a.xml"), true)); }).find("ERROR"),
              std::string::npos);
    CWorld* world = Game->GetCurrentWorld();
    CWorldObject* keeper = Add(*world, C3DVector(4, 5, 6));
    keeper->AddObjectComponent(*new CObjectComponent_Persistant(Class_CObjectComponent_Persistant.GetUniqueObjectName()), true);
    CaptureStdoutOf([&] { keeper->Activate(); });
    Worlds->AddPersistantObjectToWorld(*keeper, *world);
    CGameComponent_WorldManager::CWorldEntry* entry = Worlds->GetWorldEntry(*world);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetPersistantObjects().size(), 1u);

    // Destroyed behind the manager's back: the entry stays with its object, which lives on outside any world.
    CWeakPointer<CWorldObjectBase> watch(keeper);
    // The game has to let go of the world before it is deleted, or it would keep a dangling
    // current world.
    CaptureStdoutOf([&] { Game->SetCurrentWorld(nullptr); delete world; });
    ASSERT_NE(watch.Get(), nullptr);
    EXPECT_EQ(watch->GetOwner(), nullptr);
    // With false, GetWorld only looks for a world that is already loaded and does not read the
    // file.
    EXPECT_EQ(Worlds->GetWorld(CFile("levels/a.xml"), false), nullptr);

    // The entry outlived its world: the level is loaded again and bound to it, and the object returns.
    CWorld* again = nullptr;
    CaptureStdoutOf([&] {
        again = Worlds->GetWorld(CFile("levels/a.xml"), true);
        Game->ActivateWorld(again);
    });
    ASSERT_NE(again, nullptr);
    // Level paths match regardless of case, unlike tags. The same pointer shows that no second
    // copy was loaded.
    EXPECT_EQ(Worlds->GetWorld(CFile("LEVELS/A.XML"), false), again);
    EXPECT_EQ(watch->GetOwner(), again);
    ExpectNear(watch->GetPosition(), C3DVector(4, 5, 6));
    // The returning object is not registered a second time, so the count stays at 1.
    EXPECT_EQ(Worlds->GetWorldEntry(*again)->GetPersistantObjects().size(), 1u);
}

TEST_F(GameComponent_WorldManager, LuaLoadWorldAndSetLevelExitDestination)
{
    CWorld* world = Game->GetCurrentWorld();
    CWorldObject* door = Add(*world);
    auto* exit = new CObjectComponent_WorldExitPoint(Class_CObjectComponent_WorldExitPoint.GetUniqueObjectName());
    door->AddObjectComponent(*exit, true);
    // Index 1 is the entry at (0, 7, 0) in a.xml, which gives the arrival position checked below.
    exit->EntryIndex = 1;
    // The script finds the object by this global name, so it has to be set before the text is run.
    Game->AppScript->SetGlobal("door", door);
    CaptureStdoutOf([&] { Game->AppScript->LoadString("SetLevelExitDestination(door, 'levels/a.xml')"); });
    EXPECT_EQ(exit->Destination.GetRelativePathName(false), CString("levels/a.xml"));

    // The exit carries what reached it to its entry index.
    CWorldObject* walker = Add(*world);
    EXPECT_NE(CaptureStdoutOf([&] { exit->DoWorldTransition({walker}); }).find("request levels/a.xml 0"), std::string::npos);
    Step(0.1f);
    ExpectNear(walker->GetPosition(), C3DVector(0, 7, 10));

    // The last argument is the delay. The earlier transition ran in the step above, so this
    // request is not ignored as a later one, and with no further step it stays pending.
    const std::string log = CaptureStdoutOf([&] { Game->AppScript->LoadString("LoadWorld('levels/b.xml', 0, 0.25)"); });
    EXPECT_NE(log.find("request levels/b.xml 0.25"), std::string::npos) << log;
    EXPECT_TRUE(Worlds->IsTransitionPending());
}
} // namespace
