// The demo's particle content, and the README run's walk frame showing the dust: the dust the player kicks up stays where it was made as the player walks on, and the
// one-shot puff of hits, crate drops and impacts finishes within a second, so the object that plays it goes.

#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventScript.h"
#include "framework/graphics/Particles/ParticleEmitterDefinition.h"
#include "framework/graphics/Particles/ParticleSystemData.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/PngPicture.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    // The dust waits out its startup delay where the player appeared.
    ASSERT_GT(dust->GetEmitter(0)->StartupDelay, 0.0f);
    const int waited = static_cast<int>(std::ceil(dust->GetEmitter(0)->StartupDelay * 30.0f));
    for (int frame = 0; frame < waited; ++frame)
        system->Update(1.0f / 30.0f);
    EXPECT_EQ(system->GetNumParticles(), 0u);
    // Then the player walks along x at its top speed (5 per second) for a second, in frames of a thirtieth.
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

// The README run to its walk frame, twice: as shipped, and with the dust see-through (its draws unchanged, so every
// other random placement stays). What differs is the dust: drawn, and spread along the walk.
TEST(ThreadDemoParticles, TheReadmeWalkFrameShowsTheDustSpreadAlongTheWalk)
{
    CTempWorkingFolder folder;
    namespace fs = std::filesystem;
    fs::copy(fs::path(TEST_DATA_DIR) / ".." / ".." / "resources", fs::path(folder.Path()) / "resources",
             fs::copy_options::recursive);
    fs::remove(fs::path(folder.Path()) / "resources" / "hollowpinestorm" / "hollowpinestorm.wad");
    folder.WriteFile("frames/.keep", "");
    std::string events;
    {
        std::ifstream file(std::string(TEST_DATA_DIR) + "/../../resources/hollowpinestorm/demo.events");
        for (std::string line; std::getline(file, line);)
            if (std::atoi(line.c_str()) > 0 && std::atoi(line.c_str()) <= 55)
                events += line + "\n";
    }
    events += "56 exit\n";
    folder.WriteFile("run.events", events);
    auto run = [&](const char* picture) {
        setenv(CHostEventScript::EnvironmentVariable, "run.events", 1);
        const char* argv[] = {"hollowpine"};
        int result = -1;
        const std::string log = CaptureStdoutOf([&] { result = bb_main(1, argv); });
        unsetenv(CHostEventScript::EnvironmentVariable);
        EXPECT_EQ(result, 0) << log;
        fs::rename(fs::path(folder.Path()) / "frames" / "05-walk.png", fs::path(folder.Path()) / picture);
    };
    run("dust.png");
    const fs::path dustFile = fs::path(folder.Path()) / "resources/hollowpinestorm/particles/dust.ptx";
    std::string text;
    {
        std::ifstream file(dustFile);
        std::stringstream all;
        all << file.rdbuf();
        text = ReplaceEach(all.str(), " a=\"", "\"", " a=\"0\"");
    }
    std::ofstream(dustFile) << text;
    run("clear.png");

    const CPngPicture dust = ReadPngPicture(folder.Path() + "/dust.png", PNG_FORMAT_RGB);
    const CPngPicture clear = ReadPngPicture(folder.Path() + "/clear.png", PNG_FORMAT_RGB);
    ASSERT_EQ(dust.Width, clear.Width);
    ASSERT_EQ(dust.Pixels.size(), clear.Pixels.size());
    unsigned int changed = 0, left = dust.Width, right = 0, top = dust.Height, bottom = 0;
    for (unsigned int y = 0; y < dust.Height; ++y)
        for (unsigned int x = 0; x < dust.Width; ++x)
        {
            const size_t at = (static_cast<size_t>(y) * dust.Width + x) * 3;
            int difference = 0;
            for (int c = 0; c < 3; ++c)
                difference += std::abs(int(dust.Pixels[at + c]) - int(clear.Pixels[at + c]));
            if (difference < 24)
                continue;
            ++changed;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    RecordProperty("dust_pixels", static_cast<int>(changed));
    RecordProperty("dust_extent", static_cast<int>(right - left + bottom - top));
    EXPECT_GT(changed, 300u);
    // Many puffs along the path the player walked, not one cloud at its feet.
    EXPECT_GT(right - left + bottom - top, 120u) << left << "," << top << " - " << right << "," << bottom;
}
