// The show-screen action: the back requests over a history, forward shows that pass the history on, the screen under
// the tag closed first, the own screen closed with "close", the close, hide and unhide modes with "me", and the
// transition type given to every screen acted on.

#include "framework/UI/UIWidgetComponent_ShowScreen.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "UI/WidgetComponentTestSupport.h"

#include <list>
#include <string>
#include <vector>

namespace
{
// Turns a history into standard strings in the same order, oldest first, so it can be compared
// with a braced list and printed when a check fails.
std::vector<std::string> Names(const std::list<CString>& history)
{
    std::vector<std::string> names;
    for (const CString& name : history)
        names.push_back(name.c_str());
    return names;
}

// Fixture with small templates on disk and one screen, Own, that holds the action under test. A
// test builds it with OwnScreenWith, runs Act, and checks Newest and IsClosing at once, since
// closing has only begun by then. Settle or CloseAll then lets the closed screens leave.
class UIShowScreenTest : public WidgetComponentTest
{
protected:
    void SetUp() override
    {
        WidgetComponentTest::SetUp();
        // Each screen's WidgetName equals its file name, so a test can tell from a shown screen
        // which template it was made from. The panel is a valid template of a plain widget, for
        // the case where the template is no screen.
        for (const char* name : {"a", "b", "own", "next"})
            Folder.WriteFile(std::string("resources/ui/") + name + ".obx",
                             std::string("<object class='CUIScreen' WidgetName='") + name + "'/>");
        Folder.WriteFile("resources/ui/panel.obx", "<object class='CUIWidget' WidgetName='panel'/>");
    }
    void TearDown() override
    {
        // The resource manager is static, so templates loaded in one test would outlive it; they
        // are dropped before the base class tears down its part.
        CaptureStdoutOf([] { CResourceObject::ResourceManager.DeleteResources(); });
        WidgetComponentTest::TearDown();
    }

    // The own screen, made from "ui/own.obx" with the history, listed under "own"; it holds a widget whose show-screen
    // action reads the attributes.
    CUIWidgetComponent_ShowScreen* OwnScreenWith(const std::string& attributes, std::list<CString> history)
    {
        // A template that is absent or of another class gives null here. When no screen comes of
        // it the function returns null, which a caller can assert on before using the action.
        auto* found = dynamic_cast<CResourceObject_ObjectTemplate*>(CResourceObject::ResourceManager.GetResource(
            CFile("resources/ui/own.obx"), Class_CResourceObject_ObjectTemplate, false));
        Own = CUIManager::NewScreenFromTemplate(found, Class_CUIScreen);
        if (!Own)
            return nullptr;
        // The history is set before the action can run, with the nearest screen last, which is the
        // end that back requests take from.
        Own->BackHistory = history;
        auto* widget = new CUIWidget(CString("go"));
        ReadWidget(*widget, "<object><component class='CUIWidgetComponent_ShowScreen' " + attributes + "/></object>");
        Own->AddChild(widget, -1);
        CaptureStdoutOf([&] { UI->ShowScreen(*Own, CString("own"), 5, false); });
        return static_cast<CUIWidgetComponent_ShowScreen*>(widget->GetComponent(Class_CUIWidgetComponent_ShowScreen));
    }

    void Act(CUIWidgetComponent_ShowScreen& action)
    {
        CaptureStdoutOf([&] { action.DoAction(); });
    }

    // The newest screen listed, other than the own one.
    CUIScreen* Newest() const
    {
        // The loop overwrites its result, so the last entry in the list wins. Null means that only
        // the own screen, or nothing, is listed.
        CUIScreen* newest = nullptr;
        for (const CUIManager::CScreenData& entry : UI->GetScreens())
            if (entry.Screen.Get() != Own.Get())
                newest = entry.Screen.Get();
        return newest;
    }

    // Frames enough for closed screens to leave and waiting ones to take their place.
    void Settle()
    {
        CaptureStdoutOf(
            [&]
            {
                // The frames have no length: it is the number of updates that moves these screens
                // on, not time passing.
                for (int i = 0; i < 3; ++i)
                    UI->Update(0.0f);
            });
    }

    void CloseAll()
    {
        CaptureStdoutOf(
            [&]
            {
                // Closing only starts here and the entries stay listed; they leave during the
                // updates in Settle.
                for (const CUIManager::CScreenData& entry : UI->GetScreens())
                    UI->CloseScreen(*entry.Screen);
            });
        Settle();
    }

    bool IsClosing(const CUIScreen* screen) const
    {
        // Relies on the order of the enum: TransitioningOut and the states after it count as
        // closing. Null gives false, so a screen that has already gone counts as not closing, and
        // checks belong before Settle.
        return screen && screen->GetOwnTransitionState() >= EWidgetTransitionState_TransitioningOut;
    }

    // Weak, because the UI manager may drop the screen while a test still holds the fixture; it
    // then reads as null instead of dangling.
    CWeakPointer<CUIScreen> Own;
};
} // namespace

// The number after "back" is how many entries to step back. With {A, B}, "back2" skips B, targets
// A and leaves nothing, and "back5" stops at the oldest, A. No number, as in "backward", means one
// step, while 0 and negative counts are refused with the history untouched.
TEST(UIShowScreen, BackRequestsTakeTheirCountFromTheEndOfTheHistory)
{
    const struct
    {
        const char* Request;
        bool Planned;
        const char* Target;
        std::vector<std::string> Left;
    } cases[] = {
        {"back", true, "B", {"A"}},        {"back2", true, "A", {}},        {"back5", true, "A", {}},
        {"back 2", true, "A", {}},         {"backward", true, "B", {"A"}},  {"back0", false, "", {"A", "B"}},
        {"back-1", false, "", {"A", "B"}},
    };
    for (const auto& c : cases)
    {
        // PlanBack edits the list it is given, so each case starts from a new one.
        std::list<CString> history{CString("A"), CString("B")};
        CString target;
        EXPECT_EQ(CUIWidgetComponent_ShowScreen::PlanBack(CString(c.Request), history, target), c.Planned)
            << c.Request;
        // The target is compared only after a successful plan; for a refusal the result and the
        // unchanged history are what count.
        if (c.Planned)
        {
            EXPECT_EQ(std::string(target.c_str()), c.Target) << c.Request;
        }
        EXPECT_EQ(Names(history), c.Left) << c.Request;
    }
    std::list<CString> empty;
    CString target;
    // With no entries there is nothing to step back to, so even a plain "back" is refused.
    EXPECT_FALSE(CUIWidgetComponent_ShowScreen::PlanBack(CString("back"), empty, target));
}

// Mode names are read without regard to case, and an unknown or empty name falls back to Unhide.
TEST(UIShowScreen, ModeNamesAndTheXmlRoundTrip)
{
    EXPECT_EQ(CEnumClass_EUIShowScreenMode::GetEnumFromString(CString("HIDE")), EUIShowScreenMode_Hide);
    EXPECT_EQ(CEnumClass_EUIShowScreenMode::GetEnumFromString(CString("open")), EUIShowScreenMode_Unhide);
    EXPECT_EQ(CEnumClass_EUIShowScreenMode::GetEnumFromString(CString()), EUIShowScreenMode_Unhide);

    CUIWidgetComponent_ShowScreen action;
    std::unique_ptr<CXmlElement> element =
        ParseXml("<component event='OnPress' screen='~/UI/x.obx' tag='t' order='3' close='true' "
                 "transition_type='slide' mode='close'/>");
    action.ReadFromXML(*element);
    CXmlElement written(CString("component"));
    action.WriteToXML(written, true);
    // A second action reads what the first wrote. It starts from defaults, so the values checked
    // below, all different from one another, can only have come through the written element.
    CUIWidgetComponent_ShowScreen again;
    again.ReadFromXML(written);
    EXPECT_EQ(again.Screen, "~/UI/x.obx");
    EXPECT_EQ(again.Tag, "t");
    EXPECT_EQ(again.Order, 3);
    EXPECT_TRUE(again.CloseOwnScreen);
    EXPECT_EQ(again.TransitionType, "slide");
    EXPECT_EQ(again.Mode, EUIShowScreenMode_Close);
    EXPECT_EQ(again.GetEvent(), EUIEventType_OnPress);
}

// History entries such as "ui/a.obx" are found under the resources folder. From {a, b}, "back"
// shows b with {a} as its history: the own screen is not added, so going back doesn't make a loop.
TEST_F(UIShowScreenTest, BackShowsTheLastScreenOfTheHistoryWithTheRestOfIt)
{
    const struct
    {
        const char* Screen;
        const char* Shown;
        std::vector<std::string> History;
    } cases[] = {
        {"back", "b", {"ui/a.obx"}},
        {"back2", "a", {}},
        {"back5", "a", {}},
        {"back0", nullptr, {}},
    };
    for (const auto& c : cases)
    {
        CUIWidgetComponent_ShowScreen* action = OwnScreenWith(std::string("screen='") + c.Screen + "' close='true'",
                                                              {CString("ui/a.obx"), CString("ui/b.obx")});
        ASSERT_NE(action, nullptr);
        Act(*action);
        CUIScreen* shown = Newest();
        if (!c.Shown)
        {
            EXPECT_EQ(shown, nullptr) << c.Screen;
            // Nothing shown, nothing closed.
            EXPECT_FALSE(IsClosing(Own.Get())) << c.Screen;
        }
        else
        {
            ASSERT_NE(shown, nullptr) << c.Screen;
            EXPECT_EQ(shown->GetWidgetName(), c.Shown) << c.Screen;
            EXPECT_EQ(Names(shown->BackHistory), c.History) << c.Screen;
            // The action gives no transition type, so both the shown and the closed screen get
            // "default".
            EXPECT_EQ(shown->TransitionType.GetString(), "default");
            EXPECT_TRUE(IsClosing(Own.Get())) << c.Screen;
            EXPECT_EQ(Own->TransitionType.GetString(), "default");
        }
        // Each case makes another own screen under the same tag. The list has to be empty first,
        // or Newest could return a leftover from the case before.
        CloseAll();
        ASSERT_TRUE(UI->GetScreens().empty());
    }

    // An empty history goes nowhere.
    CUIWidgetComponent_ShowScreen* action = OwnScreenWith("screen='back' close='true'", {});
    Act(*action);
    EXPECT_EQ(Newest(), nullptr);
    EXPECT_FALSE(IsClosing(Own.Get()));
}

TEST_F(UIShowScreenTest, AForwardShowPassesTheHistoryOnAndClosesTheScreenUnderItsTagFirst)
{
    // An unrelated screen already holds the tag "menu" that the action is about to use.
    CUIScreen* listed = ShowOnScreen(nullptr, "menu");
    CUIWidgetComponent_ShowScreen* action =
        OwnScreenWith("screen='resources/ui/next.obx' tag='menu' order='7' transition_type='slide'",
                      {CString("ui/a.obx"), CString("ui/b.obx")});
    Act(*action);
    CUIScreen* shown = UI->GetScreen(CString("menu"));
    // The new screen waits under the tag until the old one has closed.
    ASSERT_EQ(shown, listed);
    EXPECT_TRUE(IsClosing(listed));
    EXPECT_EQ(listed->TransitionType.GetString(), "slide");
    // The old screen leaves during these frames and the new one takes the tag, so listed is not
    // read after this point.
    Settle();
    shown = UI->GetScreen(CString("menu"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetWidgetName(), "next");
    EXPECT_EQ(Names(shown->BackHistory), (std::vector<std::string>{"ui/a.obx", Own->GetTemplateName().c_str()}));
    EXPECT_EQ(shown->TransitionType.GetString(), "slide");
    // Without "close" the own screen stays.
    EXPECT_FALSE(IsClosing(Own.Get()));
}

TEST_F(UIShowScreenTest, WithCloseTheOwnScreenClosesUnlessItWasTheScreenUnderTheTag)
{
    // The tag is the one the own screen is listed under, so the tag rule and close='true' both
    // point at the same screen.
    CUIWidgetComponent_ShowScreen* action = OwnScreenWith("screen='resources/ui/next.obx' tag='own' close='true'", {});
    Act(*action);
    // Closed once, as the tagged screen; the new one waits for it.
    EXPECT_TRUE(IsClosing(Own.Get()));
    Settle();
    CUIScreen* shown = UI->GetScreen(CString("own"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetWidgetName(), "next");
    // The own screen has left by now, so its template name is written out here instead of being
    // asked from Own.
    EXPECT_EQ(Names(shown->BackHistory), (std::vector<std::string>{"ui/own.obx"}));
}

// One path has no file, the other gives a widget that isn't a screen. In both cases the own screen
// stays open despite close='true', so closing depends on a new screen having been made.
TEST_F(UIShowScreenTest, NothingIsShownFromAMissingTemplateOrOneThatIsNoScreen)
{
    for (const char* path : {"resources/ui/missing.obx", "resources/ui/panel.obx"})
    {
        CUIWidgetComponent_ShowScreen* action =
            OwnScreenWith(std::string("screen='") + path + "' close='true'", {});
        Act(*action);
        EXPECT_EQ(Newest(), nullptr) << path;
        EXPECT_FALSE(IsClosing(Own.Get())) << path;
        // The action closed nothing, so the own screen is closed by hand before the next pass
        // lists another under the same tag.
        CaptureStdoutOf([&] { UI->CloseScreen(*Own); });
        Settle();
    }
}

// A second screen is listed under "ME" to show that "me" is matched with its case: "ME" is an
// ordinary tag and reaches that screen. Mode names ignore case, as "Hide" shows, and an empty tag
// acts on neither screen.
TEST_F(UIShowScreenTest, MeNamesTheOwnScreenForCloseAndHideOnly)
{
    const struct
    {
        const char* Attributes;
        bool OwnCloses;
        bool TaggedCloses;
    } cases[] = {
        {"mode='close' tag='me'", true, false},  {"mode='hide' tag='me'", true, false},
        {"mode='close' tag='ME'", false, true},  {"mode='close' tag=''", false, false},
        {"mode='Hide' tag='ME'", false, true},
    };
    for (const auto& c : cases)
    {
        CUIScreen* tagged = ShowOnScreen(nullptr, "ME");
        CUIWidgetComponent_ShowScreen* action = OwnScreenWith(c.Attributes, {});
        Act(*action);
        // A hidden screen goes through the same closing states, so IsClosing serves for both
        // modes.
        EXPECT_EQ(IsClosing(Own.Get()), c.OwnCloses) << c.Attributes;
        EXPECT_EQ(IsClosing(tagged), c.TaggedCloses) << c.Attributes;
        if (c.OwnCloses)
        {
            EXPECT_EQ(Own->TransitionType.GetString(), "default") << c.Attributes;
        }
        CloseAll();
    }
}

TEST_F(UIShowScreenTest, AnUnknownModeUnhidesTheScreenUnderTheTagWhereMeIsAPlainTag)
{
    CUIScreen* hidden = ShowOnScreen(nullptr, "me");
    // Hiding ends in Closed but keeps the screen listed, so the pointer can still be read after
    // the frames and the tag can still find it.
    CaptureStdoutOf([&] { UI->HideScreen(*hidden); });
    Settle();
    ASSERT_EQ(hidden->GetOwnTransitionState(), EWidgetTransitionState_Closed);
    // "open" is no known mode and is read as Unhide. The own screen is also present, so the checks
    // show that "me" led to the screen with that tag and not to the owner.
    CUIWidgetComponent_ShowScreen* action = OwnScreenWith("mode='open' tag='me' transition_type='fade'", {});
    Act(*action);
    EXPECT_EQ(hidden->GetOwnTransitionState(), EWidgetTransitionState_TransitioningIn);
    EXPECT_EQ(hidden->TransitionType.GetString(), "fade");
    EXPECT_FALSE(IsClosing(Own.Get()));
}

TEST_F(UIShowScreenTest, AWidgetWithoutAScreenShowsWithAnEmptyHistory)
{
    // No screen owns this widget, so the test deletes it at the end. Through the weak pointer that
    // would be a harmless delete of null if it had already gone.
    CWeakPointer<CUIWidget> widget(new CUIWidget(CString("loose")));
    ReadWidget(*widget, "<object><component class='CUIWidgetComponent_ShowScreen' screen='resources/ui/next.obx' "
                        "tag='n' close='true'/></object>");
    auto* action =
        static_cast<CUIWidgetComponent_ShowScreen*>(widget->GetComponent(Class_CUIWidgetComponent_ShowScreen));
    Act(*action);
    CUIScreen* shown = UI->GetScreen(CString("n"));
    ASSERT_NE(shown, nullptr);
    // The history is not an empty list: it holds one empty name, in the place where the own
    // screen's template name would stand. close='true' finds no screen to close.
    EXPECT_EQ(Names(shown->BackHistory), (std::vector<std::string>{""}));
    delete widget.Get();
}
