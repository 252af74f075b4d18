// Screens: defaults, button shortcuts, pausing the game while shown, the XML form and the demo's start screen.

#include "framework/UI/UIButton.h"
#include "framework/UI/UIMeshView.h"
#include "framework/UI/UIScreen.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/input/GameInput.h"
#include "game/GameTestSupport.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
// The input manager names its controls once a game input component has made them.
std::unique_ptr<CUIScreen> ReadScreen(const std::string& xml)
{
    // Control names are looked up while a screen reads its XML, so the controls have to be
    // registered before ReadFromXML or the shortcuts would be dropped.
    CGameInput::AddControls(CGameInput::InputManager.GetControlMap());
    std::unique_ptr<CUIScreen> screen(CreateObjectOfClass<CUIScreen>(Class_CUIScreen));
    const auto element = ParseXml(xml);
    // Text that does not parse leaves the screen with its factory defaults; the callers see no
    // null for it.
    if (screen && element)
        screen->ReadFromXML(*element);
    return screen;
}
} // namespace

TEST(UIScreen, FactoryDefaults)
{
    std::unique_ptr<CUIScreen> screen(CreateObjectOfClass<CUIScreen>(Class_CUIScreen));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetWidgetName(), "scene");
    EXPECT_EQ(screen->GetTargetResolution().X, 480.0f);
    EXPECT_EQ(screen->GetTargetResolution().Y, 320.0f);
    EXPECT_EQ(screen->GetScreenSizeMode(), EUISizeMode_FitY);
    EXPECT_FALSE(screen->WantsInput());
    EXPECT_FALSE(screen->PausesGame);
    EXPECT_FALSE(screen->BlocksInput);
    EXPECT_EQ(screen->GetScreen(), screen.get());

    // A name that is no mode reads as FitY; an empty one keeps the mode.
    screen = ReadScreen("<object SizeMode='normal'/>");
    EXPECT_EQ(screen->GetScreenSizeMode(), EUISizeMode_Normal);
    // The same screen is read a second time, because the point is that its Normal from the first
    // read survives an empty attribute.
    const auto empty = ParseXml("<object SizeMode=''/>");
    screen->ReadFromXML(*empty);
    EXPECT_EQ(screen->GetScreenSizeMode(), EUISizeMode_Normal);
    EXPECT_EQ(ReadScreen("<object SizeMode='wide'/>")->GetScreenSizeMode(), EUISizeMode_FitY);
}

TEST(UIScreen, ANewScreenTakesItsRenderSizeFromTheWindowsInclusiveViewport)
{
    // What a 1024 x 600 window reports: right and bottom are the last pixel.
    class CWindow1024x600 : public CRecordingWindow
    {
    public:
        using CRecordingWindow::CRecordingWindow;
        CWindowViewport GetViewport() const override
        {
            CWindowViewport viewport;
            viewport.Right = 1023.0f;
            viewport.Bottom = 599.0f;
            return viewport;
        }
    };
    // The log is declared first so that it outlives the application, whose window was built on it.
    CWindowLog log;
    std::unique_ptr<QELApplication> application;
    CaptureStdoutOf([&] { application.reset(new QELApplication(CString("game.gml"), CString("test"))); });
    application->Window = new CWindow1024x600(log);

    // The window has to be in place before the screen is created, since no later call here gives
    // the screen a render size.
    std::unique_ptr<CUIScreen> screen(CreateObjectOfClass<CUIScreen>(Class_CUIScreen));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetRenderResolution().X, 1023.0f);
    EXPECT_EQ(screen->GetRenderResolution().Y, 599.0f);
    EXPECT_EQ(screen->GetExtent().X, 1023.0f);
    EXPECT_EQ(screen->GetExtent().Y, 599.0f);
    // FitY keeps the vertical scale at 1 and widens the horizontal one by the ratio of the
    // aspects: 1023 / 599 = 1.708 against 480 / 320 = 1.5 gives about 1.139.
    EXPECT_NEAR(screen->GetTargetScale().X, (1023.0f / 599.0f) / 1.5f, 1e-5f);
    EXPECT_EQ(screen->GetTargetScale().Y, 1.0f);
}

TEST(UIScreen, ButtonShortcutsComeFromExactControlNamesAndLastUntilTheNextShow)
{
    // Of the six entries three survive reading: Space, where the later 'ok' replaces 'back', and C
    // and D, whose widgets are not checked yet. The lower-case control name matches nothing, and
    // an entry with an empty widget name is dropped.
    std::unique_ptr<CUIScreen> screen = ReadScreen(
        "<object><object class='CUIWidget' WidgetName='ok'/><object class='CUIWidget' WidgetName='back'/>"
        "<object class='CUIWidget' WidgetName='off' InitiallyClosed='true'/>"
        "<ButtonShortcut control='EGameInputControl_Key_Space' widget='back'/>"
        "<ButtonShortcut control='EGameInputControl_Key_Space' widget='ok'/>"
        "<ButtonShortcut control='egameinputcontrol_key_a' widget='ok'/>"
        "<ButtonShortcut control='EGameInputControl_Key_B' widget=''/>"
        "<ButtonShortcut control='EGameInputControl_Key_C' widget='off'/>"
        "<ButtonShortcut control='EGameInputControl_Key_D' widget='missing'/></object>");
    ASSERT_NE(screen, nullptr);
    const auto& configured = screen->GetConfiguredShortcuts();
    ASSERT_EQ(configured.size(), 3u);
    EXPECT_EQ(configured.at(EGameInputControl_Key_Space), "ok");
    EXPECT_EQ(configured.count(EGameInputControl_Key_A), 0u);

    CSceneGraph graph;
    CUIWidget* ok = screen->GetChildByName("ok", false, false);
    CUIWidget* back = screen->GetChildByName("back", false, false);
    // Reading the XML stores widget names; the pointers exist from the first Show on, which looks
    // the names up.
    EXPECT_EQ(screen->GetButtonShortcut(EGameInputControl_Key_Space), nullptr);
    screen->Show(&graph);
    EXPECT_EQ(screen->GetButtonShortcut(EGameInputControl_Key_Space), ok);
    // A disabled widget is not looked up; a name nobody has gives no entry.
    EXPECT_EQ(screen->GetButtonShortcut(EGameInputControl_Key_C), nullptr);
    EXPECT_EQ(screen->GetButtonShortcut(EGameInputControl_Key_D), nullptr);

    // A shortcut set by code replaces the pointer but not the configured name, so the next Show
    // puts 'ok' back.
    screen->SetButtonShortcut(EGameInputControl_Key_Space, back);
    EXPECT_EQ(screen->GetButtonShortcut(EGameInputControl_Key_Space), back);
    screen->Show(&graph);
    EXPECT_EQ(screen->GetButtonShortcut(EGameInputControl_Key_Space), ok);

    // A shortcut whose widget is destroyed reads null.
    screen->RemoveChild(*ok, true);
    // The widget is out of its parent, so the test deletes it itself. The screen must notice this
    // and not hand back a dangling pointer.
    delete ok;
    EXPECT_EQ(screen->GetButtonShortcut(EGameInputControl_Key_Space), nullptr);
}

TEST(UIScreen, APausingScreenHoldsOneRequestWhileShown)
{
    CTempWorkingFolder folder;
    CGameFramework* game = nullptr;
    CaptureStdoutOf([&] { game = NewTestFramework(); });
    {
        // The inner block ends the screen and the graph before the framework is deleted, as a
        // screen gives its pause request back to the framework when destroyed. The graph is
        // declared first, so it outlives the screen shown in it.
        CSceneGraph graph;
        std::unique_ptr<CUIScreen> screen = ReadScreen("<object PausesGame='true'/>");
        // Counting entries rather than reading IsPaused catches a screen that is listed twice,
        // which the pause state alone would not show.
        auto requests = [&] {
            return std::count(game->PauseRequests.begin(), game->PauseRequests.end(), screen.get());
        };
        screen->Show(&graph);
        screen->Close();
        screen->UpdateTransitionState(0.1f);
        EXPECT_EQ(requests(), 0);
        EXPECT_FALSE(game->IsPaused());
        screen->Show(&graph);
        EXPECT_EQ(requests(), 1);
        // Shown again before closing: still one request, and one close ends it.
        screen->Close();
        // This Show comes right after Close, the following one after the transition has moved on;
        // neither may add a second entry.
        screen->Show(&graph);
        screen->UpdateTransitionState(0.1f);
        screen->Show(&graph);
        EXPECT_EQ(requests(), 1);
        screen->Close();
        // The request ends with Close itself, with no transition update needed in between.
        EXPECT_FALSE(game->IsPaused());

        // Destroyed while shown, it gives its request back.
        screen->Show(&graph);
        EXPECT_TRUE(game->IsPaused());
        // If the destructor left the request behind, a pointer to the dead screen would stay in
        // PauseRequests and hold the game paused.
        screen.reset();
        EXPECT_FALSE(game->IsPaused());
    }
    CaptureStdoutOf([&] { delete game; });
}

TEST(UIScreen, WritesItsOwnAttributesEvenAgainstATemplate)
{
    std::unique_ptr<CUIScreen> screen = ReadScreen(
        "<object target_res_x='960' blocks_input='true'>"
        "<ButtonShortcut control='EGameInputControl_Key_Esc' widget='back'/></object>");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetExtent().X, 960.0f);
    CXmlElement written(CString("object"));
    screen->WriteToXML(written, false);
    // The XML set just target_res_x and blocks_input, yet the attributes with default values must
    // be written too; 'missing' is the fallback that gives away an absent one.
    for (const char* name : {"PausesGame", "SizeMode", "target_res_x", "target_res_y", "blocks_input"})
        EXPECT_NE(written.getStringAttribute(name, CString("missing")), "missing") << name;
    EXPECT_EQ(written.getStringAttribute("SizeMode", CString::EmptyString), "FitY");
    const CXmlElement* shortcut = written.getChildByName("ButtonShortcut");
    ASSERT_NE(shortcut, nullptr);
    // The control is written by name, not by its enum number, so the file can be read back through
    // the same lookup.
    EXPECT_EQ(shortcut->getStringAttribute("control", CString::EmptyString), "EGameInputControl_Key_Esc");

    std::unique_ptr<CUIScreen> back(CreateObjectOfClass<CUIScreen>(Class_CUIScreen));
    back->ReadFromXML(written);
    EXPECT_EQ(back->GetTargetResolution().X, 960.0f);
    EXPECT_TRUE(back->BlocksInput);
    EXPECT_EQ(back->GetConfiguredShortcuts().at(EGameInputControl_Key_Esc), "back");
}

TEST(UIScreen, TheDemoStartScreenReadsWritesAndReadsBackTheSame)
{
    CGameInput::AddControls(CGameInput::InputManager.GetControlMap());
    // The demo's own file is read in place, so editing the start screen can break the counts,
    // names and positions checked below.
    CXmlDocument document(CFile(CString((TEST_DATA_DIR + "/../../resources/hollowpinestorm/ui/startscreen.obx").c_str())),
                          CCryptoEncoder());
    std::unique_ptr<CXmlElement> root(document.getDocumentElement(false));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getStringAttribute("class", CString::EmptyString), "CUIScreen");
    std::unique_ptr<CUIScreen> screen(CreateObjectOfClass<CUIScreen>(Class_CUIScreen));
    screen->ReadFromXML(*root);

    CXmlElement written(CString("object"));
    screen->WriteToXML(written, true);
    CString text;
    // The tree goes out to text and is parsed again, so the comparison also covers escaping and
    // number formatting, not just the attributes in memory.
    written.writeToString(text, CString::EmptyString, CCryptoEncoder(), "UTF-8");
    const auto reread = ParseXml(text.c_str());
    ASSERT_NE(reread, nullptr);
    std::unique_ptr<CUIScreen> back(CreateObjectOfClass<CUIScreen>(Class_CUIScreen));
    back->ReadFromXML(*reread);

    // The UI manager gives a screen its render size when it shows it, which places the children in the screen.
    // A window wider than the design, as the demo's 1024 x 600.
    for (CUIScreen* s : {screen.get(), back.get()})
        s->SetRenderResolution(C2DVector(1023.0f, 599.0f));
    for (const CUIScreen* s : {screen.get(), back.get()})
    {
        EXPECT_EQ(s->GetWidgetName(), "startscreen");
        ASSERT_EQ(s->GetNumChildren(), 13u);
        EXPECT_EQ(s->GetConfiguredShortcuts().at(EGameInputControl_Key_Space), "start");
        const CUIWidget* background = s->GetChildByName("background", false, false);
        ASSERT_NE(background, nullptr);
        // The background dims the whole window, beyond the design area on its left and right.
        const float windowWidth = 480.0f * s->GetTargetScale().X;
        // With 1023 x 599 the scale is about 1.139, the window about 546.5 units wide and the
        // margin about 33.3 on either side of the design area.
        const float margin = 0.5f * (windowWidth - 480.0f);
        ASSERT_GT(margin, 10.0f);
        EXPECT_NEAR(background->GetPosition().X, -margin, 0.01f);
        EXPECT_EQ(background->GetPosition().Y, 0.0f);
        EXPECT_GE(background->GetPosition().X + background->GetExtent().X, 480.0f + margin);
        EXPECT_GE(background->GetExtent().Y, 320.0f);
        const CUIWidget* start = s->GetChildByName("start", false, true);
        ASSERT_NE(start, nullptr);
        EXPECT_TRUE(start->WantsInput());
        // Positions are in design units measured from the design area, so the wider window leaves
        // the button at (160, 232).
        EXPECT_EQ(start->GetPosition().X, 160.0f);
        EXPECT_EQ(start->GetPosition().Y, 232.0f);
        EXPECT_TRUE(s->PausesGame);
        EXPECT_TRUE(s->BlocksInput);
        // The buttons, the races', the showroom's, the gauntlet's and the music room's among them, are real buttons,
        // with a pressed colour.
        for (const char* name :
             {"start", "options", "arcade", "timetrial", "elimination", "multi", "showroom", "gauntlet", "musicroom"})
        {
            // The cast gives null both for a missing child and for one of another class, so one
            // check covers both.
            const auto* button = dynamic_cast<const CUIButton*>(s->GetChildByName(name, false, true));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_GE(button->PressedColor.r, 0.0f) << name;
        }
        // The player's figure turns in a mesh view between the backdrop and the buttons.
        EXPECT_NE(dynamic_cast<const CUIMeshView*>(s->GetChildByName("figure", false, true)), nullptr);
    }
    for (unsigned int i = 0; i < 11; ++i)
    {
        const CUIWidget* a = screen->GetChild(i);
        const CUIWidget* b = back->GetChild(i);
        EXPECT_EQ(a->GetWidgetName(), b->GetWidgetName());
        // Requested values are compared instead of resolved ones, so the check is about what the
        // file carries and not about layout. Equality is exact: the text must hold the numbers
        // without loss.
        EXPECT_EQ(a->GetRequestedPosition().X, b->GetRequestedPosition().X);
        EXPECT_EQ(a->GetRequestedPosition().Y, b->GetRequestedPosition().Y);
        EXPECT_EQ(a->GetRequestedExtent().X, b->GetRequestedExtent().X);
        EXPECT_EQ(a->GetRequestedExtent().Y, b->GetRequestedExtent().Y);
        EXPECT_EQ(a->GetExtentUnitsX(), b->GetExtentUnitsX());
        EXPECT_EQ(a->GetAlignY(), b->GetAlignY());
        EXPECT_EQ(a->GetColor().g, b->GetColor().g);
    }
}
