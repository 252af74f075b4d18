// Message boxes for the player: each message gets its own box from the demo's templates, buttons answer and close,
// scripts show messages, and the scripts' cash reward shows its OK box.

#include "framework/components/GameComponents/GameComponent_PlayerInformationSystem.h"
#include "framework/UI/UIDefaultInfoMessageBox.h"
#include "framework/UI/UIDefaultOkCancelBox.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UITextButton.h"
#include "framework/UI/UITextWidget.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/Script.h"
#include "framework/game/AppScriptRegisterer.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"
#include "support/LogLines.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The tests read the demo's own templates, so renaming a button or changing a label there can fail
// them.
const std::string DemoUI = std::string(TEST_DATA_DIR) + "/../../resources/hollowpinestorm/ui/";

std::string ReadText(const std::string& path)
{
    const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

struct CAnswer
{
    // A list and not a single value, so that a callback run twice for one press would show. The
    // pointer is kept beside the answer to check that it arrives unchanged.
    std::vector<std::pair<bool, void*>> Calls;
};

void Record(bool accepted, void* userData)
{
    // Whoever passes Record as callback must pass a CAnswer as user data that lives until the box
    // has been answered.
    static_cast<CAnswer*>(userData)->Calls.emplace_back(accepted, userData);
}

class PlayerInformationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // "~/UI/..." names the working folder's "ui" folder, whatever an earlier test left as game folder.
        CFile::SetGameDirectory(CFile(""));
        // The templates have to be in the folder before the component is made below, because it
        // works with what it read then. A test that changes them afterwards must call
        // ReadTemplatesAgain.
        for (const char* name : {"messagebox.obx", "okbox.obx", "okcancelbox.obx"})
            Folder.WriteFile(std::string("ui/") + name, ReadText(DemoUI + name));
        CaptureStdoutOf(
            [&]
            {
                Game = NewTestFramework();
                if (WithComponent)
                {
                    Information = new CGameComponent_PlayerInformationSystem(
                        Class_CGameComponent_PlayerInformationSystem.GetUniqueObjectName());
                    Game->AddGameComponent(*Information, CGameComponent::eScopeGame);
                }
            });
        UI = CGameFramework::StaticGetUIManager();
        // A fatal failure in SetUp keeps the test body from running, so the tests use UI without
        // checking it.
        ASSERT_NE(UI, nullptr);
    }
    void TearDown() override
    {
        CaptureStdoutOf(
            []
            {
                CGameFramework::Game = nullptr;
                // The resource manager is static, so templates loaded by one test would otherwise
                // still be there for the next, which has written its own files.
                CResourceObject::ResourceManager.DeleteResources();
            });
        CFile::SetGameDirectory(CFile(""));
    }

    // A new component, which reads the templates as they are in the folder now; the old one stays in the game.
    void ReadTemplatesAgain()
    {
        CaptureStdoutOf(
            [&]
            {
                // Loaded templates are dropped first; otherwise the new component could be handed
                // the old ones from the manager and not read the changed files.
                CResourceObject::ResourceManager.DeleteResources();
                Information =
                    new CGameComponent_PlayerInformationSystem(CIndexedString("Info", CIndexedString::NoNumber));
                Game->AddGameComponent(*Information, CGameComponent::eScopeGame);
            });
    }
    static CUITextButton* ButtonOf(CUIScreen& box, const char* name)
    {
        // Gives null both when no child has the name and when the child is not a text button.
        return dynamic_cast<CUITextButton*>(box.GetChildByName(name, true, false));
    }
    static std::string MessageOf(CUIScreen& box)
    {
        auto* text = dynamic_cast<CUITextWidget*>(box.GetChildByName("MessageText", true, false));
        // The marker tells a box without the text widget from one whose text is empty.
        return text ? text->GetText().c_str() : "<none>";
    }
    // A tap in the middle of the button, then the frame that retires what closed.
    void Press(CUITextButton& button)
    {
        // Position plus half the size: a button at (100, 50) that is 40 by 20 is tapped at (120,
        // 60).
        const C2DVector at = button.GetScreenRelativePosition() + button.GetExtent() * 0.5f;
        const CUIMouseEvent event(at, C2DVector(), CInputEvent(nullptr, static_cast<EGameInputControl>(0)), 0);
        button.OnMouseDown(event);
        button.OnMouseUp(event);
        // A closed box is let go in this update, so callers must not touch the button or its box
        // after Press, and have to ask for the top screen again.
        UI->Update(0.0f);
    }

    bool WithComponent = true;
    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    CGameComponent_PlayerInformationSystem* Information = nullptr;
    CUIManager* UI = nullptr;
};

class NoPlayerInformationTest : public PlayerInformationTest
{
protected:
    // The constructor runs before SetUp, which reads the flag; setting it in a test body would be
    // too late.
    NoPlayerInformationTest() { WithComponent = false; }
};

// Runs the Lua chunk's function Run with the framework's script functions.
void RunLua(CGameFramework* game, const std::string& body)
{
    CResourceObject_Script resource("messages.lua");
    // The body is wrapped in a function so that opening the script only defines it; the body runs
    // with the call below.
    std::string text = "function Run()\n" + body + "\nend\n";
    resource.SetText(&text[0], static_cast<unsigned int>(text.size()), false);
    CScript script;
    CAppScriptRegisterer registerer(game);
    // A failure here returns from this helper only. The calling test goes on and reports its own
    // checks as well.
    ASSERT_TRUE(script.Open(&registerer, nullptr, resource, "messages.lua"));
    script.CallVoidFunction("Run", CManagedPropertyArray());
}
} // namespace

TEST_F(PlayerInformationTest, EveryMessageIsABoxOfItsOwnAndClosingTheNewerLeavesTheOlder)
{
    CUIScreen* before = UI->GetTopScreen();
    CLogLines log;
    CaptureStdoutOf(
        [&]
        {
            Information->ShowPlayerMessage("First", 0);
            // The percent sign checks that the message is shown and logged as it is and not taken
            // as a format. The second argument differs from the first call's, 0 against 7, yet
            // both give the same class of box.
            Information->ShowPlayerMessage("Second 100% sure", 7);
        });
    auto* second = dynamic_cast<CUIDefaultInfoMessageBox*>(UI->GetTopScreen());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, before);
    EXPECT_EQ(MessageOf(*second), "Second 100% sure");
    EXPECT_TRUE(log.Contains("First\n"));
    EXPECT_TRUE(log.Contains("Second 100% sure\n")) << log.Text;

    CUITextButton* button = ButtonOf(*second, "Button");
    ASSERT_NE(button, nullptr);
    // From here on the newer box is gone and "second" must not be used; the older one has to come
    // up with its own text untouched.
    Press(*button);
    auto* first = dynamic_cast<CUIDefaultInfoMessageBox*>(UI->GetTopScreen());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(MessageOf(*first), "First");
    Press(*ButtonOf(*first, "Button"));
    EXPECT_EQ(UI->GetTopScreen(), before);
}

TEST_F(PlayerInformationTest, TheQuestionAnswersOnceThroughTheCallbackThenCloses)
{
    struct Case
    {
        const char* Button;
        bool Accepted;
    };
    for (const Case& c : {Case{"Button2", false}, Case{"Button1", true}})
    {
        // A fresh answer for each round, so the count of one below belongs to this box alone. It
        // lives in the loop body and so outlasts the press that writes to it.
        CAnswer answer;
        CaptureStdoutOf(
            [&] {
                Information->ShowPlayerOkCancelBox("Do you want to accept this mission?", Record, &answer, "Yes", "No");
            });
        auto* box = dynamic_cast<CUIDefaultOkCancelBox*>(UI->GetTopScreen());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(MessageOf(*box), "Do you want to accept this mission?");
        EXPECT_EQ(ButtonOf(*box, "Button1")->GetText(), "Yes");
        EXPECT_EQ(ButtonOf(*box, "Button2")->GetText(), "No");
        // Watches the box without keeping it alive; the plain pointer could not tell whether the
        // box still exists after the press.
        CWeakPointer<CUIScreen> held(box);
        Press(*ButtonOf(*box, c.Button));
        ASSERT_EQ(answer.Calls.size(), 1u) << c.Button;
        EXPECT_EQ(answer.Calls[0].first, c.Accepted);
        EXPECT_EQ(answer.Calls[0].second, &answer);
        EXPECT_EQ(held.Get(), nullptr) << "the UI manager lets go of the closed box";
    }

    // Empty labels keep the template's.
    CaptureStdoutOf([&] { Information->ShowPlayerOkCancelBox("Sure?", nullptr, nullptr, "", ""); });
    auto* box = dynamic_cast<CUIDefaultOkCancelBox*>(UI->GetTopScreen());
    ASSERT_NE(box, nullptr);
    // The rounds above put "Yes" and "No" on their own boxes only; the template they were made
    // from still says "OK" and "Cancel".
    EXPECT_EQ(ButtonOf(*box, "Button1")->GetText(), "OK");
    EXPECT_EQ(ButtonOf(*box, "Button2")->GetText(), "Cancel");
}

TEST_F(PlayerInformationTest, AnOkBoxClosesOnEitherButton)
{
    // An OK box template with two buttons.
    Folder.WriteFile("ui/okbox.obx", ReadText(DemoUI + "okcancelbox.obx"));
    // Needed because the component already read the demo's OK box in SetUp, and that one has no
    // "Button2" to press.
    ReadTemplatesAgain();
    CUIScreen* before = UI->GetTopScreen();
    for (const char* name : {"Button1", "Button2"})
    {
        CaptureStdoutOf([&] { Information->ShowPlayerOkBox("You received 5 cash"); });
        // The OK box and the question share one class; they differ in their template and in
        // whether a callback is given.
        auto* box = dynamic_cast<CUIDefaultOkCancelBox*>(UI->GetTopScreen());
        ASSERT_NE(box, nullptr);
        Press(*ButtonOf(*box, name));
        EXPECT_EQ(UI->GetTopScreen(), before) << name;
    }
}

TEST_F(PlayerInformationTest, TheBoxesRunTheScreensOwnStepsWhenShown)
{
    // A pausing box asks the game to pause while it is up.
    Folder.WriteFile("ui/messagebox.obx", "<object class='CUIDefaultInfoMessageBox' PausesGame='true'>"
                                          "<object class='CUITextButton' WidgetName='Button'/></object>");
    // Replaces the demo's template, read in SetUp, by the pausing one, which has a button but no
    // text widget.
    ReadTemplatesAgain();
    CaptureStdoutOf([&] { Information->ShowPlayerMessage("Paused", 0); });
    auto* box = dynamic_cast<CUIDefaultInfoMessageBox*>(UI->GetTopScreen());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(Game->IsPaused());
    // Without a "MessageText" the box shows without text.
    EXPECT_EQ(MessageOf(*box), "<none>");
    Press(*ButtonOf(*box, "Button"));
    // Closing the box takes back its request to pause.
    EXPECT_FALSE(Game->IsPaused());
}

TEST_F(PlayerInformationTest, MissingOrForeignTemplatesOnlyLogTheMessage)
{
    // A readable template of a class that is not a message box. It must not be shown as one, so
    // the log line is all that is left of the message.
    Folder.WriteFile("ui/messagebox.obx", "<object class='CUIScreen'/>");
    ReadTemplatesAgain();
    CUIScreen* before = UI->GetTopScreen();
    CLogLines log;
    CaptureStdoutOf([&] { Information->ShowPlayerMessage("Nobody sees this", 0); });
    EXPECT_TRUE(log.Contains("Nobody sees this\n"));
    EXPECT_EQ(UI->GetTopScreen(), before);
}

TEST_F(PlayerInformationTest, LuaShowsAMessageBoxForKindZeroAnOkBoxForOneAndNothingElse)
{
    CUIScreen* before = UI->GetTopScreen();
    CLogLines log;
    // Called without a kind, the script function behaves as for kind 0 and shows the message box.
    CaptureStdoutOf([&] { RunLua(Game, "ShowPlayerMessage('Welcome to the clearing')"); });
    ASSERT_NE(dynamic_cast<CUIDefaultInfoMessageBox*>(UI->GetTopScreen()), nullptr);
    EXPECT_EQ(MessageOf(*UI->GetTopScreen()), "Welcome to the clearing");
    CaptureStdoutOf([&] { RunLua(Game, "ShowPlayerMessage('Saved', 1)"); });
    ASSERT_NE(dynamic_cast<CUIDefaultOkCancelBox*>(UI->GetTopScreen()), nullptr);
    EXPECT_EQ(MessageOf(*UI->GetTopScreen()), "Saved");

    // The "Saved" box is still open, so it is the screen that has to stay on top when a kind
    // without a box is asked for.
    CUIScreen* top = UI->GetTopScreen();
    CaptureStdoutOf([&] { RunLua(Game, "ShowPlayerMessage('Other kind', 2)"); });
    EXPECT_EQ(UI->GetTopScreen(), top);
    EXPECT_FALSE(log.Contains("Other kind"));
    // Makes sure that "top" really was one of the new boxes; otherwise the comparison above could
    // hold with nothing shown at all.
    EXPECT_NE(top, before);
}

TEST_F(NoPlayerInformationTest, WithoutTheComponentLuaShowsNothing)
{
    CUIScreen* before = UI->GetTopScreen();
    CLogLines log;
    // The output is kept here, since the check at the end looks in it for the error a script call
    // to an unknown function would leave.
    const std::string out = CaptureStdoutOf([&] { RunLua(Game, "ShowPlayerMessage('Nobody home')"); });
    EXPECT_EQ(UI->GetTopScreen(), before);
    EXPECT_FALSE(log.Contains("Nobody home"));
    // The function is there all the same.
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
}

TEST_F(PlayerInformationTest, TheDemosBoxesDrawOnADarkPanelThatReadsOnAnySceneWithButtonsDrawnToo)
{
    // The materials keep their path below the working folder, so the templates can find them there
    // under the same name.
    for (const char* material : {"resources/basic/ui/panel.mat", "resources/hollowpinestorm/ui/button.mat"})
        Folder.WriteFile(material, ReadText(std::string(TEST_DATA_DIR) + "/../../" + material));
    // The templates read in SetUp were loaded before these materials were in the folder, so they
    // are read again now.
    ReadTemplatesAgain();
    const struct
    {
        const char* Kind;
        std::vector<const char*> Buttons;
    } boxes[] = {{"message", {"Button"}}, {"ok", {"Button1"}}, {"question", {"Button1", "Button2"}}};
    for (const auto& box : boxes)
    {
        // Adds the kind of box to each failure message of this round, as the checks below are the
        // same for all three.
        SCOPED_TRACE(box.Kind);
        CaptureStdoutOf([&] {
            if (std::string(box.Kind) == "message")
                Information->ShowPlayerMessage(CString("Hello"), 0);
            else if (std::string(box.Kind) == "ok")
                Information->ShowPlayerOkBox(CString("Hello"));
            else
                Information->ShowPlayerOkCancelBox(CString("Hello"), nullptr, nullptr, CString("Yes"), CString("No"));
        });
        CUIScreen* shown = UI->GetTopScreen();
        ASSERT_NE(shown, nullptr);
        const CUIWidget* panel = shown->GetChildByName("panel", true, false);
        ASSERT_NE(panel, nullptr);
        // Without a material a widget draws nothing of its own: the text would stand bare over the scene.
        EXPECT_NE(panel->GetMaterial(), nullptr);
        EXPECT_GE(panel->GetColor().a, 0.85f);
        // The sum of the three channels is the measure of darkness: 0.1, 0.1 and 0.15 make 0.35
        // and pass, while a grey of 0.25 each makes 0.75 and fails.
        EXPECT_LT(panel->GetColor().r + panel->GetColor().g + panel->GetColor().b, 0.6f) << "dark under light text";
        for (const char* name : box.Buttons)
        {
            const CUITextButton* button = ButtonOf(*shown, name);
            ASSERT_NE(button, nullptr) << name;
            EXPECT_NE(button->GetMaterial(), nullptr) << name;
        }
        CaptureStdoutOf([&] {
            // Closed directly and not by a button, because only the look is tested here. The
            // update then retires the box before the next round shows its own.
            UI->CloseScreen(*shown);
            UI->Update(0.0f);
        });
    }
}

// The clearing's welcome is the message box laid out as a band low in the middle of the view: on its dark panel, and
// clear of the middle of the view, where the player stands.
TEST_F(PlayerInformationTest, TheWelcomeIsABandBelowTheMiddleOfTheView)
{
    Folder.WriteFile("ui/welcome.obx", ReadText(DemoUI + "welcome.obx"));
    CUIScreen* welcome = nullptr;
    CaptureStdoutOf([&] {
        auto* found = dynamic_cast<CResourceObject_ObjectTemplate*>(CResourceObject::ResourceManager.GetResource(
            CFile(CString((Folder.Path() + "/ui/welcome.obx").c_str())), Class_CResourceObject_ObjectTemplate, false));
        // This box is made straight from its template, without the player information component,
        // which does not take part in this test.
        welcome = CUIManager::NewScreenFromTemplate(found, Class_CUIDefaultInfoMessageBox);
        // Inside the lambda a fatal failure leaves only the lambda, so the same check is repeated
        // after it to stop the test itself.
        ASSERT_NE(welcome, nullptr);
        UI->ShowScreen(*welcome, CString("welcome"), -1, false);
        UI->Update(0.0f);
    });
    ASSERT_NE(welcome, nullptr);
    const CUIWidget* panel = welcome->GetChildByName("panel", true, false);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(ButtonOf(*welcome, "Button"), nullptr);
    EXPECT_GE(panel->GetColor().a, 0.85f);
    const C2DVector target = welcome->GetTargetResolution();
    const C2DVector at = panel->GetScreenRelativePosition();
    // The panel's centre has to lie within one unit of the view's: in a view 1280 wide, a panel
    // 600 wide must start near 340, as 340 + 300 = 640.
    EXPECT_NEAR(at.X + 0.5f * panel->GetExtent().X, 0.5f * target.X, 1.0f);
    // In a view 720 high the panel's top has to lie below 540 and its bottom no lower than 720,
    // which also keeps it under 180 high.
    EXPECT_GT(at.Y, 0.75f * target.Y) << "below the player in the middle";
    EXPECT_LE(at.Y + panel->GetExtent().Y, target.Y);
}
