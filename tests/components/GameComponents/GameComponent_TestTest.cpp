// The demonstration component: its welcome text in the game scene graph, the test sound it asks for, and the slide
// over the first twenty seconds of update time, which every test component shares.

#include "framework/components/GameComponents/GameComponent_Test.h"

#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_Text2D.h"
#include "framework/graphics/ResourceObject_Font.h"
#include "framework/graphics/SceneGraph.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
class TestComponentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CGameComponent_Test::ResetTotalTime();
        CaptureStdoutOf([&] { Game = NewTestFramework(); });
    }
    void TearDown() override
    {
        CaptureStdoutOf([&] {
            delete Game;
            CResourceObject::ResourceManager.DeleteResources();
        });
        CGameComponent_Test::ResetTotalTime();
    }
    CGameComponent_Test* AddTest()
    {
        auto* component = new CGameComponent_Test(Class_CGameComponent_Test.GetUniqueObjectName());
        Output += CaptureStdoutOf([&] { Game->AddGameComponent(*component, CGameComponent::eScopeGame); });
        return component;
    }

    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    std::string Output;
};
} // namespace

TEST_F(TestComponentTest, TheWelcomeTextJoinsTheGameSceneGraphAndTheTestSoundIsRequested)
{
    CGameComponent_Test* test = AddTest();
    CGraphicsObject_Text2D* text = test->GetText();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetText().c_str(), "Welcome to the demo");
    EXPECT_EQ(text->GetSceneGraph(), Game->GameWorldSceneGraph);
    EXPECT_EQ(text->SizingMode, 1);
    EXPECT_EQ(text->LinesPerScreen, 25);
    EXPECT_FLOAT_EQ(text->Position.Z, -1.0f);
    EXPECT_FLOAT_EQ(text->TextColor.g, 0.7f);
    EXPECT_FLOAT_EQ(text->TextColor.a, 0.75f);
    // No font of that name is registered here: the text has none. The missing sound is the manager's report.
    EXPECT_EQ(text->GetFontResource(), nullptr);
    EXPECT_NE(Output.find("resources/audio/test.wav' doesn't exist\n"), std::string::npos) << Output;
}

TEST_F(TestComponentTest, ARegisteredFontIsTakenWithoutLoading)
{
    CSmartPointer<CResourceObject_Font> font = new CResourceObject_Font(CString("font_from_fonts/arial_20.tga"));
    CResourceObject::ResourceManager.RegisterResource(*font);
    EXPECT_EQ(AddTest()->GetText()->GetFontResource(), font.Get());
}

TEST_F(TestComponentTest, TheTextSlidesForTwentySecondsOfUpdates)
{
    CGameComponent_Test* test = AddTest();
    CGraphicsObject_Text2D* text = test->GetText();
    for (int i = 0; i < 39; ++i)
        test->Update(0.5f);
    EXPECT_NEAR(text->Position.X, -1.95f, 1e-5f);
    EXPECT_FLOAT_EQ(text->Position.Z, -40.0f);
    EXPECT_FLOAT_EQ(text->Position.Y, 0.0f);
    for (int i = 0; i < 5; ++i)
        test->Update(0.5f);
    EXPECT_NEAR(text->Position.X, -1.95f, 1e-5f);
    EXPECT_FLOAT_EQ(text->Position.Z, -40.0f);
}

TEST_F(TestComponentTest, TwoComponentsShareTheClockAndEachMovesItsOwnText)
{
    CGameComponent_Test* first = AddTest();
    CGameComponent_Test* second = AddTest();
    ASSERT_NE(first->GetText(), second->GetText());
    // Alternating half seconds: twenty seconds are reached after 39 calls, 20 of them the first's.
    for (int i = 0; i < 30; ++i)
    {
        first->Update(0.5f);
        second->Update(0.5f);
    }
    EXPECT_NEAR(first->GetText()->Position.X, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(first->GetText()->Position.Z, -21.0f);
    EXPECT_NEAR(second->GetText()->Position.X, -0.95f, 1e-5f);
    EXPECT_FLOAT_EQ(second->GetText()->Position.Z, -20.0f);
}

TEST_F(TestComponentTest, OwnersKeepOneTextAndAStepThatIsNotANumberIsIgnored)
{
    CGameComponent_Test* test = AddTest();
    CGraphicsObject_Text2D* text = test->GetText();
    CaptureStdoutOf([&] { test->SetOwner(Game); });
    EXPECT_EQ(test->GetText(), text);
    EXPECT_EQ(text->GetSceneGraph(), Game->GameWorldSceneGraph);

    test->Update(std::numeric_limits<float>::quiet_NaN());
    test->Update(0.5f);
    EXPECT_NEAR(text->Position.X, -0.05f, 1e-6f);

    // Leaving the framework takes the text out of its scene graph; the text is kept.
    CaptureStdoutOf([&] { test->SetOwner(nullptr); });
    EXPECT_EQ(text->GetSceneGraph(), nullptr);
    EXPECT_EQ(test->GetText(), text);
}
