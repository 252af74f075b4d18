// The course run headless from a copy of the demo's resources with its own event script (course.events): the game
// goes to the race course, where the keys drive the player's red car along the road among the blue and the yellow AI
// cars, which their brains drive toward the gates; the captured frames show all three cars.
#include "Components/ObjectComponent_CheckpointRacer.h"
#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventScript.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "support/PngPicture.h"
#include "support/ProbedApplication.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Where each car of the course stood when the probe first saw it, and where it stands now.
struct SCarSeen
{
    bool Player = false;
    C3DVector First;
    C3DVector Last;
};
std::vector<SCarSeen> CarsSeen;
std::string CourseFile;

// Notes the racers of the course level: once the world is the course, its cars' positions each frame.
class CCourseProbe : public CGameComponent
{
public:
    CCourseProbe() : CGameComponent(CIndexedString(CString("CourseProbe"), CIndexedString::NoNumber)) {}
    void Update(float) override
    {
        CWorld* world = Owner ? Owner->GetCurrentWorld() : nullptr;
        if (!world || world->GetFileSource().GetFileName() != CString("course"))
            return;
        CourseFile = world->GetFileSource().GetFullPathName().c_str();
        size_t car = 0;
        for (const auto& object : world->GetObjects())
        {
            if (!object || !object->GetObjectComponent(Class_CObjectComponent_CheckpointRacer))
                continue;
            if (car == CarsSeen.size())
            {
                SCarSeen seen;
                seen.Player = object->GetObjectComponent(Class_CObjectComponent_PlayerInput) != nullptr;
                seen.First = object->GetPosition();
                CarsSeen.push_back(seen);
            }
            CarsSeen[car++].Last = object->GetPosition();
        }
    }
};

// How many pixels of the frame are of the car's paint, lit or in shade: the red of the player's car, the blue and
// the yellow of the AI cars. Nothing else on the course has these colours; the HUD's red bar, yellow title and
// mini-map at the left are left out.
enum ECarPaint
{
    Paint_Red,
    Paint_Blue,
    Paint_Yellow
};
int CountPaint(const CPngPicture& frame, ECarPaint paint)
{
    const size_t hud = 320;
    int count = 0;
    for (size_t i = 0; i + 2 < frame.Pixels.size(); i += 3)
    {
        if ((i / 3) % frame.Width < hud)
            continue;
        const int r = frame.Pixels[i], g = frame.Pixels[i + 1], b = frame.Pixels[i + 2];
        const bool match = paint == Paint_Red    ? r > 110 && g < r / 3 && b < r / 3
                           : paint == Paint_Blue ? b > 90 && r < b / 3 && g < b / 2
                                                 : r > 110 && g > r * 2 / 3 && b < r / 4;
        count += match ? 1 : 0;
    }
    return count;
}
} // namespace

// Runs the sound thread with the rest of the program.
TEST(ThreadDemoCourse, TheCourseRunDrivesThePlayersCarAmongTwoAICarsAndItsFramesShowThem)
{
    namespace fs = std::filesystem;
    CTempWorkingFolder folder;
    fs::copy(fs::path(TEST_DATA_DIR) / ".." / ".." / "resources", fs::path(folder.Path()) / "resources",
             fs::copy_options::recursive);
    fs::remove(fs::path(folder.Path()) / "resources" / "hollowpinestorm" / "hollowpinestorm.wad");
    // The script's pictures go into frames/, which the README's command makes.
    fs::create_directories(fs::path(folder.Path()) / "frames");
    setenv(CHostEventScript::EnvironmentVariable, "resources/hollowpinestorm/course.events", 1);
    CarsSeen.clear();
    CourseFile.clear();
    const char* argv[] = {"hollowpine"};
    int result = -1;
    const std::string log =
        CaptureStdoutOf([&] { result = RunPlatformEntry(MakeProbedApplication<CCourseProbe>, 1, argv); });
    unsetenv(CHostEventScript::EnvironmentVariable);

    EXPECT_EQ(result, 0);
    ASSERT_NE(log.find("hollowpinestorm: loading resources/hollowpinestorm/levels/course.xml"), std::string::npos)
        << log;
    ASSERT_NE(log.find("hollowpinestorm: on the race course"), std::string::npos) << log;

    // Two AI cars of the level and the player's car, which the player manager brought.
    ASSERT_EQ(CarsSeen.size(), 3u) << CourseFile;
    int players = 0;
    for (const SCarSeen& car : CarsSeen)
        players += car.Player ? 1 : 0;
    EXPECT_EQ(players, 1);
    for (size_t i = 0; i < CarsSeen.size(); ++i)
    {
        SCOPED_TRACE(i);
        const C3DVector& first = CarsSeen[i].First;
        const C3DVector& last = CarsSeen[i].Last;
        // The grid lies on the south straight, facing east: every car has driven on east along it (the player's by
        // its keys, the others by their brains) and stands on the road, not fallen through the ground or flown off.
        EXPECT_GT(last.X - first.X, 400.0f) << first.X << ", " << first.Y << " to " << last.X << ", " << last.Y;
        EXPECT_GT(last.Z, -50.0f);
        EXPECT_LT(last.Z, 200.0f);
    }

    // While the player drives, the frames show its red car and the blue and yellow AI cars.
    for (const char* name : {"frames/course-01-start.png", "frames/course-02-racing.png"})
    {
        SCOPED_TRACE(name);
        const CPngPicture frame = ReadPngPicture(folder.Path() + "/" + name, PNG_FORMAT_RGB);
        ASSERT_GT(frame.Width, 0u) << log;
        EXPECT_GT(CountPaint(frame, Paint_Red), 500);
        EXPECT_GT(CountPaint(frame, Paint_Blue), 100);
        EXPECT_GT(CountPaint(frame, Paint_Yellow), 500);
    }
}
