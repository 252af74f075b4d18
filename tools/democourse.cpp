// Writes the race course of the demo's car race below the resources folder given as its argument, the ground through
// the engine's heightmap writer:
//   hollowpinestorm/levels/course_heightmap.hmp   65 x 65 samples 100 units apart, centred on the world's origin by
//                                                 its level object: a flat rounded loop 4000 x 2400 along its middle
//                                                 line, 1100 wide, through low hills (up to about 250).
//   hollowpinestorm/textures/courseground.png     the ground's colours: grey road with pale kerbs, meadow beside it,
//                                                 darker grass up the hills and bare earth where they are steep.
//   hollowpinestorm/textures/courselightmap.png   the hills shaded by a low sun from the north-west.
//   hollowpinestorm/levels/track01.xml            the first race: ground, race settings (two laps, four racers,
//                                                 the AI drivers Ada, Bo and Cy), six gates (ids 0 to 5, each naming
//                                                 the next, 5 naming 0) along the loop, four entry points in two rows
//                                                 before gate 0 and the race camera controller (chase, inside and
//                                                 intro cameras).
//                                                 Power-up crates lie on the road: a Mine crate on the way to
//                                                 gate 0 and a Turbo crate past gate 1.
//   hollowpinestorm/levels/track02.xml            the second race, which the first unlocks: the same loop, gates and
//                                                 crates, three laps, and a chopper spawner above the grid whose
//                                                 chopper hovers ahead of the leader.
//   hollowpinestorm/levels/island_heightmap.hmp   9 x 9 samples 100 units apart: a grassy mound, the top of the
//                                                 floating island that hangs beside the course's east end.
//   hollowpinestorm/textures/islandground.png     its grass, and islandlightmap.png its shading.
//   hollowpinestorm/levels/course.gml             both races' game description: the race component with its AI cars
//                                                 and screens, the physics world and its gravity at the cars' scale,
//                                                 and a player manager that spawns nothing: the race puts the chosen
//                                                 car and the AI cars on the grid.
// The terrain maps its texture over the power of two at or above its sample count (128 here), so a texel (u, v) lies
// over sample (u, v) x 128 / 256; only the first half of either axis covers ground.
//
//   democourse <resources folder>

#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader_Heightmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
const unsigned int Samples = 65;
const float CellSize = 100.0f;
const float VerticalScale = 4000.0f;
// The ground's first sample: the heightmap's middle lies on the world's origin.
const float Origin = -0.5f * (Samples - 1) * CellSize;

// The loop's middle line: a rectangle of 2 HalfX by 2 HalfY with its corners rounded by Corner, so the line runs
// 4000 x 2400.
const float HalfX = 1200.0f, HalfY = 400.0f, Corner = 800.0f;
const float Pi = 3.14159265f;
// Flat up to this far from the middle line; the hills are fully up another HillRise beyond.
const float RoadHalfWidth = 450.0f, FlatHalfWidth = 550.0f, HillRise = 600.0f;

float Clamp01(float t)
{
    return std::min(std::max(t, 0.0f), 1.0f);
}

// Distance in the ground plane from the loop's middle line.
float OffTrack(float x, float y)
{
    const float dx = std::max(std::fabs(x) - HalfX, 0.0f), dy = std::max(std::fabs(y) - HalfY, 0.0f);
    return std::fabs(std::sqrt(dx * dx + dy * dy) - Corner);
}

// World height at a world position.
float CourseHeight(float x, float y)
{
    const float rise = Clamp01((OffTrack(x, y) - FlatHalfWidth) / HillRise);
    const float smooth = rise * rise * (3.0f - 2.0f * rise);
    // Knolls and saddles from a few crossing waves, so the hills are uneven all round.
    const float lumps = 0.5f * std::sin(0.0021f * x + 0.7f) * std::cos(0.0017f * y - 0.4f) +
                        0.3f * std::sin(0.0043f * x + 0.0031f * y + 2.1f) + 0.2f * std::cos(0.0057f * y + 0.5f);
    return smooth * (170.0f + 80.0f * lumps);
}

float SampleX(float i)
{
    return Origin + i * CellSize;
}

const unsigned int TextureSide = 256;
const float TextureSpan = 128.0f;

void CourseNormal(float x, float y, float n[3])
{
    const float e = 25.0f;
    const float dx = (CourseHeight(x + e, y) - CourseHeight(x - e, y)) / (2.0f * e);
    const float dy = (CourseHeight(x, y + e) - CourseHeight(x, y - e)) / (2.0f * e);
    const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
    n[0] = -dx / length;
    n[1] = -dy / length;
    n[2] = 1.0f / length;
}

float Mix(float a, float b, float t)
{
    return a + (b - a) * Clamp01(t);
}

// A repeatable speckle in -1..1 per texel.
float Speckle(unsigned int u, unsigned int v)
{
    unsigned int h = u * 374761393u + v * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 32767.5f - 1.0f;
}

bool WriteTexture(const std::string& path, bool lightmap)
{
    CResourceObject_Texture texture(CString(lightmap ? "courselightmap" : "courseground"), TextureSide, TextureSide,
                                    PF_RGB888);
    const float toSample = TextureSpan / TextureSide;
    for (unsigned int v = 0; v < TextureSide; ++v)
        for (unsigned int u = 0; u < TextureSide; ++u)
        {
            const float x = SampleX((u + 0.5f) * toSample), y = SampleX((v + 0.5f) * toSample);
            float n[3];
            CourseNormal(x, y, n);
            if (lightmap)
            {
                const float light[3] = {-0.55f, 0.45f, 0.70f};
                const float lit = std::max(n[0] * light[0] + n[1] * light[1] + n[2] * light[2], 0.0f);
                const float shade = std::min(0.45f + 0.6f * lit, 1.0f);
                texture.SetPixel(u, v, CColor(shade, shade, shade * 0.96f, 1.0f));
                continue;
            }
            const float off = OffTrack(x, y);
            const float speckle = 1.0f + 0.08f * Speckle(u, v);
            float r, g, b;
            if (off < RoadHalfWidth - 40.0f)
            {
                r = 0.34f;
                g = 0.34f;
                b = 0.36f;
            }
            else if (off < RoadHalfWidth + 10.0f)
            {
                r = 0.86f;
                g = 0.86f;
                b = 0.8f;
            }
            else
            {
                // Meadow, then darker grass up the hills, bare earth where they are steep. No reds: the cars are.
                const float height = CourseHeight(x, y);
                r = Mix(0.42f, 0.22f, height / 200.0f);
                g = Mix(0.62f, 0.42f, height / 200.0f);
                b = Mix(0.26f, 0.18f, height / 200.0f);
                const float earth = (1.0f - n[2] - 0.08f) / 0.12f;
                r = Mix(r, 0.46f, earth);
                g = Mix(g, 0.4f, earth);
                b = Mix(b, 0.26f, earth);
            }
            texture.SetPixel(u, v, CColor(std::min(r * speckle, 1.0f), std::min(g * speckle, 1.0f),
                                          std::min(b * speckle, 1.0f), 1.0f));
        }
    return texture.WriteToFile(CFile(CString(path.c_str())));
}

// [SECTION] The floating island

// Beyond the east bend, clear of the road (which ends 450 out from the middle line at x 2000) and high enough that its
// rocky underside, 550 to 1050 deep in the middle, stays above the hills there.
const unsigned int IslandSamples = 9;
const float IslandCenterX = 2950.0f, IslandCenterY = -1200.0f, IslandTop = 1000.0f, IslandMound = 60.0f;
const float IslandHalf = 0.5f * (IslandSamples - 1) * CellSize;

float IslandHeight(unsigned int i, unsigned int j)
{
    const float span = static_cast<float>(IslandSamples - 1);
    return IslandMound * std::sin(Pi * static_cast<float>(i) / span) * std::sin(Pi * static_cast<float>(j) / span);
}

const unsigned int IslandTextureSide = 64;

// Grass with a speckle; the lightmap a light from the north-west over the mound, never dark.
bool WriteIslandTexture(const std::string& path, bool lightmap)
{
    CResourceObject_Texture texture(CString(lightmap ? "islandlightmap" : "islandground"), IslandTextureSide,
                                    IslandTextureSide, PF_RGB888);
    for (unsigned int v = 0; v < IslandTextureSide; ++v)
        for (unsigned int u = 0; u < IslandTextureSide; ++u)
        {
            if (lightmap)
            {
                const float x = static_cast<float>(u) / IslandTextureSide - 0.5f;
                const float y = static_cast<float>(v) / IslandTextureSide - 0.5f;
                const float shade = Mix(0.95f, 0.7f, 0.8f * (x - y) + 0.5f);
                texture.SetPixel(u, v, CColor(shade, shade, shade * 0.96f, 1.0f));
                continue;
            }
            const float speckle = 1.0f + 0.12f * Speckle(u + 1000u, v);
            texture.SetPixel(u, v, CColor(std::min(0.36f * speckle, 1.0f), std::min(0.6f * speckle, 1.0f),
                                          std::min(0.24f * speckle, 1.0f), 1.0f));
        }
    return texture.WriteToFile(CFile(CString(path.c_str())));
}

// [SECTION] The loop, its gates and its grid

// A point of the middle line, driving counter-clockwise seen from above (east along the south straight), and the
// direction of travel there as a yaw in degrees.
struct SLoopPoint
{
    float X, Y, Yaw;
};

const float Straight[2] = {2.0f * HalfX, 2.0f * HalfY};
const float Bend = 0.5f * Pi * Corner;

float LoopLength()
{
    return 2.0f * (Straight[0] + Straight[1]) + 4.0f * Bend;
}

// s runs from the south straight's west end.
SLoopPoint LoopAt(float s)
{
    const float length = LoopLength();
    s = std::fmod(std::fmod(s, length) + length, length);
    // The corners' centres and the straights' starts, in driving order: south, east, north, west.
    const float cx[4] = {HalfX, HalfX, -HalfX, -HalfX};
    const float cy[4] = {-HalfY, HalfY, HalfY, -HalfY};
    for (int side = 0; side < 4; ++side)
    {
        const float along = Straight[side % 2];
        const float heading = 90.0f * static_cast<float>(side);
        const float rad = heading * Pi / 180.0f;
        // The straight ends where the corner of its own index begins.
        const float endX = cx[side], endY = cy[side];
        const float startX = endX - std::cos(rad) * along + std::sin(rad) * Corner;
        const float startY = endY - std::sin(rad) * along - std::cos(rad) * Corner;
        if (s < along)
            return {startX + std::cos(rad) * s, startY + std::sin(rad) * s, heading};
        s -= along;
        if (s < Bend)
        {
            const float angle = rad - 0.5f * Pi + s / Corner;
            return {cx[side] + Corner * std::cos(angle), cy[side] + Corner * std::sin(angle),
                    heading + s / Corner * 180.0f / Pi};
        }
        s -= Bend;
    }
    return {-HalfX, -HalfY - Corner, 0.0f};
}

const int GateCount = 6;
const float FirstGate = 1500.0f;
// The grid: two rows, the front one this far before gate 0, the second a car's length and a gap further back, each
// with two places this far either side of the middle line.
const float FrontRow = 700.0f, RowGap = 350.0f, GridSide = 180.0f;

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", value);
    return text;
}

std::string Placement(const SLoopPoint& p, float z, float yaw)
{
    return "    <Position x=\"" + Number(p.X) + "\" y=\"" + Number(p.Y) + "\" z=\"" + Number(z) + "\"/>\n" +
           "    <Rotation yaw=\"" + Number(yaw) + "\" pitch=\"0\" roll=\"0\"/>\n";
}

// The place on the grid: 0 and 1 in the front row (0 on the left of the direction of travel), 2 and 3 behind.
// The race gives grid slot i the entry point n - 1 - i, so entry point e stands at place 3 - e: the player, slot 0,
// starts on the front left.
SLoopPoint GridPlace(int index)
{
    const SLoopPoint row = LoopAt(FirstGate - FrontRow - RowGap * static_cast<float>(index / 2));
    const float side = index % 2 == 0 ? GridSide : -GridSide;
    const float rad = row.Yaw * Pi / 180.0f;
    return {row.X - std::sin(rad) * side, row.Y + std::cos(rad) * side, row.Yaw};
}

// A race on the loop: its name (the level's file name, which the race manager and the progress keys use) and laps.
std::string CourseLevel(const std::string& name, int laps)
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!-- The race " + name +
        ", written by tools/democourse: a flat loop through low hills, at the cars' scale (a\n"
        "     car is about 140 units long). Cars drive it counter-clockwise seen from above, east along the south\n"
        "     straight, through six gates. The race (its component comes with the course's game description) puts\n"
        "     the player's car and three AI cars on the grid; its start screen starts it. -->\n"
        "<world ExpectedGml=\"resources/hollowpinestorm/levels/course.gml\"\n"
        "       ScriptName=\"resources/hollowpinestorm/scripts/course.lua\">\n"
        "  <!-- The ground: its collider over the heightmap, whose middle lies on the origin, drawn as terrain chunks\n"
        "       under the texture baked from the ground's colours and its lightmap. The race fences it. -->\n"
        "  <object class=\"CWorldObject\" id=\"0\" property=\"demo.objects.course\">\n"
        "    <Position x=\"" + Number(Origin) + "\" y=\"" + Number(Origin) + "\" z=\"0\"/>\n"
        "    <object class=\"CObjectComponent_HeightmapPhysics\">\n"
        "      <Primitives>\n"
        "        <Heightmap Resource=\"resources/hollowpinestorm/levels/course_heightmap.hmp\"/>\n"
        "      </Primitives>\n"
        "    </object>\n"
        "    <object class=\"CObjectComponent_Terrain\">\n"
        "      <NamedTextures>\n"
        "        <Texture name=\"terrain\" resource=\"resources/hollowpinestorm/textures/courseground.png\"/>\n"
        "      </NamedTextures>\n"
        "      <Heightmap Resource=\"resources/hollowpinestorm/levels/course_heightmap.hmp\"/>\n"
        "      <Lightmap Resource=\"resources/hollowpinestorm/textures/courselightmap.png\"/>\n"
        "    </object>\n"
        "  </object>\n"
        "  <!-- A race of " + std::to_string(laps) +
        " laps from gate 0 for four racers; in arcade the AI drivers Ada, Bo\n"
        "       and Cy fill the grid behind the player. The start screen's signal starts it once it has come in. -->\n"
        "  <object class=\"CWorldObject\" id=\"1\">\n"
        "    <Position x=\"0\" y=\"0\" z=\"0\"/>\n"
        "    <object class=\"CObjectComponent_CheckpointRaceSettings\" FirstCheckpointID=\"0\" NumLaps=\"" +
        std::to_string(laps) + "\" TotalRacers=\"4\" MaxRealPlayers=\"4\" AutoStart=\"false\">\n"
        "      <AIRacer name=\"Ada\"/>\n"
        "      <AIRacer name=\"Bo\"/>\n"
        "      <AIRacer name=\"Cy\"/>\n"
        "    </object>\n"
        "  </object>\n"
        "  <!-- The gates: arches across the road, each a box 900 across and 900 deep that stops nothing; an AI car\n"
        "       within its goal proximity (300) of a gate's centre is inside it. -->\n";
    int id = 10;
    for (int gate = 0; gate < GateCount; ++gate, ++id)
    {
        const SLoopPoint p = LoopAt(FirstGate + LoopLength() * static_cast<float>(gate) / GateCount);
        xml += "  <object class=\"CWorldObject\" id=\"" + std::to_string(id) + "\" property=\"demo.objects.coursegate" +
               std::to_string(gate) + "\">\n" + Placement(p, 0.0f, p.Yaw + 90.0f) +
               "    <object class=\"CObjectComponent_Physics\">\n"
               "      <Primitives>\n"
               "        <Box><Position x=\"-450\" y=\"-450\" z=\"0\"/><Size x=\"900\" y=\"900\" z=\"400\"/></Box>\n"
               "      </Primitives>\n"
               "      <Flags blocking=\"false\" AxisAligned=\"true\"/>\n"
               "    </object>\n"
               "    <object class=\"CObjectComponent_SkeletalMesh\">\n"
               "      <Mesh Resource=\"resources/hollowpinestorm/meshes/racearch.obj\"/>\n"
               "      <RenderScale x=\"375\" y=\"375\" z=\"160\"/>\n"
               "      <object class=\"CResourceObject_Material\" Index=\"0\" "
               "resource=\"resources/hollowpinestorm/materials/logs.mat\"/>\n"
               "      <object class=\"CResourceObject_Material\" Index=\"1\" "
               "resource=\"resources/hollowpinestorm/materials/coursebanner.mat\"/>\n"
               "    </object>\n"
               "    <object class=\"CObjectComponent_CheckpointRaceCheckpoint\">\n"
               "      <Checkpoint CheckpointID=\"" + std::to_string(gate) + "\" NextCheckpointID=\"" +
               std::to_string((gate + 1) % GateCount) + "\"/>\n"
               "      <TargetOffset x=\"0\" y=\"0\" z=\"0\"/>\n"
               "    </object>\n"
               "  </object>\n";
    }
    xml += "  <!-- The grid before gate 0: two rows of two, facing along the road. Entry point 3 (the first player's)\n"
           "       is the front left place, 2 beside it, 1 and 0 behind. -->\n";
    id = 20;
    for (int entry = 0; entry < 4; ++entry, ++id)
        xml += "  <object class=\"CWorldObject\" id=\"" + std::to_string(id) + "\">\n" +
               Placement(GridPlace(3 - entry), 0.0f, GridPlace(3 - entry).Yaw) +
               "    <object class=\"CObjectComponent_WorldEntryPoint\">\n"
               "      <EntryPoint Index=\"" + std::to_string(entry) + "\"/>\n"
               "    </object>\n"
               "  </object>\n";
    xml += "  <!-- The race's cameras: the intro flies round the player's car for five seconds (ahead of it, out to its\n"
           "       right, then behind it), cross-fading in its last second to the driver camera, which follows the car\n"
           "       in a chase view or from inside it (the \"settings.controls.cameramode\" setting). The level script\n"
           "       makes this controller's camera the view. -->\n"
           "  <object class=\"CRaceCameraController\" id=\"25\" property=\"demo.cameras.level\">\n"
           "    <Position x=\"0\" y=\"0\" z=\"0\"/>\n"
           "    <DriverCam resource=\"resources/hollowpinestorm/objects/racecarcamera.obx\"/>\n"
           "    <IntroCam resource=\"resources/hollowpinestorm/objects/raceintrocamera.obx\" hide_car_time=\"4.5\">\n"
           "      <object Index=\"0\" Time=\"0\" Value=\"700,-250,220\"/>\n"
           "      <object Index=\"1\" Time=\"2.5\" Value=\"50,-650,260\"/>\n"
           "      <object Index=\"2\" Time=\"5\" Value=\"-420,0,170\"/>\n"
           "    </IntroCam>\n"
           "  </object>\n";
    // The crates: the Mine crate halfway from the grid to gate 0, on the front row's left (the player's side), the
    // Turbo crate on the middle line a third of the way from gate 1 to gate 2.
    const float gateGap = LoopLength() / GateCount;
    const struct
    {
        const char* Template;
        float S;
        float Side;
    } crates[] = {{"minecrate", FirstGate - 0.5f * FrontRow, 0.5f * GridSide},
                  {"powerupcrate", FirstGate + gateGap * 1.33f, 0.0f}};
    xml += "  <!-- Power-up crates on the road: the player's car collects one by driving into it. -->\n";
    id = 30;
    for (const auto& crate : crates)
    {
        const SLoopPoint p = LoopAt(crate.S);
        const float rad = p.Yaw * Pi / 180.0f;
        const SLoopPoint at{p.X - std::sin(rad) * crate.Side, p.Y + std::cos(rad) * crate.Side, p.Yaw};
        const std::string path = std::string(crate.Template) == "powerupcrate"
                                     ? "resources/hollowpinestorm/environments/common/templates/powerupcrate.obx"
                                     : std::string("resources/hollowpinestorm/objects/") + crate.Template + ".obx";
        xml += "  <object class=\"CWorldObject\" id=\"" + std::to_string(id++) + "\" template=\"" + path + "\">\n" +
               Placement(at, 60.0f, at.Yaw) + "  </object>\n";
    }
    xml += "  <!-- The floating island beside the east end: a grassy mound on its collider, drawn as terrain, over a\n"
           "       rocky underside built from the same heightmap. The race fences it like the ground, up where it floats.\n"
           "       -->\n"
           "  <object class=\"CWorldObject\" id=\"35\" property=\"demo.objects.island\">\n"
           "    <Position x=\"" + Number(IslandCenterX - IslandHalf) + "\" y=\"" + Number(IslandCenterY - IslandHalf) +
           "\" z=\"" + Number(IslandTop) + "\"/>\n"
           "    <object class=\"CObjectComponent_HeightmapPhysics\">\n"
           "      <Primitives>\n"
           "        <Heightmap Resource=\"resources/hollowpinestorm/levels/island_heightmap.hmp\"/>\n"
           "      </Primitives>\n"
           "    </object>\n"
           "    <object class=\"CObjectComponent_Terrain\">\n"
           "      <NamedTextures>\n"
           "        <Texture name=\"terrain\" resource=\"resources/hollowpinestorm/textures/islandground.png\"/>\n"
           "      </NamedTextures>\n"
           "      <Heightmap Resource=\"resources/hollowpinestorm/levels/island_heightmap.hmp\"/>\n"
           "      <Lightmap Resource=\"resources/hollowpinestorm/textures/islandlightmap.png\"/>\n"
           "    </object>\n"
           "    <object class=\"CObjectComponent_FloatingTerrainBase\">\n"
           "      <object class=\"CResourceObject_Material\" Index=\"0\" "
           "resource=\"resources/hollowpinestorm/materials/stone.mat\"/>\n"
           "    </object>\n"
           "  </object>\n";
    if (name == "track02")
    {
        const SLoopPoint p = LoopAt(FirstGate - FrontRow);
        xml += "  <!-- The chopper spawner above the grid: the race takes it away on a slow device; here it makes the\n"
               "       chopper once, which hovers ahead of the leader and now and then drops a Turbo crate. -->\n"
               "  <object class=\"CWorldObject\" id=\"40\" property=\"game.currentworld.chopperspawner\">\n" +
               Placement(p, 400.0f, p.Yaw) +
               "    <object class=\"CObjectComponent_Spawner\">\n"
               "      <ObjectTemplate Resource=\"resources/hollowpinestorm/objects/chopper.obx\"/>\n"
               "      <Spawning mode=\"Always\" active=\"true\" count=\"1\" interval=\"0.5\"/>\n"
               "    </object>\n"
               "  </object>\n";
    }
    xml += "</world>\n";
    return xml;
}

const char* const CourseGml =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!-- The races' own game description (their levels' \"ExpectedGml\"), written by tools/democourse: the race\n"
    "     component with the AI cars and drivers it may put on the grid and its screens (the HUD is the race start\n"
    "     screen, or in time trial its own start screen), the game's components set for the cars' scale (a\n"
    "     collision world wide enough for the whole ground under the cars' gravity), and a player manager that\n"
    "     spawns nothing: the race puts the car the menu chose on the grid. -->\n"
    "<Game name=\"hollowpinestorm\">\n"
    "  <GameComponent class=\"CGameComponent_CheckPointRace\">\n"
    "    <CheckpointUIScreen resource=\"resources/hollowpinestorm/ui/racecheckpoint.obx\"/>\n"
    "    <LapCompletedUIScreen resource=\"resources/hollowpinestorm/ui/racelap.obx\"/>\n"
    "    <RaceCompletedUIScreen resource=\"resources/hollowpinestorm/ui/racecompleted.obx\"/>\n"
    "    <StartRaceUIScreen resource=\"resources/hollowpinestorm/ui/racestart.obx\"/>\n"
    "    <StartTimeTrialUIScreen resource=\"resources/hollowpinestorm/ui/racestarttimetrial.obx\"/>\n"
    "    <AIRacers>\n"
    "      <Racer name=\"Ada\" resource=\"resources/hollowpinestorm/objects/aicar_blue.obx\"/>\n"
    "      <Racer name=\"Bo\" resource=\"resources/hollowpinestorm/objects/aicar_yellow.obx\"/>\n"
    "      <Racer name=\"Cy\" resource=\"resources/hollowpinestorm/objects/aicar_green.obx\"/>\n"
    "    </AIRacers>\n"
    "  </GameComponent>\n"
    "  <GameComponent class=\"CGameComponent_PhysicsSystem_Simple\" WorldSize=\"7000\">\n"
    "    <DefaultGravityAccceleration x=\"0\" y=\"0\" z=\"1000\"/>\n"
    "  </GameComponent>\n"
    "  <GameComponent class=\"CGameComponent_PlayerManager\">\n"
    "    <PlayerObjectTemplate Resource=\"\"/>\n"
    "    <Settings PlayerAutoSpawn=\"false\"/>\n"
    "  </GameComponent>\n"
    "</Game>\n";

bool WriteText(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: democourse <resources folder>\n");
        return 2;
    }
    const std::string game = std::string(argv[1]) + "/hollowpinestorm/";
    const std::string path = game + "levels/course_heightmap.hmp";
    CResourceObject_Heightmap course{CString("course_heightmap")};
    course.Resize(Samples, Samples);
    course.SetHorizontalScale(CellSize);
    course.SetVerticalScale(VerticalScale);
    for (unsigned int j = 0; j < Samples; ++j)
        for (unsigned int i = 0; i < Samples; ++i)
            course.SetHeight(i, j,
                             CourseHeight(SampleX(static_cast<float>(i)), SampleX(static_cast<float>(j))) /
                                 VerticalScale);
    if (!CFileReader_Heightmap::WriteFile(CFile(CString(path.c_str())), course))
    {
        std::fprintf(stderr, "democourse: could not write %s\n", path.c_str());
        return 1;
    }
    CResourceObject_Heightmap island{CString("island_heightmap")};
    island.Resize(IslandSamples, IslandSamples);
    island.SetHorizontalScale(CellSize);
    island.SetVerticalScale(VerticalScale);
    for (unsigned int j = 0; j < IslandSamples; ++j)
        for (unsigned int i = 0; i < IslandSamples; ++i)
            island.SetHeight(i, j, IslandHeight(i, j) / VerticalScale);
    const std::string islandPath = game + "levels/island_heightmap.hmp";
    if (!CFileReader_Heightmap::WriteFile(CFile(CString(islandPath.c_str())), island))
    {
        std::fprintf(stderr, "democourse: could not write %s\n", islandPath.c_str());
        return 1;
    }
    // The textures folder holds only generated files, so a fresh checkout has none until a generator makes it.
    std::error_code error;
    std::filesystem::create_directories(game + "textures", error);
    for (const bool lightmap : {false, true})
    {
        const std::string texture = game + "textures/" + (lightmap ? "courselightmap.png" : "courseground.png");
        const std::string islandTexture =
            game + "textures/" + (lightmap ? "islandlightmap.png" : "islandground.png");
        for (const auto& [file, written] : {std::make_pair(texture, WriteTexture(texture, lightmap)),
                                            std::make_pair(islandTexture, WriteIslandTexture(islandTexture, lightmap))})
            if (!written)
            {
                std::fprintf(stderr, "democourse: could not write %s\n", file.c_str());
                return 1;
            }
    }
    for (const auto& [file, text] : {std::make_pair(std::string("levels/track01.xml"), CourseLevel("track01", 2)),
                                     std::make_pair(std::string("levels/track02.xml"), CourseLevel("track02", 3)),
                                     std::make_pair(std::string("levels/course.gml"), std::string(CourseGml))})
        if (!WriteText(game + file, text))
        {
            std::fprintf(stderr, "democourse: could not write %s%s\n", game.c_str(), file.c_str());
            return 1;
        }
    return 0;
}
