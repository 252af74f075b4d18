// The demo game run whole, headless, from a copy of its resources: a captured frame shows the clearing's objects
// outlined by the game script's debug lines where they project in the demo's fixed view. The same check serves the
// program's run in a window on a virtual X display (scripts/check-demo-run --display).

#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventScript.h"
#include "support/PngPicture.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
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

// Where a world point lands in a picture of the demo's view: a Z-up camera at (-12, -6, 6) looking at (4, -8, 5),
// 50 degrees high.
bool Project(const CVec& point, unsigned int width, unsigned int height, double& x, double& y)
{
    const CVec eye{-12, -6, 6};
    const CVec forward = (CVec{4, -8, 5} - eye).Unit();
    const CVec left = CVec{-forward.Y, forward.X, 0}.Unit();
    const CVec up{forward.Y * left.Z - forward.Z * left.Y, forward.Z * left.X - forward.X * left.Z,
                  forward.X * left.Y - forward.Y * left.X};
    const CVec d = point - eye;
    const double depth = d.Dot(forward);
    if (depth <= 0.5)
        return false;
    const double focal = 1.0 / std::tan(25.0 * 3.14159265358979 / 180.0);
    const double aspect = static_cast<double>(width) / height;
    x = (1.0 - d.Dot(left) * focal / aspect / depth) * 0.5 * width;
    y = (1.0 - d.Dot(up) * focal / depth) * 0.5 * height;
    return x >= 0 && y >= 0 && x < width && y < height;
}

// A debug line starts yellow: a yellow pixel within a few pixels of the point.
bool HasLinePixelNear(const CPngPicture& frame, double x, double y)
{
    const int reach = 3;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
        {
            const int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
            if (px < 0 || py < 0 || px >= static_cast<int>(frame.Width) || py >= static_cast<int>(frame.Height))
                continue;
            const unsigned char* rgb = &frame.Pixels[(static_cast<size_t>(py) * frame.Width + px) * 3];
            if (rgb[0] > 170 && rgb[1] > 170 && rgb[2] < 110)
                return true;
        }
    return false;
}

// The clearing's outlines where the demo's view projects them: the pine and the campfire stand where nothing else is
// drawn, and the post of each outline starts yellow at the object's foot; open sky above the pine holds none.
void ExpectTheClearingsOutlines(const CPngPicture& frame)
{
    const CVec posts[] = {{10, -6, 0.15}, {0, -5, 0.15}};
    for (const CVec& post : posts)
    {
        double x = 0, y = 0;
        ASSERT_TRUE(Project(post, frame.Width, frame.Height, x, y)) << post.X << "," << post.Y;
        EXPECT_TRUE(HasLinePixelNear(frame, x, y)) << "no line at " << x << "," << y << " for " << post.X << ","
                                                   << post.Y;
    }
    double x = 0, y = 0;
    ASSERT_TRUE(Project(CVec{10, -6, 4}, frame.Width, frame.Height, x, y));
    EXPECT_FALSE(HasLinePixelNear(frame, x, y));
}
} // namespace

// Runs the sound thread with the rest of the program.
TEST(ThreadDemoFrames, TheGameScriptOutlinesTheClearingsObjectsWhereTheyProject)
{
    CTempWorkingFolder folder;
    namespace fs = std::filesystem;
    fs::copy(fs::path(TEST_DATA_DIR) / ".." / ".." / "resources", fs::path(folder.Path()) / "resources",
             fs::copy_options::recursive);
    // The loose files are the game: a package built earlier could be older than they are.
    fs::remove(fs::path(folder.Path()) / "resources" / "hollowpinestorm" / "hollowpinestorm.wad");
    folder.WriteFile("run.events", "6 capture frame.png\n7 exit\n");
    setenv(CHostEventScript::EnvironmentVariable, "run.events", 1);
    const char* argv[] = {"hollowpine"};
    int result = -1;
    const std::string log = CaptureStdoutOf([&] { result = bb_main(1, argv); });
    unsetenv(CHostEventScript::EnvironmentVariable);
    ASSERT_EQ(result, 0) << log;

    const CPngPicture frame = ReadPngPicture(folder.Path() + "/frame.png", PNG_FORMAT_RGB);
    ASSERT_GT(frame.Width, 0u) << log;
    ExpectTheClearingsOutlines(frame);
}

// The same check on a frame the program captured elsewhere: scripts/check-demo-run --display runs it in a window on a
// virtual X display and names its capture in HOLLOWPINE_DEMO_FRAME. Skipped when nothing is named.
TEST(DemoFrames, ACapturedFrameShowsTheClearingsOutlines)
{
    const char* path = std::getenv("HOLLOWPINE_DEMO_FRAME");
    if (path == nullptr || *path == 0)
        GTEST_SKIP() << "no frame named in HOLLOWPINE_DEMO_FRAME";
    const CPngPicture frame = ReadPngPicture(path, PNG_FORMAT_RGB);
    ASSERT_GT(frame.Width, 0u) << path;
    ExpectTheClearingsOutlines(frame);
}
