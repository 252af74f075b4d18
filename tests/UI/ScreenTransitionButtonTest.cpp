// Screen-transition and exit buttons: the back history passed from screen to screen, the destination's XML form and
// macros, and quitting on touch-down.

#include "framework/UI/ScreenTransitionButton.h"
#include "framework/UI/UIExitAppButton.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UIRegisterClasses.h"
#include "framework/core/ClassManager.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/CStringText.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Plans transitions on plain strings first, then presses a real button between screens loaded from
// templates. PlanTransition takes the history of the screen being left, turns it into the history
// of the screen to come and gives the template path to load; Step wraps it so that moves can be
// chained on one list. The ScreenTransitionPress tests repeat this with a UI manager, where
// closing may take frames, so what a press does at once is checked before AfterClosing runs them.
// The last tests need no screen: they make buttons by class name and check XML, macros and
// shutdown.
std::vector<std::string> Names(const std::list<CString>& history)
{
    std::vector<std::string> names;
    for (const CString& name : history)
        names.push_back(Str(name));
    return names;
}

// One step: from the screen named leaving, with its history, to the destination; the new screen's history.
std::vector<std::string> Step(const char* destination, const char* leaving, bool push, std::list<CString>& history,
                              std::string& path)
{
    CString templatePath;
    // A refused plan counts as a failure here, so the "back" that has nowhere to go is tested by
    // calling PlanTransition directly.
    EXPECT_TRUE(CScreenTransitionButton::PlanTransition(CString(destination), CString(leaving), push, history,
                                                        templatePath));
    path = Str(templatePath);
    return Names(history);
}

// Counts the shutdown requests the platform passes on.
class CCountingApplication : public QELApplication
{
public:
    CCountingApplication() : QELApplication(CString(), CString("test")) {}
    void SystemRequestedShutdown() override { ++Requests; }
    int Requests = 0;
};
} // namespace

TEST(ScreenTransitionButton, WithoutPushOnlyTheScreenLeftIsRememberedAndBackForgetsIt)
{
    std::string path;
    // A (history empty) to b: [a].
    std::list<CString> history;
    EXPECT_EQ(Step("resources/ui/b.obx", "ui/a.obx", false, history, path), (std::vector<std::string>{"ui/a.obx"}));
    EXPECT_EQ(path, "resources/ui/b.obx");
    // B to c without push: [b], replacing a.
    EXPECT_EQ(Step("resources/ui/c.obx", "ui/b.obx", false, history, path), (std::vector<std::string>{"ui/b.obx"}));
    // "back" on C: a new B with an empty history.
    EXPECT_EQ(Step("back", "ui/c.obx", false, history, path), (std::vector<std::string>{}));
    // The history entry is ui/b.obx, without the leading folder; going back puts "resources/" in
    // front of it to get a path that can be loaded.
    EXPECT_EQ(path, "resources/ui/b.obx");
    // "back" with nothing left does nothing at all.
    CString unchanged("kept");
    // With an empty history the plan fails and leaves the path argument as it was, so a caller
    // must look at the result before using the path.
    EXPECT_FALSE(CScreenTransitionButton::PlanTransition(CString("back"), CString("ui/b.obx"), false, history,
                                                         unchanged));
    EXPECT_EQ(Str(unchanged), "kept");
    EXPECT_TRUE(history.empty());
}

TEST(ScreenTransitionButton, WithPushTheWholePathStays)
{
    std::string path;
    std::list<CString> history;
    Step("resources/ui/b.obx", "ui/a.obx", false, history, path);
    // The push flag decides between appending and replacing: [a] becomes [a, b] here, where the
    // same move without it ends with [b] alone.
    EXPECT_EQ(Step("resources/ui/c.obx", "ui/b.obx", true, history, path),
              (std::vector<std::string>{"ui/a.obx", "ui/b.obx"}));
    // Going back takes the last entry, b, as the destination and adds nothing for c, even with
    // push set: [a, b] becomes [a].
    EXPECT_EQ(Step("back", "ui/c.obx", true, history, path), (std::vector<std::string>{"ui/a.obx"}));
    EXPECT_EQ(path, "resources/ui/b.obx");
    EXPECT_EQ(Step("back", "ui/b.obx", true, history, path), (std::vector<std::string>{}));
    EXPECT_EQ(path, "resources/ui/a.obx");

    // "Back" is a template path like any other.
    history.push_back(CString("ui/x.obx"));
    // The comparison with "back" respects case. As an ordinary move without push, this one
    // replaces ui/x.obx by ui/y.obx.
    EXPECT_EQ(Step("Back", "ui/y.obx", false, history, path), (std::vector<std::string>{"ui/y.obx"}));
    EXPECT_EQ(path, "Back");
}

namespace
{
// Screen A, listed by the game's UI manager under "menu" with order 5, holds the button "go" to screen B; C is no
// screen.
class ScreenTransitionPress : public testing::Test
{
protected:
    // The templates must be in the working folder before GetResource looks for a.obx, and the
    // framework must exist before its UI manager is asked for. If no screen results, the lambda
    // returns early, Button stays null and the assertion at the end keeps the test body from
    // running.
    void SetUp() override
    {
        Folder.WriteFile("resources/ui/a.obx", "<object class='CUIScreen' WidgetName='a'>"
                                               "<object class='CScreenTransitionButton' WidgetName='go'>"
                                               "<DestinationScreen resource='resources/ui/b.obx' "
                                               "transition_type='slide'/></object></object>");
        Folder.WriteFile("resources/ui/b.obx", "<object class='CUIScreen' WidgetName='b'/>");
        Folder.WriteFile("resources/ui/c.obx", "<object class='CUIWidget' WidgetName='c'/>");
        CaptureStdoutOf(
            [&]
            {
                NewTestFramework();
                UI = CGameFramework::StaticGetUIManager();
                auto* found = dynamic_cast<CResourceObject_ObjectTemplate*>(CResourceObject::ResourceManager.GetResource(
                    CFile("resources/ui/a.obx"), Class_CResourceObject_ObjectTemplate, false));
                A = CUIManager::NewScreenFromTemplate(found, Class_CUIScreen);
                if (!A)
                    return;
                UI->ShowScreen(*A, CString("menu"), 5, false);
                UI->Update(0.0f);
                Button = dynamic_cast<CScreenTransitionButton*>(A->GetChildByName(CString("go"), true, false));
            });
        ASSERT_NE(Button, nullptr);
    }
    void TearDown() override
    {
        // Game is global, so it is cleared before the next test. The plain pointers UI and Button
        // must not be used after this.
        CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
    }

    // Calls the handler directly, with no pointer input and no frame update, so a test sees the
    // state right after the press.
    void Press()
    {
        CaptureStdoutOf([&] { Button->OnPressed(); });
    }
    // Accepts both states, so a check holds whether the close is still running or has already
    // finished.
    static bool Closing(const CUIScreen& screen)
    {
        return screen.GetOwnTransitionState() == EWidgetTransitionState_TransitioningOut ||
               screen.GetOwnTransitionState() == EWidgetTransitionState_Closed;
    }
    // The screen listed under the tag once A has had time to close.
    CUIScreen* AfterClosing(const char* tag)
    {
        // Five frames of one second each; a closing transition is expected to end within them.
        CaptureStdoutOf(
            [&]
            {
                for (int i = 0; i < 5; ++i)
                    UI->Update(1.0f);
            });
        return UI->GetScreen(CString(tag));
    }

    CTempWorkingFolder Folder;
    CUIManager* UI = nullptr;
    // Weak, so that a test can see the screen go once the manager drops it. Button below is a
    // plain pointer to one of A's widgets and is good only while A lives, which is why its
    // destination is read before AfterClosing.
    CWeakPointer<CUIScreen> A;
    CScreenTransitionButton* Button = nullptr;
};
} // namespace

TEST_F(ScreenTransitionPress, ThePressShowsTheDestinationInPlaceWithTheHistoryAndTheTransition)
{
    Press();
    CWeakPointer<CUIScreen> b(Button->GetDestinationScreen());
    ASSERT_TRUE(b);
    EXPECT_EQ(Str(b->GetWidgetName()), "b");
    EXPECT_EQ(Names(b->BackHistory), (std::vector<std::string>{Str(A->GetTemplateName())}));
    // Without this, the comparison above would also pass with an empty name on both sides.
    EXPECT_FALSE(A->GetTemplateName().empty());
    EXPECT_EQ(Str(b->TransitionType.GetString()), "slide");
    EXPECT_EQ(Str(A->TransitionType.GetString()), "slide") << "A closes as B opens";
    EXPECT_TRUE(Closing(*A));
    // The button has no tag, so B takes over A's listing under "menu" together with its sort
    // order, 5.
    EXPECT_EQ(AfterClosing("menu"), b.Get());
    EXPECT_EQ(UI->GetScreenSortOrder(b.Get()), 5);
    EXPECT_FALSE(A) << "the manager let go of the screen left";

    // "back" on B leads to a new A, from "resources/" and the history's entry, with the entry gone.
    auto* back = new CScreenTransitionButton(CString("back"));
    back->Destination = CString("back");
    // The button has to sit in B before the press, since "back" uses the history of the screen
    // that holds it: B's one entry, A's template name.
    b->AddChild(back, -1);
    CaptureStdoutOf([&] { back->OnPressed(); });
    CUIScreen* again = back->GetDestinationScreen();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Str(again->GetWidgetName()), "a");
    EXPECT_TRUE(again->BackHistory.empty());
}

TEST_F(ScreenTransitionPress, ATagShowsTheDestinationUnderItWhileTheScreenClosesUnderItsOwn)
{
    // With a tag the destination gets a listing of its own and takes over only A's order, 5.
    // "menu" stays with A and is empty once A has closed.
    Button->Tag = CString("overlay");
    Press();
    CWeakPointer<CUIScreen> b(Button->GetDestinationScreen());
    ASSERT_TRUE(b);
    EXPECT_EQ(UI->GetScreen(CString("overlay")), b.Get());
    EXPECT_EQ(UI->GetScreenSortOrder(b.Get()), 5);
    EXPECT_TRUE(Closing(*A));
    EXPECT_EQ(AfterClosing("menu"), nullptr);
    EXPECT_EQ(UI->GetScreen(CString("overlay")), b.Get());
}

TEST_F(ScreenTransitionPress, ATemplateThatIsNoScreenChangesNothingAndAnEmptyDestinationClosesTheScreen)
{
    // Gives A an entry to lose, so a failed press that touched the history would show. The first
    // destination exists but holds a CUIWidget; the second has no file.
    A->BackHistory.push_back(CString("ui/earlier.obx"));
    for (const char* destination : {"resources/ui/c.obx", "resources/ui/missing.obx"})
    {
        Button->Destination = CString(destination);
        Press();
        EXPECT_EQ(Button->GetDestinationScreen(), nullptr) << destination;
        EXPECT_FALSE(Closing(*A)) << destination;
        EXPECT_EQ(Names(A->BackHistory), (std::vector<std::string>{"ui/earlier.obx"})) << destination;
        EXPECT_EQ(UI->GetScreens().size(), 1u) << destination;
    }

    // Unlike the two failures above, an empty destination is a valid choice: A closes with nothing
    // to replace it.
    Button->Destination = CString();
    Press();
    EXPECT_TRUE(Closing(*A));
    EXPECT_EQ(Button->GetDestinationScreen(), nullptr);
    EXPECT_EQ(AfterClosing("menu"), nullptr);
}

TEST(ScreenTransitionButton, TheDestinationIsReadAndWrittenAndExpandsItsMacros)
{
    // Registration comes first, as the button is then made by its class name.
    UIRegisterClasses();
    std::unique_ptr<CObjectBase> made(
        CClass::GetClassManager()->CreateClassFromName(CString("CScreenTransitionButton")));
    auto* button = dynamic_cast<CScreenTransitionButton*>(made.get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetWidgetName(), "ScreenTransitionButton");
    EXPECT_TRUE(button->GetClass().IsA(Class_CUITextButton));
    const auto element = ParseXml("<object><Text Text='Go'/>"
                                  "<DestinationScreen resource='resources/ui/first.obx' tag='one'/>"
                                  "<DestinationScreen resource='@(demo.next)' push='true' "
                                  "transition_type='fade'/></object>");
    // Both elements write to the same fields in order, so the second one's resource replaces
    // first.obx.
    button->ReadFromXML(*element);
    EXPECT_EQ(Str(button->Destination), "@(demo.next)");
    EXPECT_EQ(Str(button->Tag), "one") << "a later element keeps what it does not give";
    EXPECT_TRUE(button->Push);
    EXPECT_EQ(Str(button->TransitionType.GetString()), "fade");

    CXmlElement written(CString("object"));
    button->WriteToXML(written, true);
    const CXmlElement* destination = written.getChildByName(CString("DestinationScreen"));
    ASSERT_NE(destination, nullptr);
    // The macro is stored and written as text. Expanding it on reading would save the value of the
    // moment in place of the reference.
    EXPECT_EQ(Str(destination->getStringAttribute("resource", CString::EmptyString)),
              "@(demo.next)");
    EXPECT_EQ(Str(destination->getStringAttribute("tag", CString::EmptyString)), "one");
    EXPECT_TRUE(destination->getBoolAttribute("push", false));
    EXPECT_EQ(Str(destination->getStringAttribute("transition_type", CString::EmptyString)), "fade");

    CTempWorkingFolder folder;
    // The macro takes its value from the current game's properties, so the framework is needed
    // only from here on, when the expanded name is asked for.
    NewTestFramework();
    CGameFramework::Game->GetGameProperties().SetProperty(CString("demo.next"),
                                                          CProperty_String(CString("resources/ui/hud.obx")));
    EXPECT_EQ(Str(button->GetDestinationScreenName()), "resources/ui/hud.obx");
    CGameFramework::Game = nullptr;
}

TEST(UIExitAppButton, ATouchAsksForShutdownAtOnceWhateverFollows)
{
    UIRegisterClasses();
    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(CString("CUIExitAppButton")));
    auto* button = dynamic_cast<CUIExitAppButton*>(made.get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetWidgetName(), "CUIExitAppButton");
    button->SetBounds(0.0f, 0.0f, 50.0f, 20.0f);

    // The application is never passed to the button; constructing it is enough for the request to
    // reach it.
    CCountingApplication app;
    const CInputEvent press(nullptr, EGameInputControl_Key_Mouse1_Left);
    // The point (5, 5) lies within the 50 x 20 bounds. The request is counted before any release,
    // so the button does not wait for a complete click.
    EXPECT_TRUE(button->OnMouseDown(CUIMouseEvent(C2DVector(5, 5), C2DVector(0.1f, 0.1f), press, 0)));
    EXPECT_EQ(app.Requests, 1);
    // The pointer slides off and is released elsewhere: the request stands, nothing more is asked.
    button->OnMouseUp(CUIMouseEvent(C2DVector(500, 500), C2DVector(0.9f, 0.9f), press, 0));
    EXPECT_EQ(app.Requests, 1);
}
