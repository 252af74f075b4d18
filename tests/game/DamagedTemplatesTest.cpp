// Levels whose templates name themselves: each loads with one warning naming the file, the objects are made without
// the repeated template, and play runs.

#include "framework/game/GameFramework.h"

#include "game/LoggingGameObjects.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
// Runs a real game over small files written to a temporary folder and judges it by its captured
// log and the world it leaves. The fixed files hold three kinds of template loop; each case then
// writes its own level, starts a new framework on it, plays a few frames and deletes it. The
// helper picks out the log lines that hold both of two texts, in log order, so warnings can be
// counted and read.
std::vector<std::string> LinesWith(const std::string& log, const std::string& a, const std::string& b)
{
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos)
            found.push_back(line);
    return found;
}
} // namespace

TEST(DamagedTemplates, TemplatesNamingThemselvesLoadOnceWithOneWarningAndPlayRuns)
{
    CTempWorkingFolder folder;
    folder.WriteFile("game/self.obx", "<object class='CLoggingObject' template='game/self.obx'/>");
    folder.WriteFile("game/a.obx", "<object class='CLoggingObject' template='game/b.obx'/>");
    folder.WriteFile("game/b.obx", "<object class='CLoggingObject' template='game/a.obx'/>");
    // The loop here runs through a child: the prefab's only child names the prefab's own file as
    // its template.
    folder.WriteFile("game/prefab.obx", "<object class='CWorldObject_Prefab'><children>"
                                        "<object class='CWorldObject' index='0' template='game/prefab.obx'/>"
                                        "</children></object>");
    folder.WriteFile("game/game.gml", "<Game name='damaged' initialLevel='game/level.xml'/>");
    // The engine's shared viewport layout, which every game shows.
    folder.WriteFile("resources/basic/ui/defaultviewportlayout.obx", "<object class='CUIScreen'/>");
    const struct
    {
        const char* name;
        const char* object; // the level's first object; a logging object follows it
        const char* file;   // the file the warning names
        // The prefab case expects 3: the prefab, its one child and the logging object. The others
        // expect 2.
        size_t objects;     // a prefab's child joins the world too
    } cases[] = {
        {"template naming itself", "<object class='CLoggingObject' template='game/self.obx'/>", "game/self.obx", 2},
        {"two templates naming each other", "<object class='CLoggingObject' template='game/a.obx'/>", "game/a.obx",
         2},
        {"prefab containing itself", "<object class='CWorldObject_Prefab' template='game/prefab.obx'/>",
         "game/prefab.obx", 3},
    };
    for (const auto& c : cases)
    {
        // Must be written before Init, since game.gml names this path as the initial level; each
        // case overwrites the last one's.
        folder.WriteFile("game/level.xml",
                         std::string("<world>") + c.object + "<object class='CLoggingObject'/></world>");
        // Declared outside the lambda because the checks below still read its world after the
        // capture ends.
        CGameFramework* game = nullptr;
        const std::string log = CaptureStdoutOf([&] {
            game = NewTestFramework();
            game->Init(CFile("game/game.gml"));
            for (int frame = 0; frame < 3; ++frame)
                game->Update(0.05f);
        });
        const std::vector<std::string> warnings = LinesWith(log, "WARNING", ".obx");
        // Stops the test on a wrong count, as the next check reads warnings[0].
        ASSERT_EQ(warnings.size(), 1u) << c.name << "\n" << log;
        // The quotes are part of the match, so the whole path must stand between them.
        EXPECT_NE(warnings[0].find(std::string("'") + c.file + "'"), std::string::npos) << warnings[0];
        EXPECT_TRUE(InOrder(log, {"SCOPE TIMER: CGameFramework::LoadWorld took ", "object: OnBeginPlay"})) << c.name;
        ASSERT_NE(game->GetCurrentWorld(), nullptr) << c.name;
        EXPECT_EQ(game->GetCurrentWorld()->GetObjects().size(), c.objects) << c.name;
        CaptureStdoutOf([&] { delete game; });
    }
}
