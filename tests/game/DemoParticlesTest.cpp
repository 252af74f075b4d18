// The demo's particle content, and the README run's walk frame showing the dust: the dust the player kicks up stays where it was made as the player walks on, and the
// one-shot puff of hits, crate drops and impacts finishes within a second, so the object that plays it goes. In the
// running demo the dust's puffs follow their size curve and the campfire's sparks are born inside their sphere.

#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventScript.h"
#include "framework/components/ObjectComponent_ParticleSystem.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/Particles/ParticleEmitterData.h"
#include "framework/graphics/Particles/ParticleEmitterDefinition.h"
#include "framework/graphics/Particles/ParticleModule_InitialPosition.h"
#include "framework/graphics/Particles/ParticleModule_SizeOverLife.h"
#include "framework/graphics/Particles/ParticleSystemData.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/PngPicture.h"
#include "support/ProbedDemoRun.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace
{
// The text with every piece that starts with the opening and runs to the next closing replaced.
std::string ReplaceEach(std::string text, const std::string& opening, const std::string& closing,
                        const std::string& replacement)
{
    for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + replacement.size()))
    {
        const size_t end = text.find(closing, at + opening.size());
        if (end == std::string::npos)
            break;
        text.replace(at, end + closing.size() - at, replacement);
    }
    return text;
}

// The demo's effect read from its file; its material is left out (no GL here), which changes no particle.
std::unique_ptr<CResourceObject_ParticleSystem> ReadDemoEffect(const std::string& name)
{
    std::ifstream file(std::string(TEST_DATA_DIR) + "/../../resources/hollowpinestorm/particles/" + name);
    std::stringstream text;
    text << file.rdbuf();
    const std::string withoutMaterial = ReplaceEach(text.str(), "<Material ", "/>", "");
    EXPECT_NE(withoutMaterial.find("CParticleEmitterDefinition"), std::string::npos) << name;
    auto system = std::make_unique<CResourceObject_ParticleSystem>(CString(name.c_str()));
    CXmlDocument document(CString(withoutMaterial.c_str()), CCryptoEncoder());
    std::unique_ptr<CXmlElement> root(document.getDocumentElement(false));
    EXPECT_NE(root, nullptr) << name;
    if (root)
        CaptureStdoutOf([&] { system->ReadFromXML(*root); });
    return system;
}
} // namespace

TEST(DemoParticles, TheDustStaysBehindAlongThePlayersWalk)
{
    std::unique_ptr<CResourceObject_ParticleSystem> dust = ReadDemoEffect("dust.ptx");
    CSmartPointer<CParticleSystemData> system = new CParticleSystemData(*dust);
    ASSERT_EQ(system->GetNumEmitters(), 1u);
    // The player walks along x at its top speed (5 per second) for a second, in frames of a thirtieth.
    for (int frame = 0; frame < 30; ++frame)
    {
        system->SetWorldOrigin(C3DVector(5.0f * frame / 30.0f, 0.0f, 0.05f));
        system->Update(1.0f / 30.0f);
    }
    const CParticleEmitterData& emitter = *system->GetEmitter(0);
    ASSERT_GE(emitter.GetNumParticles(), 8u);
    float first = 100.0f, last = -100.0f;
    for (const CVariantParticleRenderData& puff : emitter.GetRenderData())
    {
        first = std::min(first, puff.Position.X);
        last = std::max(last, puff.Position.X);
        // Puffs a few tenths of a metre across, near the ground, tinted and see-through.
        EXPECT_GT(puff.Size.X, 0.2f);
        EXPECT_LT(puff.Size.X, 0.8f);
        EXPECT_LT(puff.Position.Z, 1.0f);
        EXPECT_LT(puff.Color.a, 1.0f);
    }
    // Spread over most of the walk, not carried along with the player.
    EXPECT_LT(first, 1.0f);
    EXPECT_GT(last, 3.5f);
}

TEST(DemoParticles, TheOneShotPuffFinishesWithinASecond)
{
    std::unique_ptr<CResourceObject_ParticleSystem> puff = ReadDemoEffect("puff.ptx");
    CSmartPointer<CParticleSystemData> system = new CParticleSystemData(*puff);
    ASSERT_GE(system->GetNumEmitters(), 1u);
    for (int i = 0; i < puff->GetNumEmitters(); ++i)
    {
        if (const CParticleEmitterDefinition* definition = puff->GetEmitter(i))
        {
            EXPECT_GT(definition->Lifetime, 0.0f);
        }
    }
    unsigned int most = 0;
    int frames = 0;
    for (; frames < 60 && (frames == 0 || !system->IsFinished()); ++frames)
    {
        system->Update(1.0f / 30.0f);
        most = std::max(most, system->GetNumParticles());
    }
    EXPECT_GE(most, 4u);
    EXPECT_TRUE(system->IsFinished());
    EXPECT_LE(frames, 30);
}

namespace
{
// Where two pictures of the same size differ (by 24 or more over the three channels), within a column range.
struct SDifference
{
    unsigned int Changed = 0;
    unsigned int Left = 100000, Right = 0, Top = 100000, Bottom = 0;
    // Over the changed pixels: how much pinker (red and blue over green) the first picture is than the second.
    double Pinker = 0.0;
    unsigned int Extent() const { return Changed ? Right - Left + Bottom - Top : 0u; }
};
SDifference Difference(const CPngPicture& shown, const CPngPicture& clear, unsigned int fromX, unsigned int toX)
{
    SDifference d;
    for (unsigned int y = 0; y < shown.Height; ++y)
        for (unsigned int x = fromX; x < toX && x < shown.Width; ++x)
        {
            const size_t at = (static_cast<size_t>(y) * shown.Width + x) * 3;
            const unsigned char* a = &shown.Pixels[at];
            const unsigned char* b = &clear.Pixels[at];
            int difference = 0;
            for (int c = 0; c < 3; ++c)
                difference += std::abs(int(a[c]) - int(b[c]));
            if (difference < 24)
                continue;
            ++d.Changed;
            d.Left = std::min(d.Left, x);
            d.Right = std::max(d.Right, x);
            d.Top = std::min(d.Top, y);
            d.Bottom = std::max(d.Bottom, y);
            d.Pinker += (int(a[0]) + int(a[2]) - 2 * int(a[1])) - (int(b[0]) + int(b[2]) - 2 * int(b[1]));
        }
    if (d.Changed)
        d.Pinker /= d.Changed;
    return d;
}
} // namespace

// The README run to its loading-screen frame, twice: as shipped, and with the dust and the dart's ribbon see-through
// (their draws unchanged, so every other random placement stays). What differs in the walk frame is the dust: drawn,
// and spread along the walk; in the loading-screen frame, over the clearing right of the player, the ribbon of the
// turret's second dart, a long pink streak behind it.
TEST(ThreadDemoParticles, TheReadmeFramesShowTheDustAlongTheWalkAndTheDartsRibbon)
{
    CTempWorkingFolder folder;
    namespace fs = std::filesystem;
    fs::copy(fs::path(TEST_DATA_DIR) / ".." / ".." / "resources", fs::path(folder.Path()) / "resources",
             fs::copy_options::recursive);
    fs::remove(fs::path(folder.Path()) / "resources" / "hollowpinestorm" / "hollowpinestorm.wad");
    folder.WriteFile("frames/.keep", "");
    std::string events;
    int lastCapture = 0;
    {
        std::ifstream file(std::string(TEST_DATA_DIR) + "/../../resources/hollowpinestorm/demo.events");
        for (std::string line; std::getline(file, line);)
        {
            const int frame = std::atoi(line.c_str());
            if (frame > 0 && lastCapture == 0)
                events += line + "\n";
            if (line.find("capture frames/11-loading-screen.png") != std::string::npos)
                lastCapture = frame;
        }
    }
    ASSERT_GT(lastCapture, 55);
    events += std::to_string(lastCapture + 1) + " exit\n";
    folder.WriteFile("run.events", events);
    auto run = [&](const std::string& suffix) {
        setenv(CHostEventScript::EnvironmentVariable, "run.events", 1);
        const char* argv[] = {"hollowpine"};
        int result = -1;
        const std::string log = CaptureStdoutOf([&] { result = bb_main(1, argv); });
        unsetenv(CHostEventScript::EnvironmentVariable);
        EXPECT_EQ(result, 0) << log;
        for (const char* frame : {"05-walk", "11-loading-screen"})
            fs::rename(fs::path(folder.Path()) / "frames" / (std::string(frame) + ".png"),
                       fs::path(folder.Path()) / (frame + suffix + ".png"));
    };
    run("");
    for (const char* effect : {"dust.ptx", "darttrail.ptx"})
    {
        const fs::path file = fs::path(folder.Path()) / "resources/hollowpinestorm/particles" / effect;
        std::string text;
        {
            std::ifstream in(file);
            std::stringstream all;
            all << in.rdbuf();
            text = ReplaceEach(all.str(), " a=\"", "\"", " a=\"0\"");
        }
        std::ofstream(file) << text;
    }
    run("-clear");

    const CPngPicture walk = ReadPngPicture(folder.Path() + "/05-walk.png", PNG_FORMAT_RGB);
    const CPngPicture walkClear = ReadPngPicture(folder.Path() + "/05-walk-clear.png", PNG_FORMAT_RGB);
    ASSERT_GT(walk.Width, 0u);
    ASSERT_EQ(walk.Pixels.size(), walkClear.Pixels.size());
    const SDifference dust = Difference(walk, walkClear, 0, walk.Width);
    RecordProperty("dust_pixels", static_cast<int>(dust.Changed));
    RecordProperty("dust_extent", static_cast<int>(dust.Extent()));
    EXPECT_GT(dust.Changed, 300u);
    // Many puffs along the path the player walked, not one cloud at its feet.
    EXPECT_GT(dust.Extent(), 120u) << dust.Left << "," << dust.Top << " - " << dust.Right << "," << dust.Bottom;

    const CPngPicture loading = ReadPngPicture(folder.Path() + "/11-loading-screen.png", PNG_FORMAT_RGB);
    const CPngPicture loadingClear = ReadPngPicture(folder.Path() + "/11-loading-screen-clear.png", PNG_FORMAT_RGB);
    ASSERT_GT(loading.Width, 0u);
    ASSERT_EQ(loading.Pixels.size(), loadingClear.Pixels.size());
    // The player stands in the middle of the view; the dart comes at it from the turret on the right.
    const SDifference ribbon = Difference(loading, loadingClear, loading.Width * 5 / 8, loading.Width);
    RecordProperty("ribbon_pixels", static_cast<int>(ribbon.Changed));
    RecordProperty("ribbon_width", static_cast<int>(ribbon.Changed ? ribbon.Right - ribbon.Left : 0));
    EXPECT_GT(ribbon.Changed, 150u);
    // A streak along the dart's flight, far wider than tall, pink over the ground.
    EXPECT_GT(ribbon.Right - ribbon.Left, 80u) << ribbon.Left << "," << ribbon.Top << " - " << ribbon.Right << ","
                                               << ribbon.Bottom;
    EXPECT_LT(ribbon.Bottom - ribbon.Top, (ribbon.Right - ribbon.Left) / 2);
    EXPECT_GT(ribbon.Pinker, 40.0);
}

namespace
{
// What the probe saw of the dust and the campfire's sparks, frame by frame.
struct SParticlesSeen
{
    unsigned int DustPuffs = 0;
    // The largest distance of a dust puff's size from its curve at the puff's age, and the sizes' spread.
    float DustOffCurve = 0.0f;
    float DustSmallest = 100.0f;
    float DustLargest = 0.0f;
    // Sparks seen in the frame they were born or the next, and how far outside their sphere the place they were born
    // lies (negative: inside).
    unsigned int YoungSparks = 0;
    float SparksOutside = -100.0f;
    // The farthest any spark got from its sphere's middle, and the most spark systems alive at once.
    float SparksFarthest = 0.0f;
    unsigned int SparkSystemsAtOnce = 0;
    std::string Notes;
};
SParticlesSeen ParticlesSeen;

const CParticleEmitterData* NamedEmitter(const CParticleSystemData& system, const char* name)
{
    for (unsigned int e = 0; e < system.GetNumEmitters(); ++e)
        if (const CParticleEmitterData* emitter = system.GetEmitter(e))
            if (const CParticleEmitterDefinition* definition = emitter->GetDefinition())
                if (std::string(definition->GetName().GetString().c_str()) == name)
                    return emitter;
    return nullptr;
}

class CParticlesProbe : public CGameComponent
{
public:
    CParticlesProbe() : CGameComponent(CIndexedString(CString("ParticlesProbe"), CIndexedString::NoNumber)) {}
    void Update(float dt) override
    {
        CGameFramework* game = CGameFramework::Game.Get();
        CWorld* world = game ? game->GetCurrentWorld() : nullptr;
        if (!world)
            return;
        unsigned int sparkSystems = 0;
        for (const CSmartPointer<CWorldObjectBase>& object : world->GetObjects())
        {
            auto* component = object ? dynamic_cast<CObjectComponent_ParticleSystem*>(
                                            object->GetObjectComponent(Class_CObjectComponent_ParticleSystem))
                                      : nullptr;
            const CParticleSystemData* system = component ? component->GetInstance() : nullptr;
            if (!system)
                continue;
            if (const CParticleEmitterData* dust = NamedEmitter(*system, "dust"))
                LookAtDust(*dust);
            if (const CParticleEmitterData* sparks = NamedEmitter(*system, "sparks"))
            {
                ++sparkSystems;
                LookAtSparks(*sparks, dt);
            }
        }
        ParticlesSeen.SparkSystemsAtOnce = std::max(ParticlesSeen.SparkSystemsAtOnce, sparkSystems);
    }

private:
    static void LookAtDust(const CParticleEmitterData& emitter)
    {
        const auto* size = dynamic_cast<const CParticleModule_SizeOverLife*>(
            emitter.GetDefinition()->FindModule(Class_CParticleModule_SizeOverLife));
        CVariantEmitterPropertyArray* ages = emitter.GetPropertyArray(CVariantEmitterType::TYPE_Age);
        if (!size || !ages)
            return;
        const std::vector<CVariantParticleRenderData>& puffs = emitter.GetRenderData();
        for (size_t i = 0; i < puffs.size() && i < ages->size(); ++i)
        {
            const CParticleAge& age = ParticleElement<CVariantEmitterType_Age>(ages->at(static_cast<unsigned int>(i)));
            const C2DVector expected = size->Keyframes.GetValue(age.NormalizedAge);
            const float off = std::max(std::fabs(puffs[i].Size.X - expected.X), std::fabs(puffs[i].Size.Y - expected.Y));
            if (off > ParticlesSeen.DustOffCurve)
                ParticlesSeen.Notes += " dust at " + std::to_string(age.NormalizedAge) + " is " +
                                       std::to_string(puffs[i].Size.X) + ", curve " + std::to_string(expected.X);
            ParticlesSeen.DustOffCurve = std::max(ParticlesSeen.DustOffCurve, off);
            ParticlesSeen.DustSmallest = std::min(ParticlesSeen.DustSmallest, puffs[i].Size.X);
            ParticlesSeen.DustLargest = std::max(ParticlesSeen.DustLargest, puffs[i].Size.X);
            ++ParticlesSeen.DustPuffs;
        }
    }

    static void LookAtSparks(const CParticleEmitterData& emitter, float dt)
    {
        const auto* place = dynamic_cast<const CParticleModule_InitialPosition*>(
            emitter.GetDefinition()->FindModule(Class_CParticleModule_InitialPosition));
        if (!place || place->Type != CParticleModule_InitialPosition::TYPE_Sphere)
            return;
        for (const CVariantParticleRenderData& spark : emitter.GetRenderData())
        {
            // In the emitter's own frame; every update moves a spark by its velocity.
            ParticlesSeen.SparksFarthest =
                std::max(ParticlesSeen.SparksFarthest, (spark.Position - place->Position).GetMagnitude());
            if (spark.Age > 1.5f * dt)
                continue;
            // Back to where it was born; the pull down over a frame or two moves it by millimetres. The sparks of a
            // burst that finds the emitter empty first move in the update after their birth, the others in it.
            const float outside =
                std::min((spark.Position - spark.Velocity * (spark.Age + dt) - place->Position).GetMagnitude(),
                         (spark.Position - spark.Velocity * spark.Age - place->Position).GetMagnitude()) -
                place->Radius;
            if (outside > 0.0f)
                ParticlesSeen.Notes += " spark age " + std::to_string(spark.Age) + " dt " + std::to_string(dt) +
                                       " speed " + std::to_string(spark.Velocity.GetMagnitude()) + " out " +
                                       std::to_string(outside);
            ParticlesSeen.SparksOutside = std::max(ParticlesSeen.SparksOutside, outside);
            ++ParticlesSeen.YoungSparks;
        }
    }
};
} // namespace

// The README run past the first burst of sparks (1.9 seconds into play), the player walking its dust along: every
// dust puff has the size its curve gives at its age, the puffs' sizes spread over the curve, and every spark starts
// inside the sphere over the fire, then flies well out of it; each burst goes before the next comes.
TEST(ThreadDemoParticles, TheDustFollowsItsSizeCurveAndTheSparksStartInTheirSphere)
{
    CTempWorkingFolder folder;
    ParticlesSeen = SParticlesSeen();
    std::string events;
    {
        std::ifstream file(std::string(TEST_DATA_DIR) + "/../../resources/hollowpinestorm/demo.events");
        for (std::string line; std::getline(file, line);)
            if (std::atoi(line.c_str()) > 0 && std::atoi(line.c_str()) <= 120 && line.find("capture") == std::string::npos)
                events += line + "\n";
    }
    events += "130 exit\n";
    folder.WriteFile("particles.events", events);
    std::string log;
    EXPECT_EQ(RunProbedDemo<CParticlesProbe>(folder, "particles.events", log, EDemoWindow::Small), 0) << log;
    EXPECT_NE(log.find("clearing: sparks fly from the campfire at 1.9"), std::string::npos) << log;

    EXPECT_GT(ParticlesSeen.DustPuffs, 100u);
    EXPECT_LT(ParticlesSeen.DustOffCurve, 0.002f) << ParticlesSeen.Notes;
    EXPECT_LT(ParticlesSeen.DustSmallest, 0.35f);
    EXPECT_GT(ParticlesSeen.DustLargest, 0.6f);

    EXPECT_GE(ParticlesSeen.YoungSparks, 8u);
    EXPECT_LT(ParticlesSeen.SparksOutside, 0.01f) << ParticlesSeen.Notes;
    EXPECT_GT(ParticlesSeen.SparksFarthest, 0.5f);
    EXPECT_EQ(ParticlesSeen.SparkSystemsAtOnce, 1u);
}
