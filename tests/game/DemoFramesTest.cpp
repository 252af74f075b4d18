// The demo game run whole, headless, from a copy of its resources, "Start" tapped on its start screen first: a
// captured frame shows the clearing's meshes where they project through the camera that follows the player, and the
// footprints the game script marks with debug lines once F6 has switched debug drawing on; W and A walk the player
// along its camera's view and side, its camera keeping its offset. The same check serves the program's run in a window on a virtual X display
// (scripts/check-demo-run --display).

#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventScript.h"
#include "framework/AI/AIDebugFlags.h"
#include "framework/math/Spline.h"
#include "framework/math/Vector.h"
#include "DemoReadmeRun.h"
#include "support/DebugLinesOff.h"
#include "support/DemoStart.h"
#include "support/PngPicture.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct CVec
{
    double X, Y, Z;
    CVec operator-(const CVec& o) const { return {X - o.X, Y - o.Y, Z - o.Z}; }
    double Dot(const CVec& o) const { return X * o.X + Y * o.Y + Z * o.Z; }
    CVec Unit() const
    {
        const double length = std::sqrt(Dot(*this));
        return {X / length, Y / length, Z / length};
    }
};

// The darts' lit magenta.
bool IsDartPixel(const unsigned char* rgb)
{
    return rgb[0] > 150 && rgb[2] > 120 && rgb[1] < 90;
}

// Where a world point lands in a picture of the demo's view: player 0 stands at the clearing's entry point
// (-6, -10, 0.9) and its camera at the camera template's offset (-4, -6, 5) from it, looking at it, 60 degrees high.
bool Project(const CVec& point, unsigned int width, unsigned int height, double& x, double& y)
{
    const CVec target{-6, -10, 0.9};
    const CVec eye{target.X - 4, target.Y - 6, target.Z + 5};
    const CVec forward = (target - eye).Unit();
    const CVec left = CVec{-forward.Y, forward.X, 0}.Unit();
    const CVec up{forward.Y * left.Z - forward.Z * left.Y, forward.Z * left.X - forward.X * left.Z,
                  forward.X * left.Y - forward.Y * left.X};
    const CVec d = point - eye;
    const double depth = d.Dot(forward);
    if (depth <= 1.0)
        return false;
    const double focal = 1.0 / std::tan(30.0 * 3.14159265358979 / 180.0);
    // The view's rectangle counts its corners inclusively: its aspect is (width - 1) / (height - 1).
    const double aspect = static_cast<double>(width - 1) / (height - 1);
    x = (1.0 - d.Dot(left) * focal / aspect / depth) * 0.5 * width;
    y = (1.0 - d.Dot(up) * focal / depth) * 0.5 * height;
    return x >= 0 && y >= 0 && x < width && y < height;
}

template <typename Test>
bool HasPixelNear(const CPngPicture& frame, double x, double y, int reach, Test test)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
        {
            const int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
            if (px < 0 || py < 0 || px >= static_cast<int>(frame.Width) || py >= static_cast<int>(frame.Height))
                continue;
            if (test(&frame.Pixels[(static_cast<size_t>(py) * frame.Width + px) * 3]))
                return true;
        }
    return false;
}

// A debug line starts yellow: a yellow pixel within a few pixels of the point.
bool HasLinePixelNear(const CPngPicture& frame, double x, double y)
{
    return HasPixelNear(frame, x, y, 3,
                        [](const unsigned char* rgb) { return rgb[0] > 170 && rgb[1] > 170 && rgb[2] < 110; });
}

// The cabin's log walls: a lit brown, red over green over blue, which neither the sky, the ground nor a line shows
// (the collision grid's orange debug lines have no blue at all).
bool IsLogPixel(const unsigned char* rgb)
{
    return rgb[0] > 90 && rgb[0] >= rgb[1] + 25 && rgb[1] >= rgb[2] + 20 && rgb[2] >= 30;
}
// The clearing where the demo's view projects it: the cabin's log walls, and the footprints' debug lines when debug
// drawing is on (none at their corners when it is off); open sky above the pine holds neither.
void ExpectTheClearingsMeshesAndFootprints(const CPngPicture& frame, bool footprints = true)
{
    // The cabin's mesh, read from its OBJ file: its log walls where the south wall and the west wall project.
    for (const CVec& wall : {CVec{0.6, -1.2, 0.4}, CVec{-1.5, 0.8, 0.5}})
    {
        double x = 0, y = 0;
        ASSERT_TRUE(Project(wall, frame.Width, frame.Height, x, y)) << wall.X << "," << wall.Y;
        EXPECT_TRUE(HasPixelNear(frame, x, y, 2, IsLogPixel)) << "no log wall at " << x << "," << y;
    }
    // The footprints' lines start yellow at their near corners: the pine's, in front of its trunk, and the
    // campfire's, in front of its stones; the campfire's post rises from the middle of the ring, among its flames,
    // so only the corners tell that the lines are gone.
    const CVec marks[] = {{9.25, -6.75, 0}, {-0.75, -5.75, 0}, {0, -5, 0.15}};
    for (const CVec& mark : marks)
    {
        double x = 0, y = 0;
        ASSERT_TRUE(Project(mark, frame.Width, frame.Height, x, y)) << mark.X << "," << mark.Y;
        if (footprints)
        {
            EXPECT_TRUE(HasLinePixelNear(frame, x, y)) << "no line at " << x << "," << y << " for " << mark.X << ","
                                                       << mark.Y;
        }
        else if (mark.Z == 0)
        {
            EXPECT_FALSE(HasLinePixelNear(frame, x, y)) << "a line at " << x << "," << y << " for " << mark.X << ","
                                                        << mark.Y;
        }
    }
    // Open sky above the pine holds neither.
    double x = 0, y = 0;
    ASSERT_TRUE(Project(CVec{10, -6, 4.2}, frame.Width, frame.Height, x, y));
    EXPECT_FALSE(HasLinePixelNear(frame, x, y));
    EXPECT_FALSE(HasPixelNear(frame, x, y, 2, IsLogPixel));
    // The pine stands deep in the level's haze: its needles' green is pulled toward the haze's pale grey, far lighter
    // in red than the needles show without fog.
    ASSERT_TRUE(Project(CVec{10, -6, 2}, frame.Width, frame.Height, x, y));
    EXPECT_TRUE(HasPixelNear(frame, x, y, 2, [](const unsigned char* rgb) {
        return rgb[0] > 90 && rgb[1] > rgb[0] + 20 && rgb[2] > 100;
    })) << "no fogged needles at " << x << "," << y;
}
// The valley's hills in the top quarter of a picture from the camera that follows the player: their green, in the
// darker and the lighter shades of the baked ground under its lightmap.
void ExpectTheValleysHillsAtTheTop(const CPngPicture& frame)
{
    int green = 0, darker = 0, lighter = 0;
    for (unsigned int y = 0; y < frame.Height / 4; ++y)
        for (unsigned int x = 0; x < frame.Width; ++x)
        {
            const unsigned char* rgb = &frame.Pixels[(static_cast<size_t>(y) * frame.Width + x) * 3];
            if (rgb[1] > rgb[0] + 15 && rgb[1] > rgb[2] + 30)
            {
                ++green;
                darker += rgb[1] < 110 ? 1 : 0;
                lighter += rgb[1] > 150 ? 1 : 0;
            }
        }
    EXPECT_GT(green, 30000);
    EXPECT_GT(darker, 4000);
    EXPECT_GT(lighter, 4000);
}
// Copies the demo's loose files into the folder.
void CopyDemo(CTempWorkingFolder& folder)
{
    namespace fs = std::filesystem;
    fs::copy(fs::path(TEST_DATA_DIR) / ".." / ".." / "resources", fs::path(folder.Path()) / "resources",
             fs::copy_options::recursive);
    // The loose files are the game: a package built earlier could be older than they are.
    fs::remove(fs::path(folder.Path()) / "resources" / "hollowpinestorm" / "hollowpinestorm.wad");
}
// Runs the program on a copy of the demo's loose files (made now unless the folder has one) with the event script;
// whether it ended well.
bool RunDemo(CTempWorkingFolder& folder, const char* events, std::string& log)
{
    if (!std::filesystem::exists(std::filesystem::path(folder.Path()) / "resources"))
        CopyDemo(folder);
    folder.WriteFile("run.events", events);
    setenv(CHostEventScript::EnvironmentVariable, "run.events", 1);
    const char* argv[] = {"hollowpine"};
    int result = -1;
    log = CaptureStdoutOf([&] { result = bb_main(1, argv); });
    unsetenv(CHostEventScript::EnvironmentVariable);
    return result == 0;
}
// Starts the demo, captures two frames of play (counted from the tap on "Start") and exits right after the second.
std::string TwoCapturesOfPlay(int first, const char* firstName, int second, const char* secondName)
{
    return WithDemoStarted(std::to_string(first + DemoPausedFrames) + " capture " + firstName + "\n" +
                           std::to_string(second + DemoPausedFrames) + " capture " + secondName + "\n" +
                           std::to_string(second + 1 + DemoPausedFrames) + " exit\n");
}

// The HUD's bars: the green one that follows the game script's progress, and the red health bar under it.
enum EHudBar
{
    HudBar_Progress,
    HudBar_Health
};
// The bar's length in the picture: its longest run of its colour in its band, within the HUD's column.
int HudBarLength(const std::string& path, EHudBar bar)
{
    const CPngPicture frame = ReadPngPicture(path, PNG_FORMAT_RGB);
    EXPECT_GT(frame.Width, 285u) << path;
    const unsigned int top = bar == HudBar_Progress ? 88 : 95, bottom = bar == HudBar_Progress ? 108 : 125;
    int longest = 0;
    for (unsigned int y = top; y < bottom && y < frame.Height; ++y)
    {
        int run = 0;
        for (unsigned int x = 0; x < 285 && x < frame.Width; ++x)
        {
            const unsigned char* rgb = &frame.Pixels[(static_cast<size_t>(y) * frame.Width + x) * 3];
            const bool coloured = bar == HudBar_Progress ? rgb[1] > 180 && rgb[0] < 130 && rgb[2] < 140
                                                         : rgb[0] > 180 && rgb[1] < 110 && rgb[2] < 110;
            run = coloured ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}
} // namespace

// White text pixels of the frame-rate read-out in a box at the right of the picture, below the top row where the
// HUDs put their titles and places (a race's place at the top right) and clear of the HUD's column at the left.
int ReadOutPixelsAtTheTopRight(const CPngPicture& frame)
{
    int count = 0;
    for (unsigned int y = frame.Height / 8; y < frame.Height / 8 + 40 && y < frame.Height; ++y)
        for (unsigned int x = frame.Width * 2 / 3; x < frame.Width; ++x)
        {
            const unsigned char* rgb = &frame.Pixels[(static_cast<size_t>(y) * frame.Width + x) * 3];
            count += rgb[0] > 235 && rgb[1] > 235 && rgb[2] > 235 ? 1 : 0;
        }
    return count;
}

// The shipped game shows no debug drawing: the clearing's meshes show where they project, its footprints do not.
// F6 switches debug drawing on, and the game script's footprint lines appear; F4 shows the frame-rate read-out at the
// top right. Runs the sound thread with the rest of the program.
TEST(ThreadDemoFrames, F6ShowsTheFootprintsAndF4TheFrameRateAtTheTopRight)
{
    const CDebugLinesOff kept;
    CTempWorkingFolder folder;
    std::string log;
    ASSERT_TRUE(RunDemo(folder,
                        WithDemoStarted("6 capture plain.png\n7 key f6 down\n7 key f4 down\n8 key f6 up\n"
                                        "8 key f4 up\n10 capture switched.png\n11 exit\n")
                            .c_str(),
                        log))
        << log;

    const CPngPicture plain = ReadPngPicture(folder.Path() + "/plain.png", PNG_FORMAT_RGB);
    const CPngPicture switched = ReadPngPicture(folder.Path() + "/switched.png", PNG_FORMAT_RGB);
    ASSERT_GT(plain.Width, 0u) << log;
    ASSERT_GT(switched.Width, 0u) << log;
    {
        SCOPED_TRACE("before F6");
        ExpectTheClearingsMeshesAndFootprints(plain, false);
    }
    {
        SCOPED_TRACE("after F6");
        ExpectTheClearingsMeshesAndFootprints(switched, true);
    }
    EXPECT_LT(ReadOutPixelsAtTheTopRight(plain), 5);
    EXPECT_GT(ReadOutPixelsAtTheTopRight(switched), 40);
}

// The player's third-person input walks it under W along its camera's view, flattened onto the ground, and under A to
// the camera's left; the camera keeps the template's offset from it.
TEST(ThreadDemoPlayer, WAndAWalkThePlayerAlongItsCamerasViewAndSide)
{
    CTempWorkingFolder folder;
    std::string log;
    // After the game script's trip to the hollow and back (frames 8 to 12 of play, which starts after the tap).
    // A fixed frame time: a slow machine's longer frames would carry the first walk onto the plate, whose crates then
    // stop the second.
    const CSmallDemoWindow small;
    const std::string events = CSmallDemoWindow::Positions() + "1 step 0.033\n" +
                               WithDemoStarted("20 key w down\n40 key w up\n60 key a down\n80 key a up\n95 exit\n");
    ASSERT_TRUE(RunDemo(folder, events.c_str(), log)) << log;
    const size_t heads = log.find("demo: the player at (");
    ASSERT_NE(heads, std::string::npos) << log;
    // The camera sits at (-4, -6, 5) from the player and looks at it: ahead is (4, 6) and left (-6, 4), both flat.
    const double ahead[2] = {4 / std::sqrt(52.0), 6 / std::sqrt(52.0)};
    const double left[2] = {-ahead[1], ahead[0]};
    const double* expected[2] = {ahead, left};
    size_t at = heads;
    bool first = true;
    for (const double* direction : expected)
    {
        // Each walk is measured from where its key took hold: the body still slides a little after the previous
        // key's release, along the previous heading, and more so when frames are long.
        at = log.find("demo: the player at (", at);
        ASSERT_NE(at, std::string::npos) << log;
        double fromX = 0, fromY = 0, headingX = 0, headingY = 0;
        ASSERT_EQ(std::sscanf(log.c_str() + at, "demo: the player at (%lf, %lf) heads along (%lf, %lf)", &fromX, &fromY,
                              &headingX, &headingY),
                  4);
        if (first)
        {
            EXPECT_NEAR(fromX, -6.0, 1e-2);
            EXPECT_NEAR(fromY, -10.0, 1e-2);
            first = false;
        }
        const double heading = std::hypot(headingX, headingY);
        ASSERT_GT(heading, 0.0);
        EXPECT_GT((headingX * direction[0] + headingY * direction[1]) / heading, 0.999) << headingX << ", " << headingY;
        at = log.find("demo: the player stops at (", at);
        ASSERT_NE(at, std::string::npos) << log;
        double x = 0, y = 0, z = 0, cx = 0, cy = 0, cz = 0;
        ASSERT_EQ(std::sscanf(log.c_str() + at,
                              "demo: the player stops at (%lf, %lf, %lf), its camera at (%lf, %lf, %lf)", &x, &y, &z,
                              &cx, &cy, &cz),
                  6);
        const double movedX = x - fromX, movedY = y - fromY;
        const double moved = std::hypot(movedX, movedY);
        EXPECT_GT(moved, 0.5) << log.substr(heads, 1500);
        // The camera takes its place from the player's last position, so a walk across the view turns the heading
        // by up to two frames of motion: at most 2 x atan(5 x 0.1 / 7.2), 8 degrees, with the framework's longest
        // step.
        EXPECT_GT((movedX * direction[0] + movedY * direction[1]) / moved, 0.98) << x << ", " << y;
        EXPECT_NEAR(z, 0.9, 1e-2);
        EXPECT_NEAR(cx - x, -4.0, 1e-2);
        EXPECT_NEAR(cy - y, -6.0, 1e-2);
        EXPECT_NEAR(cz - z, 5.0, 1e-2);
    }
}

// While the device is tilted the game script hands the view to a first-person camera riding on the player, which banks
// against the device's roll (30% of it each frame from the player's level roll); then the following camera, level,
// takes the view back.
TEST(ThreadDemoPlayer, TheRidingCameraBanksAgainstTheDeviceRoll)
{
    CTempWorkingFolder folder;
    std::string log;
    const std::string events =
        DemoTour() +
        WithDemoStarted("100 tilt 0 0 30\n115 capture tilted.png\n120 tilt 0 0 -30\n130 tilt 0 0 0\n145 exit\n");
    ASSERT_TRUE(RunDemo(folder, events.c_str(), log)) << log;
    const size_t rides = log.find("hollowpinestorm: the view rides on the player");
    ASSERT_NE(rides, std::string::npos) << log;
    const size_t back = log.find("hollowpinestorm: the view follows the player again", rides);
    ASSERT_NE(back, std::string::npos) << log;
    int least = 0, most = 0, last = 0;
    for (size_t at = log.find("demo: the view banks ", rides); at != std::string::npos && at < back;
         at = log.find("demo: the view banks ", at + 1))
    {
        int bank = 0;
        ASSERT_EQ(std::sscanf(log.c_str() + at, "demo: the view banks %d degrees", &bank), 1);
        least = std::min(least, bank);
        most = std::max(most, bank);
        last = bank;
    }
    // 30% of 30 degrees is 9, one way and then the other; level again once the device is.
    EXPECT_LE(least, -7) << log.substr(rides, back - rides);
    EXPECT_GE(most, 7) << log.substr(rides, back - rides);
    EXPECT_EQ(last, 0) << log.substr(rides, back - rides);
    const CPngPicture frame = ReadPngPicture(folder.Path() + "/tilted.png", PNG_FORMAT_RGB);
    ASSERT_GT(frame.Width, 0u);
    // Looking out over the fence, the riding camera sees the sky box: its blue fills the top of the picture, where the
    // viewport's dark clear colour would otherwise show.
    EXPECT_TRUE(HasPixelNear(frame, frame.Width / 2.0, frame.Height * 0.08, 3,
                             [](const unsigned char* rgb) { return rgb[2] > 150 && rgb[2] > rgb[0] + 40; }));
}

// The same check on a frame the program captured elsewhere: scripts/check-demo-run --display runs it in a window on a
// virtual X display and names its capture in HOLLOWPINE_DEMO_FRAME. Skipped when nothing is named.
TEST(DemoFrames, ACapturedFrameShowsTheClearingsMeshesAndFootprints)
{
    const char* path = std::getenv("HOLLOWPINE_DEMO_FRAME");
    if (path == nullptr || *path == 0)
        GTEST_SKIP() << "no frame named in HOLLOWPINE_DEMO_FRAME";
    const CPngPicture frame = ReadPngPicture(path, PNG_FORMAT_RGB);
    ASSERT_GT(frame.Width, 0u) << path;
    ExpectTheClearingsMeshesAndFootprints(frame);
}

// The player's jointed figure sways idly while it stands at the entry point: it shows other poses a few frames apart.
TEST(ThreadDemoFrames, ThePlayersFigureIdlesWhileItStands)
{
    CTempWorkingFolder folder;
    std::string log;
    // After the game script's trip to the hollow and back (frames 8 to 12 of play, which starts after the tap). Fixed
    // steps, so the captures lie the same game time apart however fast the machine draws.
    const std::string events =
        "1 step 0.05\n" + WithDemoStarted("30 capture a.png\n38 capture b.png\n46 capture c.png\n47 exit\n");
    ASSERT_TRUE(RunDemo(folder, events.c_str(), log)) << log;
    // The figure's orange parts within reach of the player's middle, as positions.
    auto figure = [&](const char* file) {
        const CPngPicture frame = ReadPngPicture(folder.Path() + "/" + file, PNG_FORMAT_RGB);
        std::vector<size_t> orange;
        double x = 0, y = 0;
        if (frame.Width == 0 || !Project(CVec{-6, -10, 0.9}, frame.Width, frame.Height, x, y))
            return orange;
        for (int py = static_cast<int>(y) - 80; py <= static_cast<int>(y) + 80; ++py)
            for (int px = static_cast<int>(x) - 80; px <= static_cast<int>(x) + 80; ++px)
            {
                if (px < 0 || py < 0 || px >= static_cast<int>(frame.Width) || py >= static_cast<int>(frame.Height))
                    continue;
                const size_t at = static_cast<size_t>(py) * frame.Width + px;
                const unsigned char* rgb = &frame.Pixels[at * 3];
                if (rgb[0] > 170 && rgb[1] > 50 && rgb[1] < 170 && rgb[2] < 80)
                    orange.push_back(at);
            }
        return orange;
    };
    const std::vector<size_t> poses[] = {figure("a.png"), figure("b.png"), figure("c.png")};
    size_t mostChanged = 0;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_GT(poses[i].size(), 200u) << "frame " << i << ": no figure where the player stands";
        for (int j = i + 1; j < 3; ++j)
        {
            std::vector<size_t> changed;
            std::set_symmetric_difference(poses[i].begin(), poses[i].end(), poses[j].begin(), poses[j].end(),
                                          std::back_inserter(changed));
            mostChanged = std::max(mostChanged, changed.size());
        }
    }
    // About 2,500 figure pixels a frame, of which about 1,000 move between poses.
    EXPECT_GT(mostChanged, 100u);
}

// The player's figure runs a blend tree whose speed selector picks the idle while the player stands and the walk
// while W walks it, and back once it stops; a dart's hit plays the take-hit flinch on it as a one-shot, which runs to
// its end: the end event comes the sequence's length after the hit. Read from the demo's log.
TEST(ThreadDemoFrames, ThePlayersFigureWalksByItsSpeedAndItsFlinchEndsOnItsEndEvent)
{
    CTempWorkingFolder folder;
    std::string log;
    // The turret's second dart reaches the player within six seconds of play (180 frames): eleven are plenty. Every
    // frame counts a thirtieth of a second, so a loaded machine's long frames cannot carry the flinch past its end.
    const CSmallDemoWindow small;
    const std::string events =
        CSmallDemoWindow::Positions() + "1 step 0.033\n" + WithDemoStarted("20 key w down\n40 key w up\n330 exit\n");
    ASSERT_TRUE(RunDemo(folder, events.c_str(), log)) << log;

    const std::string picks = "demo: the figure's speed selector picks ";
    std::vector<std::pair<std::string, double>> choices;
    for (size_t at = log.find(picks); at != std::string::npos; at = log.find(picks, at + 1))
    {
        char input[32] = {};
        double speed = -1;
        ASSERT_EQ(std::sscanf(log.c_str() + at + picks.size(), "%31s at speed %lf", input, &speed), 2);
        choices.emplace_back(input, speed);
    }
    // Standing at first, walking, standing again; the walk chosen at the walking speed, the idle below its threshold
    // (half a unit a second).
    ASSERT_GE(choices.size(), 3u) << log;
    EXPECT_EQ(choices.front().first, "Idle");
    const auto walk = std::find_if(choices.begin(), choices.end(), [](const auto& c) { return c.first == "Walk"; });
    ASSERT_NE(walk, choices.end()) << log;
    EXPECT_GE(walk->second, 0.5);
    EXPECT_EQ(choices.back().first, "Idle");
    EXPECT_LT(choices.back().second, 0.5);

    const size_t hit = log.find("demo: a dart hits the player, who plays takehit");
    ASSERT_NE(hit, std::string::npos) << log;
    const std::string ends = "demo: the player's takehit ends ";
    const size_t end = log.find(ends, hit);
    ASSERT_NE(end, std::string::npos) << log.substr(hit);
    double after = -1, length = -1;
    ASSERT_EQ(std::sscanf(log.c_str() + end + ends.size(), "%lf s after the hit, its length %lf s", &after, &length), 2);
    EXPECT_GT(length, 0.2);
    // Within a few frames of its length: not cut short by a stop.
    EXPECT_NEAR(after, length, 0.1) << log.substr(hit, end - hit + 80);
}

// The script launches a dart of ours sideways; it flies along its nose (+x) at the speed it was given and stops at the
// fence's east wall. Every frame counts a thirtieth of a second: three units a second from x = 8, so it is still on
// its way after a few frames, and long at the wall by the last one, however fast the machine draws.
TEST(ThreadDemoFrames, TheDartFliesAlongItsNoseAndStopsAtTheFence)
{
    CTempWorkingFolder folder;
    std::string log;
    // After the game script's trip to the hollow and back (frames 8 to 12 of play, which starts after the tap).
    const std::string events = WithDemoStarted("1 step 0.033\n" + std::to_string(14 + DemoPausedFrames) +
                                               " capture flight.png\n420 capture wall.png\n421 exit\n");
    ASSERT_TRUE(RunDemo(folder, events.c_str(), log)) << log;
    EXPECT_NE(log.find("dart: launched"), std::string::npos) << log;
    const auto isDart = IsDartPixel;
    // Where the dart is seen along its way at y = -8, z = 0.5; the nearest x to the wall first.
    auto seenAt = [&](const CPngPicture& frame) {
        for (double x = 13.8; x >= 7.0; x -= 0.1)
        {
            double px = 0, py = 0;
            if (Project(CVec{x, -8, 0.5}, frame.Width, frame.Height, px, py) && HasPixelNear(frame, px, py, 1, isDart))
                return x;
        }
        return 0.0;
    };
    const CPngPicture flight = ReadPngPicture(folder.Path() + "/flight.png", PNG_FORMAT_RGB);
    ASSERT_GT(flight.Width, 0u) << log;
    const double flying = seenAt(flight);
    // By frame 14 of play the dart's front is well short of the wall.
    EXPECT_GT(flying, 7.5);
    EXPECT_LT(flying, 13.0);
    const CPngPicture wall = ReadPngPicture(folder.Path() + "/wall.png", PNG_FORMAT_RGB);
    ASSERT_GT(wall.Width, 0u) << log;
    EXPECT_GT(seenAt(wall), 13.5);
}

// The drone follows the ranger's round from its first waypoint, in front of the player's camera: its cyan rotors are
// seen where stretches of that curve project, at other places in other frames. The pictures are taken before the
// game script's trip to the hollow and its ride on the player change the view. Every frame counts a thirtieth of a
// second, so the pictures show the same stretch of the round however fast the machine draws.
TEST(ThreadDemoFrames, TheDroneFollowsItsRoundInTheCapturedFrames)
{
    CTempWorkingFolder folder;
    std::string log;
    std::vector<int> frames;
    for (int frame = 20; frame <= 105; frame += 5)
        frames.push_back(frame);
    std::string events = "1 step 0.033\n";
    for (const int frame : frames)
        events += std::to_string(frame + DemoPausedFrames) + " capture " + std::to_string(frame) + ".png\n";
    events += std::to_string(106 + DemoPausedFrames) + " exit\n";
    ASSERT_TRUE(RunDemo(folder, WithDemoStarted(events).c_str(), log)) << log;
    const CQuadraticSpline<C3DVector> round({C3DVector(0, -10, 0), C3DVector(8, 8, 0), C3DVector(-8, 8, 0)});
    // Where on the round the rotors are seen: the sample (piece x 100 + hundredths) whose point at rotor height
    // projects nearest the rotors' middle, or -1 when no rotor shows (behind the cabin) or none projects near it.
    auto seenAt = [&](const std::string& file) {
        const CPngPicture frame = ReadPngPicture(folder.Path() + "/" + file, PNG_FORMAT_RGB);
        double sumX = 0, sumY = 0;
        size_t count = 0;
        for (unsigned int y = 0; y < frame.Height; ++y)
            for (unsigned int x = 0; x < frame.Width; ++x)
            {
                const unsigned char* rgb = &frame.Pixels[(static_cast<size_t>(y) * frame.Width + x) * 3];
                if (rgb[0] < 110 && rgb[1] > 140 && rgb[2] > 140)
                {
                    sumX += x;
                    sumY += y;
                    ++count;
                }
            }
        if (count < 20)
            return -1;
        int best = -1;
        double bestDistance = 30.0;
        for (unsigned int piece = 0; piece < round.GetNumPoints(); ++piece)
            for (int step = 0; step <= 100; ++step)
            {
                C3DVector point, tangent;
                double px = 0, py = 0;
                if (!round.Evaluate(step / 100.0f, piece, point, tangent) ||
                    !Project(CVec{point.X, point.Y, 1.55}, frame.Width, frame.Height, px, py))
                    continue;
                const double distance = std::hypot(px - sumX / count, py - sumY / count);
                if (distance < bestDistance)
                {
                    bestDistance = distance;
                    best = static_cast<int>(piece) * 100 + step;
                }
            }
        return best;
    };
    std::vector<int> seen;
    std::string places;
    for (const int frame : frames)
    {
        const int at = seenAt(std::to_string(frame) + ".png");
        places += " " + std::to_string(at);
        if (at >= 0)
            seen.push_back(at);
    }
    ASSERT_GE(seen.size(), 2u) << "the drone is seen on its round in fewer than two frames:" << places;
    EXPECT_GT(*std::max_element(seen.begin(), seen.end()), *std::min_element(seen.begin(), seen.end()) + 5)
        << "the drone stays in one place:" << places;
}

// The README's run begins on the start screen over the paused level and the game script's splash: its script taps
// "Options" once (its options screen comes and goes, and a new start screen takes the first one's place), then
// "Start", whose script shows the HUD and closes the screen. The labelled buttons are gone from
// the next pictures, the HUD's title is there, and the game script's frames (the end of the splash) only begin once
// the level runs.
TEST_F(ThreadDemoReadmeRun, TheReadmeRunStartsOnTheStartScreenAndTheLevelRunsAfterStart)
{
    const CTempWorkingFolder& folder = *Folder;
    const std::string& log = Log;
    ASSERT_EQ(Result, 0) << log.substr(log.size() > 20000 ? log.size() - 20000 : 0);
    const size_t started = log.find("demo: start pressed after 1 press(es) of options; the HUD replaces the start screen");
    ASSERT_NE(started, std::string::npos) << log;
    const size_t splash = log.find("hollowpinestorm: splash drawn");
    const size_t splashEnded = log.find("hollowpinestorm: splash ended");
    EXPECT_LT(splash, started);
    EXPECT_LT(started, splashEnded);
    EXPECT_NE(splashEnded, std::string::npos) << log;

    // The start button, in its pressed colour where the finger taps it, with no cursor image over its label (a touch
    // hides the mouse cursor); the ground there once the screen has gone. The HUD's title then shows its
    // tag-coloured first word at the top left.
    auto isStartButton = [](const unsigned char* rgb) { return rgb[0] > 180 && rgb[1] > 170 && rgb[2] + 40 < rgb[0]; };
    auto isCursorDisc = [](const unsigned char* rgb)
    { return rgb[0] > 100 && rgb[0] < 160 && rgb[0] == rgb[1] && rgb[1] == rgb[2]; };
    auto isTitleGold = [](const unsigned char* rgb) { return rgb[0] > 200 && rgb[1] > 160 && rgb[2] < 100; };
    const CPngPicture shown = ReadPngPicture(folder.Path() + "/frames/01-start-screen.png", PNG_FORMAT_RGB);
    ASSERT_GT(shown.Width, 0u) << log;
    EXPECT_TRUE(HasPixelNear(shown, 430, 472, 0, isStartButton));
    EXPECT_FALSE(HasPixelNear(shown, 512, 472, 0, isCursorDisc));
    EXPECT_FALSE(HasPixelNear(shown, 90, 17, 10, isTitleGold)) << "no HUD before the start";
    // The splash's dimmed gold title on its green panel shows through the screen's translucent backdrop.
    auto isSplashGold = [](const unsigned char* rgb) { return rgb[0] > 110 && rgb[1] > 90 && rgb[0] > rgb[2] + 60; };
    auto isSplashPanel = [](const unsigned char* rgb)
    { return rgb[1] < 100 && rgb[1] > rgb[0] + 20 && rgb[1] > rgb[2] + 15; };
    EXPECT_TRUE(HasPixelNear(shown, 512, 100, 40, isSplashGold));
    EXPECT_TRUE(HasPixelNear(shown, 150, 40, 2, isSplashPanel));
    const CPngPicture running = ReadPngPicture(folder.Path() + "/frames/04-released.png", PNG_FORMAT_RGB);
    ASSERT_GT(running.Width, 0u) << log;
    EXPECT_FALSE(HasPixelNear(running, 440, 472, 2, isStartButton));
    EXPECT_TRUE(HasPixelNear(running, 90, 17, 10, isTitleGold));
    // Every letter of the title's gold "Hollow" shows at the HUD's small size, the two narrow l's too: six columns of
    // ink apart from one another (without them the word falls apart into "Ho  ow").
    int inkRuns = 0;
    bool inInk = false;
    for (unsigned int x = 70; x < 190; ++x)
    {
        bool ink = false;
        for (unsigned int y = 5; y < 25; ++y)
            ink = ink || isTitleGold(&running.Pixels[(static_cast<size_t>(y) * running.Width + x) * 3]);
        inkRuns += ink && !inInk ? 1 : 0;
        inInk = ink;
    }
    EXPECT_GE(inkRuns, 6);
}

// The valley round the clearing, at the top of the player camera's view: its terrain (the grass terrain made at
// activation and registered under the heightmap's name, four chunks under the texture baked from the ground's colours
// and its lightmap) shows green hills, shaded darker and lighter by the slope, and the violet glider over their foot
// (it starts north-east of the clearing once the level runs and is still in view by its frame 40 at the longest step).
// The logged flight keeps its circle and its clearance over the ground.
TEST(ThreadDemoFrames, TheGliderFliesOverTheTexturedHills)
{
    CTempWorkingFolder folder;
    std::string log;
    const std::string events = TwoCapturesOfPlay(14, "valley.png", 40, "later.png");
    ASSERT_TRUE(RunDemo(folder, events.c_str(), log)) << log;
    EXPECT_NE(log.find("demo: the valley's terrain resources/hollowpinestorm/levels/valley_terrain.ter (registered) "
                       "in 4 chunks under TerrainTexture of 256 x 256"),
              std::string::npos)
        << log;
    for (const char* name : {"/valley.png", "/later.png"})
    {
        SCOPED_TRACE(name);
        const CPngPicture frame = ReadPngPicture(folder.Path() + name, PNG_FORMAT_RGB);
        ASSERT_GT(frame.Width, 0u) << log;
        int glider = 0;
        for (unsigned int y = 0; y < frame.Height / 4; ++y)
            for (unsigned int x = 0; x < frame.Width; ++x)
            {
                const unsigned char* rgb = &frame.Pixels[(static_cast<size_t>(y) * frame.Width + x) * 3];
                glider += rgb[2] > 140 && rgb[1] < 90 && rgb[0] > 50 && rgb[0] < 150 && rgb[2] > rgb[0] + 40 ? 1 : 0;
            }
        EXPECT_GT(glider, 50);
        ExpectTheValleysHillsAtTheTop(frame);
    }

    int reports = 0;
    for (size_t at = log.find("demo: the glider at ("); at != std::string::npos;
         at = log.find("demo: the glider at (", at + 1))
    {
        float x = 0, y = 0, z = 0, ground = 0;
        ASSERT_EQ(std::sscanf(log.c_str() + at, "demo: the glider at (%f, %f, %f) over ground at %f", &x, &y, &z,
                              &ground),
                  4);
        EXPECT_NEAR(z - ground, 0.7f, 0.011f);
        EXPECT_NEAR(std::sqrt(x * x + y * y), 19.0f, 0.02f);
        ++reports;
    }
    EXPECT_GE(reports, 1);
}

// The glider carries a blob shadow and the valley a shadow overlay with the demo's shadow material, a dark blue disc
// blended over the grey ground: in frames of play the disc lies under the glider and moves with it. Every frame counts
// 0.05 s of game time, so the pictures are 0.7 s apart on any machine, however busy.
TEST(ThreadDemoFrames, TheGlidersShadowFollowsItOverTheHills)
{
    CTempWorkingFolder folder;
    std::string log;
    const std::string events = "1 step 0.05\n" + TwoCapturesOfPlay(1, "first.png", 15, "second.png");
    ASSERT_TRUE(RunDemo(folder, events.c_str(), log)) << log;
    EXPECT_NE(log.find("LoadResource : resources/hollowpinestorm/materials/shadow.mat"), std::string::npos) << log;

    struct CSpot
    {
        double X = 0, Y = 0;
        int Count = 0;
        void Add(unsigned int x, unsigned int y)
        {
            X += x;
            Y += y;
            ++Count;
        }
        void Average()
        {
            X /= Count > 0 ? Count : 1;
            Y /= Count > 0 ? Count : 1;
        }
    };
    CSpot glider[2], shadow[2];
    const char* const names[2] = {"/first.png", "/second.png"};
    for (int f = 0; f < 2; ++f)
    {
        SCOPED_TRACE(names[f]);
        const CPngPicture frame = ReadPngPicture(folder.Path() + names[f], PNG_FORMAT_RGB);
        ASSERT_GT(frame.Width, 0u) << log;
        const auto at = [&](unsigned int x, unsigned int y) {
            return &frame.Pixels[(static_cast<size_t>(y) * frame.Width + x) * 3];
        };
        // In these frames the glider flies over the far hills, in the top sixth of the view.
        for (unsigned int y = 0; y < frame.Height / 6; ++y)
            for (unsigned int x = 0; x < frame.Width; ++x)
            {
                const unsigned char* rgb = at(x, y);
                if (rgb[2] > 140 && rgb[1] < 90 && rgb[0] > 50 && rgb[0] < 150 && rgb[2] > rgb[0] + 40)
                    glider[f].Add(x, y);
            }
        ASSERT_GT(glider[f].Count, 50);
        glider[f].Average();
        // Round it and below: the green ground darkened by the blue disc (still greenest, its red the lowest; the
        // lit ground is twice as bright, the translucent fence box to the right is greener).
        const int gx = static_cast<int>(glider[f].X), gy = static_cast<int>(glider[f].Y);
        for (int y = std::max(gy - 20, 0); y < gy + 60; ++y)
            for (int x = std::max(gx - 60, 0); x < std::min(gx + 60, static_cast<int>(frame.Width)); ++x)
            {
                const unsigned char* rgb = at(x, y);
                const int r = rgb[0], g = rgb[1], b = rgb[2];
                if (r < 45 && g < 60 && g > r && b > r && b < g)
                    shadow[f].Add(x, y);
            }
        EXPECT_GT(shadow[f].Count, 200);
        shadow[f].Average();
        EXPECT_NEAR(shadow[f].X, glider[f].X, 25.0);
        EXPECT_NEAR(shadow[f].Y, glider[f].Y + 10.0, 20.0);
    }
    // The glider moved on between the pictures, and its shadow with it.
    const double gx = glider[1].X - glider[0].X, gy = glider[1].Y - glider[0].Y;
    const double sx = shadow[1].X - shadow[0].X, sy = shadow[1].Y - shadow[0].Y;
    EXPECT_GT(std::hypot(gx, gy), 5.0);
    EXPECT_LT(std::hypot(sx - gx, sy - gy), 8.0) << gx << "," << gy << " " << sx << "," << sy;
}

// The HUD's column holds a gauge under its texts, bound to "demo.ui.progress", which the game script raises at its
// heartbeats: its green bar, left under the title, is longer in a later frame than in an early one. A step of 0.15 is
// about 25 pixels; the heartbeat comes once a second of game time, and 240 frames last at least 4 s of it (frames come
// at most 60 a second, each counting its real time up to 0.1 s), so at least two steps lie between the pictures.
TEST(ThreadDemoFrames, TheHudsBarFillsAsTheGameScriptRaisesTheProgress)
{
    CTempWorkingFolder folder;
    std::string log;
    const std::string events = TwoCapturesOfPlay(10, "early.png", 420, "late.png");
    ASSERT_TRUE(RunDemo(folder, events.c_str(), log)) << log;

    const int early = HudBarLength(folder.Path() + "/early.png", HudBar_Progress);
    const int late = HudBarLength(folder.Path() + "/late.png", HudBar_Progress);
    EXPECT_GT(late, early + 40) << "early " << early << ", late " << late;
}


// The walk of the README run: the first steps open the chest behind the start (its loot spills out) and bump into the
// lantern lying in the clearing, whose script hands it to the player's inventory (it goes into the figure's right
// hand), then the steps to the right brush the thorn bush,
// whose script takes four of the player's ten hit points and sets "demo.hud.health": the HUD's red bar, under the
// green one, is then clearly shorter (six tenths of the gauge; what shows of the full bar beside the HUD's board is a
// little less than the whole).
TEST(ThreadDemoFrames, TheWalkPicksUpTheLanternTheThornsShortenTheHealthBarAndThePlateArmsTheCrates)
{
    CTempWorkingFolder folder;
    std::string log;
    // The bar is full from the start of play; the walk's frames take their real time, so where it leads differs a
    // little from run to run, and the bush is long enough for that.
    const std::string events = WithDemoStarted("12 capture before.png\n20 key w down\n32 key w up\n32 key d down\n"
                                               "45 key d up\n52 capture after.png\n75 exit\n");
    ASSERT_TRUE(RunDemo(folder, events.c_str(), log)) << log;
    const size_t picked = log.find("pickup: the lantern is in the hand of");
    const size_t scratched = log.find("thorns: CWorldObject scratched, health 6 of 10");
    ASSERT_NE(picked, std::string::npos) << log;
    ASSERT_NE(scratched, std::string::npos) << log;
    EXPECT_LT(picked, scratched);
    // The first steps also touch the chest behind the start: it opens and its loot spills out round it.
    const size_t opened = log.find("chest: opened by CWorldObject, ");
    ASSERT_NE(opened, std::string::npos) << log;
    EXPECT_EQ(log.find(" 0 things of loot inside", opened), std::string::npos) << log;
    EXPECT_NE(log.find("chest: the loot lies round it, 0 things left inside", opened), std::string::npos) << log;
    // The steps to the right also press the plate at the bush's foot, which arms the crate spawner: only then do
    // crates drop from the shared pool (the run goes on a little past the second picture for them).
    const size_t pressed = log.find("plate: pressed by CWorldObject");
    const size_t armed = log.find("cratespawner: armed by CMessage_Activate");
    const size_t dropped = log.find("cratespawner: crate 1 dropped from the shared pool");
    ASSERT_NE(pressed, std::string::npos) << log;
    ASSERT_NE(armed, std::string::npos) << log;
    ASSERT_NE(dropped, std::string::npos) << log;
    EXPECT_LT(pressed, armed);
    EXPECT_LT(armed, dropped);

    const int before = HudBarLength(folder.Path() + "/before.png", HudBar_Health);
    const int after = HudBarLength(folder.Path() + "/after.png", HudBar_Health);
    EXPECT_GT(before, 180) << log;
    EXPECT_LT(after, before - 50) << "before " << before << ", after " << after;
    EXPECT_GT(after, before / 3) << "before " << before << ", after " << after;
}

namespace
{
// The pale blue of the ghost's figure, lit: bluer than the drone's cyan rotors, which are as green as they are blue.
bool IsGhostPixel(const unsigned char* rgb)
{
    return rgb[2] > 200 && rgb[2] > rgb[1] + 30 && rgb[1] > rgb[0] + 15 && rgb[0] > 100;
}
// The ghost's pixels round the player's start, where the path it replays runs (the HUD at the top left and the sky
// stay out).
int GhostPixelsNearTheStart(const CPngPicture& frame)
{
    int count = 0;
    for (unsigned int y = 200; y < 480 && y < frame.Height; ++y)
        for (unsigned int x = 300; x < 760 && x < frame.Width; ++x)
            count += IsGhostPixel(&frame.Pixels[(static_cast<size_t>(y) * frame.Width + x) * 3]) ? 1 : 0;
    return count;
}
} // namespace

// The README run's trip to the hollow and back: the game script names the level and shows the loading screen over the
// HUD (its translucent panel and "Loading" text), the loader thread loads the hollow while the clearing goes on, the
// display fades to black, the hollow is made current and fades back in. There the lantern becomes the player's
// companion and the player walks through the gate its touch opens into the door, whose exit point carries both to the
// clearing's entry point; back in the clearing the ghost replays the path the player walked on the first visit, which
// the demo recorded.
TEST_F(ThreadDemoReadmeRun, TheReadmeRunGoesToTheHollowThroughTheLoadingScreenAndBackThroughTheDoor)
{
    const CTempWorkingFolder& folder = *Folder;
    const std::string& log = Log;
    // The loading screen, the fade and the walk to the door last seconds of game time, however many frames that is
    // (each frame counts its real time, up to 0.1 s): the run's pictures over the whole trip catch them at any frame
    // rate, every second frame while the loading screen may show, so that the label's blink (half a second hidden) is
    // caught too.
    const std::vector<int> tripFrames = TripFrames();
    ASSERT_EQ(Result, 0) << log.substr(log.size() > 20000 ? log.size() - 20000 : 0);
    const size_t recording = log.find("demo: recording the player's path to ");
    const size_t loading = log.find("hollowpinestorm: loading resources/hollowpinestorm/levels/hollow.xml");
    const size_t thread = log.find("Thread 'loadingscreen' started", loading);
    const size_t saved = log.find("savedlevels/clearing.xml", thread);
    const size_t activated = log.find("hollow: hollow activated", thread);
    ASSERT_NE(recording, std::string::npos) << log;
    ASSERT_NE(loading, std::string::npos) << log;
    ASSERT_NE(thread, std::string::npos) << log;
    ASSERT_NE(activated, std::string::npos) << log;
    EXPECT_LT(recording, loading);
    EXPECT_LT(saved, activated);
    // In the hollow: the companion, the walk, the door's transition to the clearing's entry point, where the player
    // stands as at the start and the companion a hundred units along.
    const size_t companion = log.find("hollowpinestorm: the lantern follows the player as its companion", activated);
    const size_t walks = log.find("hollowpinestorm: the player walks to the door", activated);
    // The walk pushes the gate on the way open by touching it.
    const size_t gate = log.find("gate: opened by CWorldObject, it swings to the north", activated);
    const size_t off = log.find("hollowpinestorm: off to resources/hollowpinestorm/levels/clearing.xml", activated);
    const size_t door = log.find("door: CWorldObject goes through the door to the clearing", activated);
    ASSERT_NE(companion, std::string::npos) << log.substr(activated);
    ASSERT_NE(walks, std::string::npos) << log.substr(activated);
    ASSERT_NE(door, std::string::npos) << log.substr(activated);
    ASSERT_NE(gate, std::string::npos) << log.substr(activated);
    EXPECT_LT(companion, walks);
    EXPECT_LT(walks, gate);
    EXPECT_LT(gate, off);
    EXPECT_LT(off, door);
    const size_t back = log.find("clearing: clearing activated", door);
    ASSERT_NE(back, std::string::npos) << log.substr(activated);
    EXPECT_NE(log.find("hollowpinestorm: back through the door, the player at (-6.0, -10.0), its companion at "
                       "(-6.0, 90.0)",
                       back),
              std::string::npos)
        << log.substr(activated);
    EXPECT_NE(log.find("demo: the ghost replays the player's path of the first visit from ", back), std::string::npos)
        << log.substr(activated);
    // The LoadWorld way back is gone: the clearing is loaded once more, no sooner than the door asked for it.
    EXPECT_EQ(log.find("using saved world file", activated), log.find("using saved world file", door));

    auto brightness = [](const CPngPicture& frame)
    {
        double sum = 0;
        for (const unsigned char value : frame.Pixels)
            sum += value;
        return frame.Pixels.empty() ? 0.0 : sum / frame.Pixels.size();
    };
    const CPngPicture before = ReadPngPicture(folder.Path() + "/frames/10-tilted.png", PNG_FORMAT_RGB);
    ASSERT_GT(before.Width, 0u) << log;
    // The first visit's walk shows no ghost.
    for (const char* name : {"/frames/05-walk.png", "/frames/07-keys.png"})
    {
        const CPngPicture walk = ReadPngPicture(folder.Path() + name, PNG_FORMAT_RGB);
        ASSERT_GT(walk.Width, 0u) << name;
        EXPECT_LT(GhostPixelsNearTheStart(walk), 20) << name;
    }
    // A picture with the white "Loading" in the middle of the window over the darkened level, and a later one the fade
    // has darkened much further. Above the label the yellow star spins: pictures of it at full light (the fade dims it
    // later) show it turned, its pixels far apart, while the label blinks, missing from some pictures the star is in.
    // After the return, pictures with the ghost (standing in the player's figure when it is at the end of its path,
    // well clear of it as it walks).
    auto isWhite = [](const unsigned char* rgb) { return rgb[0] > 200 && rgb[1] > 200 && rgb[2] > 200; };
    auto isStar = [](const unsigned char* rgb) { return rgb[0] > 200 && rgb[1] > 160 && rgb[2] < 90; };
    std::vector<std::vector<bool>> stars;
    int withLabel = 0, withoutLabel = 0;
    double shown = -1, darkest = -1;
    int ghost = 0;
    std::string ghostCounts;
    for (const int frame : tripFrames)
    {
        const CPngPicture picture =
            ReadPngPicture(folder.Path() + "/trip" + std::to_string(frame) + ".png", PNG_FORMAT_RGB);
        ASSERT_GT(picture.Width, 0u) << frame;
        if (HasPixelNear(picture, 512, 214, 6, isStar))
        {
            std::vector<bool> star;
            for (int y = 180; y < 248; ++y)
                for (int x = 478; x < 546; ++x)
                    star.push_back(isStar(&picture.Pixels[(size_t(y) * picture.Width + size_t(x)) * 3]));
            stars.push_back(star);
            (HasPixelNear(picture, 512, 298, 24, isWhite) ? withLabel : withoutLabel) += 1;
        }
        const double light = brightness(picture);
        if (shown < 0)
        {
            if (light < brightness(before) && HasPixelNear(picture, 512, 298, 24, isWhite))
                shown = light;
        }
        else
        {
            if (darkest < 0 || light < darkest)
                darkest = light;
            const int seen = GhostPixelsNearTheStart(picture);
            ghost = std::max(ghost, seen);
            ghostCounts += " " + std::to_string(seen);
        }
    }
    ASSERT_GE(shown, 0.0) << "no picture of the loading screen";
    EXPECT_GE(darkest, 0.0);
    EXPECT_LT(darkest, shown * 0.7);
    EXPECT_GT(ghost, 150) << "ghost pixels in the pictures after the loading screen:" << ghostCounts;
    // The loading screen dims the whole window, its left and right edges too, against the same view before it; the
    // command screen carries its white "Commands" title over its panel.
    {
        const CPngPicture open = ReadPngPicture(folder.Path() + "/frames/08-second-touch.png", PNG_FORMAT_RGB);
        const CPngPicture loading = ReadPngPicture(folder.Path() + "/frames/11-loading-screen.png", PNG_FORMAT_RGB);
        const CPngPicture commands = ReadPngPicture(folder.Path() + "/frames/09-command-screen.png", PNG_FORMAT_RGB);
        ASSERT_EQ(open.Width, 1024u);
        ASSERT_EQ(loading.Width, 1024u);
        ASSERT_EQ(commands.Width, 1024u);
        auto stripLight = [](const CPngPicture& frame, unsigned int left)
        {
            double sum = 0;
            for (unsigned int y = 0; y < frame.Height; ++y)
                for (unsigned int x = left; x < left + 8; ++x)
                    for (int k = 0; k < 3; ++k)
                        sum += frame.Pixels[(static_cast<size_t>(y) * frame.Width + x) * 3 + k];
            return sum / (frame.Height * 8.0 * 3.0);
        };
        for (const unsigned int left : {0u, 1016u})
            EXPECT_LT(stripLight(loading, left), 0.7 * stripLight(open, left)) << "the strip at x " << left;
        int title = 0;
        for (unsigned int y = 228; y < 256; ++y)
            for (unsigned int x = 440; x < 584; ++x)
                title += isWhite(&commands.Pixels[(static_cast<size_t>(y) * commands.Width + x) * 3]) ? 1 : 0;
        EXPECT_GT(title, 15) << "no title on the command screen";
    }
    const CPngPicture readme = ReadPngPicture(folder.Path() + "/frames/15-ghost.png", PNG_FORMAT_RGB);
    ASSERT_GT(readme.Width, 0u) << log;
    // The clearing is back as it was left, the valley's hills round it.
    {
        SCOPED_TRACE("15-ghost.png");
        ExpectTheValleysHillsAtTheTop(readme);
    }
    // The hollow is a place of its own: its dusk haze, rose over dark pines, fills the top of the picture where the
    // clearing shows green hills under a pale blue haze.
    const CPngPicture hollow = ReadPngPicture(folder.Path() + "/frames/13-hollow.png", PNG_FORMAT_RGB);
    ASSERT_GT(hollow.Width, 0u) << log;
    auto topCounts = [](const CPngPicture& frame)
    {
        int rose = 0, green = 0;
        for (unsigned int y = 0; y < frame.Height / 4; ++y)
            for (unsigned int x = 0; x < frame.Width; ++x)
            {
                const unsigned char* rgb = &frame.Pixels[(static_cast<size_t>(y) * frame.Width + x) * 3];
                rose += rgb[0] > 100 && rgb[0] > rgb[1] + 25 && rgb[2] > rgb[1] + 10 ? 1 : 0;
                green += rgb[1] > rgb[0] + 15 && rgb[1] > rgb[2] + 30 ? 1 : 0;
            }
        return std::make_pair(rose, green);
    };
    const std::pair<int, int> inHollow = topCounts(hollow), inClearing = topCounts(readme);
    EXPECT_GT(inHollow.first, 20000) << "no dusk haze in the hollow";
    EXPECT_LT(inHollow.second, 15000) << "green hills in the hollow";
    EXPECT_LT(inClearing.first, 5000) << "dusk haze in the clearing";
    auto lit = [](const std::vector<bool>& star) { return size_t(std::count(star.begin(), star.end(), true)); };
    size_t most = 0;
    for (const std::vector<bool>& star : stars)
        most = std::max(most, lit(star));
    double turned = 0;
    for (const std::vector<bool>& a : stars)
        for (const std::vector<bool>& b : stars)
            if (lit(a) * 5 >= most * 4 && lit(b) * 5 >= most * 4)
            {
                size_t apart = 0;
                for (size_t i = 0; i < a.size(); ++i)
                    apart += a[i] != b[i] ? 1 : 0;
                turned = std::max(turned, double(apart) / double(most));
            }
    EXPECT_GT(turned, 0.2) << "the star does not turn";
    EXPECT_GT(withLabel, 0);
    EXPECT_GT(withoutLabel, 0) << "the label does not blink";
}

// On the options screen "Music on", tapped once, keeps flashing white after the release (a tenth of a second in its
// own green, a tenth in white) until the next touch: pictures of every frame show both, whatever the frame times.
TEST(ThreadDemoFrames, TheMusicButtonFlashesAfterItsPress)
{
    CTempWorkingFolder folder;
    std::string events =
        "3 touch down 0 512 555\n4 touch up 0 512 555\n12 touch down 0 512 300\n13 touch up 0 512 300\n";
    for (int frame = 30; frame < 60; ++frame)
        events += std::to_string(frame) + " capture f" + std::to_string(frame) + ".png\n";
    std::string log;
    ASSERT_TRUE(RunDemo(folder, (events + "60 exit\n").c_str(), log)) << log;
    auto isWhite = [](const unsigned char* rgb) { return rgb[0] > 220 && rgb[1] > 220 && rgb[2] > 220; };
    auto isGreen = [](const unsigned char* rgb) { return rgb[1] > rgb[0] + 40 && rgb[1] > rgb[2] + 30; };
    int white = 0, green = 0;
    for (int frame = 30; frame < 60; ++frame)
    {
        const CPngPicture picture =
            ReadPngPicture(folder.Path() + "/f" + std::to_string(frame) + ".png", PNG_FORMAT_RGB);
        ASSERT_GT(picture.Width, 0u) << frame;
        // The button's face beside its label.
        white += HasPixelNear(picture, 400, 300, 0, isWhite) ? 1 : 0;
        green += HasPixelNear(picture, 400, 300, 0, isGreen) ? 1 : 0;
    }
    EXPECT_GT(white, 0) << log;
    EXPECT_GT(green, 0);
}

// The start screen's mesh view shows the player's figure turning (60 degrees a second about its upright axis) in the
// middle of the screen over the splash: its orange pixels there take other shapes in pictures some frames apart,
// however long the frames are (at least 36 frames lie between the first and last picture, 0.6 s at the least, 3.6 s
// at the most). Once "Start" is tapped, the HUD's mini-map at the bottom left shows the valley's ground colours with
// the player's white star where the player stands at the entry point and the lanterns' grey lamps north of it: in
// every one of several frames of play, since nothing there depends on the frames' length.
TEST(ThreadDemoFrames, TheStartScreensFigureTurnsAndTheHudsMiniMapShowsThePlayerAndTheLanterns)
{
    CTempWorkingFolder folder;
    std::vector<int> screenFrames, playFrames;
    std::string events;
    for (int frame = 4; frame <= 40; frame += 4)
    {
        screenFrames.push_back(frame);
        events += std::to_string(frame) + " capture screen" + std::to_string(frame) + ".png\n";
    }
    events += "42 touch down 0 512 472\n43 touch up 0 512 472\n";
    for (int frame = 55; frame <= 95; frame += 10)
    {
        playFrames.push_back(frame);
        events += std::to_string(frame) + " capture play" + std::to_string(frame) + ".png\n";
    }
    std::string log;
    ASSERT_TRUE(RunDemo(folder, (events + "96 exit\n").c_str(), log)) << log;
    ASSERT_NE(log.find("demo: start pressed after 0 press(es) of options"), std::string::npos) << log;

    // The figure's lit orange below the splash's panel, within the view's box (160 x 160 of the screen's 480 x 320,
    // centred, 60 from the top: x 362 to 662, y 112 to 412 in the 1024 x 600 window).
    std::vector<std::vector<size_t>> figures;
    for (const int frame : screenFrames)
    {
        const CPngPicture picture =
            ReadPngPicture(folder.Path() + "/screen" + std::to_string(frame) + ".png", PNG_FORMAT_RGB);
        ASSERT_GT(picture.Width, 0u) << frame;
        std::vector<size_t> figure;
        for (unsigned int y = 170; y < 412; ++y)
            for (unsigned int x = 362; x < 662; ++x)
            {
                const size_t at = static_cast<size_t>(y) * picture.Width + x;
                const unsigned char* rgb = &picture.Pixels[at * 3];
                if (rgb[0] > 120 && rgb[0] > rgb[1] + 50 && rgb[1] > rgb[2])
                    figure.push_back(at);
            }
        EXPECT_GT(figure.size(), 800u) << "no figure in the picture of frame " << frame;
        figures.push_back(figure);
    }
    size_t mostChanged = 0;
    for (size_t i = 0; i < figures.size(); ++i)
        for (size_t j = i + 1; j < figures.size(); ++j)
        {
            std::vector<size_t> changed;
            std::set_symmetric_difference(figures[i].begin(), figures[i].end(), figures[j].begin(), figures[j].end(),
                                          std::back_inserter(changed));
            mostChanged = std::max(mostChanged, changed.size());
        }
    EXPECT_GT(mostChanged, 600u) << "the figure does not turn";

    // The map's box: 112 x 112 at (8, 200) of the HUD's 480 x 320, scaled by 600 / 320 and centred across the window.
    const double scale = 600.0 / 320.0, left = (1024 - 480 * scale) / 2 + 8 * scale, top = 200 * scale,
                 side = 112 * scale;
    // Where a point of the clearing lies on it: the map spans the valley's 126 x 126 units from (-63, -63), east to
    // the right and north up.
    auto onMap = [&](double x, double y, double& px, double& py) {
        px = left + (x + 63) / 126 * side;
        py = top + (1 - (y + 63) / 126) * side;
    };
    auto count = [](const CPngPicture& picture, double cx, double cy, int reach, auto test) {
        int found = 0;
        for (int y = static_cast<int>(cy) - reach; y <= static_cast<int>(cy) + reach; ++y)
            for (int x = static_cast<int>(cx) - reach; x <= static_cast<int>(cx) + reach; ++x)
                if (x >= 0 && y >= 0 && x < static_cast<int>(picture.Width) && y < static_cast<int>(picture.Height))
                    found += test(&picture.Pixels[(static_cast<size_t>(y) * picture.Width + x) * 3]) ? 1 : 0;
        return found;
    };
    auto isStar = [](const unsigned char* rgb) { return rgb[0] > 235 && rgb[1] > 235 && rgb[2] > 235; };
    auto isLamp = [](const unsigned char* rgb)
    { return rgb[0] > 185 && rgb[0] < 215 && std::abs(rgb[0] - rgb[1]) < 8 && std::abs(rgb[1] - rgb[2]) < 8; };
    auto isMeadow = [](const unsigned char* rgb) { return rgb[1] > rgb[0] + 25 && rgb[1] > rgb[2] + 50; };
    auto isEarthOrStone = [](const unsigned char* rgb) { return rgb[0] > 90 && rgb[0] >= rgb[1] && rgb[1] > rgb[2]; };
    for (const int frame : playFrames)
    {
        SCOPED_TRACE(frame);
        const CPngPicture picture =
            ReadPngPicture(folder.Path() + "/play" + std::to_string(frame) + ".png", PNG_FORMAT_RGB);
        ASSERT_GT(picture.Width, 0u) << log;
        const double half = side / 2;
        EXPECT_GT(count(picture, left + half, top + half, static_cast<int>(half) - 2, isMeadow), 8000);
        EXPECT_GT(count(picture, left + half, top + half, static_cast<int>(half) - 2, isEarthOrStone), 2500);
        double px = 0, py = 0;
        onMap(-6, -10, px, py);
        EXPECT_GT(count(picture, px, py, 10, isStar), 20) << "no star at " << px << "," << py;
        onMap(0, 2, px, py);
        EXPECT_GT(count(picture, px, py, 16, isLamp), 100) << "no lamps round " << px << "," << py;
        // The valley's hills in the map's corner hold no icon.
        onMap(-50, 50, px, py);
        EXPECT_EQ(count(picture, px, py, 10, isStar) + count(picture, px, py, 10, isLamp), 0);
    }
}

namespace
{
// Pixels near the point that pass the test, in a square of the reach either way.
template <typename Test>
int PixelsNear(const CPngPicture& frame, double x, double y, int reach, Test test)
{
    int count = 0;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            count += HasPixelNear(frame, x + dx, y + dy, 0, test) ? 1 : 0;
    return count;
}
} // namespace

// The turret south-east of the entry point perceives the player, of another faction, and its brain opens fire: the
// turret turns on the player and its gun fires on by itself, a dart every two seconds. The first dart, fired as soon
// as the player is seen, breaks the barrel in the line of fire, whose death
// leaves its blast (a tall flame) where it stood; the next darts fly on to the player, who flinches ("takehit"), and
// the HUD's red bar shortens with each. Without the tour the game script takes the player nowhere, so it stands at
// the entry point throughout, and the pictures span seconds of game time at any frame rate.
TEST(ThreadDemoFrames, TheTurretsDartsBreakTheBarrelIntoABlastAndHitThePlayer)
{
    CTempWorkingFolder folder;
    // At least six and a half seconds of play (frames come at most sixty a second): the gun fires once two seconds of
    // its world's time have passed and it has seen the player (its perception looks every half second), so the second
    // dart leaves at most four and a half seconds in and takes under a second to the player.
    const int last = 400;
    std::vector<int> frames;
    std::string events;
    // The first picture comes before any dart is fired: the gun waits two seconds. Every second frame while the blast
    // may flare (its flame's flip-book shows a small page now and then), sparser later.
    for (int frame = 1; frame <= last; frame += frame < 240 ? 2 : 6)
    {
        frames.push_back(frame);
        events += std::to_string(frame + DemoPausedFrames) + " capture shot" + std::to_string(frame) + ".png\n";
    }
    std::string log;
    ASSERT_TRUE(RunDemo(folder, WithDemoStarted(events + std::to_string(last + 1 + DemoPausedFrames) + " exit\n").c_str(),
                        log))
        << log;

    // The first dart breaks the barrel (in the frame it is fired: the gun's mouth is a hand's breadth from it), its
    // blast follows, and the next dart, two seconds on, hits the player, who plays its reaction.
    const std::string fired = "demo: the turret fired a dart at CWorldObject";
    const size_t fires = log.find(fired);
    const size_t breaks = log.find("demo: the barrel breaks at (-2.3, -11.9)");
    const size_t blast = log.find("demo: the barrel's blast reaches out to 1.5 in 0.8 s");
    const size_t again = fires == std::string::npos ? fires : log.find(fired, fires + 1);
    const size_t hit = log.find("demo: a dart hits the player, who plays takehit, health 9.5 of 10");
    ASSERT_NE(fires, std::string::npos) << log;
    ASSERT_NE(breaks, std::string::npos) << log;
    ASSERT_NE(blast, std::string::npos) << log;
    ASSERT_NE(again, std::string::npos) << log;
    ASSERT_NE(hit, std::string::npos) << log;
    EXPECT_LT(breaks, blast);
    EXPECT_LT(fires, blast);
    EXPECT_LT(blast, again);
    EXPECT_LT(again, hit);

    // The line of fire from the gun's mouth to the player, at the muzzle's height, sampled every tenth of a unit from
    // past the barrel to short of the player; where the barrel stood, and its blast's flame above.
    const CVec muzzle{-1.77, -12.54, 1.2}, player{-6, -10, 1.2};
    const CVec along = (player - muzzle).Unit();
    auto isFlame = [](const unsigned char* rgb) {
        return rgb[0] > 200 && rgb[1] > 100 && rgb[1] + 20 < rgb[0] && rgb[2] < 120;
    };
    auto isBarrel = [](const unsigned char* rgb) {
        return rgb[0] > 110 && rgb[1] < 70 && rgb[2] < 60 && rgb[0] > 2.5 * rgb[1];
    };
    std::vector<int> dartsAt;
    int flameMost = 0, flameFirst = -1, barrelFirst = -1, flameLast = -1, barrelLast = -1;
    std::string seen;
    for (const int frame : frames)
    {
        const CPngPicture picture =
            ReadPngPicture(folder.Path() + "/shot" + std::to_string(frame) + ".png", PNG_FORMAT_RGB);
        ASSERT_GT(picture.Width, 0u) << frame;
        for (int step = 15; step <= 43; ++step)
        {
            const CVec point{muzzle.X + along.X * step / 10.0, muzzle.Y + along.Y * step / 10.0, muzzle.Z};
            double x = 0, y = 0;
            if (Project(point, picture.Width, picture.Height, x, y) && HasPixelNear(picture, x, y, 2, IsDartPixel))
            {
                dartsAt.push_back(step);
                break;
            }
        }
        double x = 0, y = 0;
        ASSERT_TRUE(Project(CVec{-2.3, -11.9, 1.5}, picture.Width, picture.Height, x, y));
        const int flame = PixelsNear(picture, x, y, 20, isFlame);
        ASSERT_TRUE(Project(CVec{-2.3, -11.9, 0.7}, picture.Width, picture.Height, x, y));
        const int barrel = PixelsNear(picture, x, y, 6, isBarrel);
        seen += " " + std::to_string(frame) + ":" + std::to_string(flame) + "/" + std::to_string(barrel);
        flameMost = std::max(flameMost, flame);
        if (frame == frames.front())
        {
            flameFirst = flame;
            barrelFirst = barrel;
        }
        flameLast = flame;
        barrelLast = barrel;
    }
    // Darts seen on their way at more than one place.
    ASSERT_FALSE(dartsAt.empty()) << "no dart on the line of fire";
    EXPECT_GE(*std::max_element(dartsAt.begin(), dartsAt.end()), *std::min_element(dartsAt.begin(), dartsAt.end()) + 5);
    // The barrel stands at first and is gone at the end; between, its blast flares where it stood and dies down (the
    // ground shows there in every picture).
    EXPECT_GT(barrelFirst, 20) << "flame/barrel pixels per picture:" << seen;
    EXPECT_LT(barrelLast, 5) << seen;
    EXPECT_LT(flameFirst, flameLast + 30) << seen;
    EXPECT_GT(flameMost, flameLast + 250) << seen;
    // The HUD's red bar, full at first (as far as it shows beside the HUD's board), is shorter once darts hit.
    const int full = HudBarLength(folder.Path() + "/shot" + std::to_string(frames.front()) + ".png", HudBar_Health);
    const int now = HudBarLength(folder.Path() + "/shot" + std::to_string(frames.back()) + ".png", HudBar_Health);
    EXPECT_GT(full, 180);
    EXPECT_LT(now, full - 5) << full << " then " << now;
    EXPECT_GT(now, full / 2) << full << " then " << now;
}

// The turret's base stays as the level set it while the demo turns its gun bone on the player through the weapon's
// aim: W and D walk the player off the line the base faces, and every dart leaves with the gun pointing at the player.
// Each pull holds continuous fire for a third of a second, during which the firing blend gives the recoil the whole
// weight; before the first pull and after each let-go it weighs nothing.
TEST(ThreadDemoFrames, TheTurretsGunTurnsOnThePlayerAndRecoilsWhileItFires)
{
    CTempWorkingFolder folder;
    std::string log;
    // Play counts from frame 3; three pulls come at about 2, 4 and 6 seconds of play.
    const CSmallDemoWindow small;
    const std::string events = CSmallDemoWindow::Positions() + "1 step 0.033\n" +
                               WithDemoStarted("17 key w down\n29 key w up\n29 key d down\n42 key d up\n215 exit\n");
    ASSERT_TRUE(RunDemo(folder, events.c_str(), log)) << log;

    const std::string points = "demo: the turret's gun points at ";
    int shots = 0;
    double turned = 0;
    for (size_t at = log.find(points); at != std::string::npos; at = log.find(points, at + 1), ++shots)
    {
        double gun = 0, base = 0, player = 0;
        ASSERT_EQ(std::sscanf(log.c_str() + at + points.size(), "%lf degrees on its base at %lf, the %*s at %lf", &gun,
                              &base, &player),
                  3)
            << log.substr(at, 120);
        EXPECT_NEAR(base, 149.0, 0.05) << log.substr(at, 120);
        EXPECT_NEAR(gun, player, 1.0) << log.substr(at, 120);
        turned = std::max(turned, std::fabs(gun - base));
    }
    EXPECT_GE(shots, 2) << log;
    EXPECT_GT(turned, 10.0) << log;
    EXPECT_NE(log.find("demo: a dart hits the player, who plays takehit"), std::string::npos) << log;

    // The weights logged as they change: 0 at first, then 1 in the frame of each shot and 0 once the trigger was let go
    // a third of a second after the pull (seen in the next frame's update).
    const std::string weighs = "demo: the turret's recoil blend weighs ";
    std::vector<std::pair<int, double>> weights;
    size_t previous = 0;
    for (size_t at = log.find(weighs); at != std::string::npos; previous = at, at = log.find(weighs, at + 1))
    {
        int weight = -1;
        double time = 0;
        ASSERT_EQ(std::sscanf(log.c_str() + at + weighs.size(), "%d at %lf s", &weight, &time), 2);
        // A shot between the last change and this rise.
        const size_t shot = log.rfind("demo: the turret fired a dart at", at);
        if (weight == 1)
        {
            EXPECT_TRUE(shot != std::string::npos && shot > previous) << log.substr(at, 60);
        }
        weights.emplace_back(weight, time);
    }
    ASSERT_GE(weights.size(), 5u) << log;
    EXPECT_EQ(weights[0].first, 0);
    for (size_t i = 1; i < weights.size(); ++i)
    {
        EXPECT_EQ(weights[i].first, i % 2 == 1 ? 1 : 0) << i;
        if (i % 2 == 0)
        {
            // Logged to a hundredth of a second.
            EXPECT_GE(weights[i].second - weights[i - 1].second, 1.0 / 3.0 - 0.01) << i;
            EXPECT_LE(weights[i].second - weights[i - 1].second, 1.0 / 3.0 + 2 * 0.033 + 0.01) << i;
        }
    }
    EXPECT_EQ(weights.size() / 2, static_cast<size_t>(shots));
}
