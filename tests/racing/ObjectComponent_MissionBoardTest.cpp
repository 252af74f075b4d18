// The mission board: each use opens a pausing screen that lists the pending missions, shows the selected one's
// summary and payment, and takes a mission on after a yes/no question.

#include "Components/ObjectComponent_MissionBoard.h"

#include "components/ComponentWorldSupport.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UITextButton.h"
#include "framework/UI/UITextWidget.h"
#include "framework/components/GameComponents/GameComponent_MissionManager.h"
#include "framework/components/GameComponents/GameComponent_PlayerInformationSystem.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace
{
std::string Text(const CUITextWidget* widget)
{
    return widget ? widget->GetText().c_str() : "<none>";
}

// Writes down the question instead of showing a box.
class CRecordingInformation : public CGameComponent_PlayerInformationSystem
{
public:
    CRecordingInformation() : CGameComponent_PlayerInformationSystem(Named("Information")) {}
    void ShowPlayerOkCancelBox(const CString& text, void (*callback)(bool, void*), void* userData,
                               const CString& firstLabel, const CString& secondLabel) override
    {
        // Joined with bars, the question and both labels are checked in one comparison, their
        // order included.
        Asked = std::string(text.c_str()) + "|" + firstLabel.c_str() + "|" + secondLabel.c_str();
        Callback = callback;
        UserData = userData;
    }
    // The question stays open until the test answers it, which can be long after the press and
    // even after the screen has closed. Callback is null until something has been asked, so a
    // press of Accept has to come first.
    void Answer(bool yes) const { Callback(yes, UserData); }

    std::string Asked;
    void (*Callback)(bool, void*) = nullptr;
    void* UserData = nullptr;
};

// Three missions are pending in a fixed order, so list index 0 is Lake, 1 is Owls and 2 is Logs.
// The tests open screens through the board and follow the effect in the mission manager and in the
// game's pause requests.
class MissionBoardTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Missions = new CGameComponent_MissionManager(Named("Missions"));
        Game->AddGameComponent(*Missions, CGameComponent::eScopeGame);
        AddMission("Lake", "Race to the lake", "Reach the lake before dusk.", 250);
        // The empty short summary is there for the list's fallback to the mission's name.
        AddMission("Owls", "", "Count the owls of the pines.", 75);
        AddMission("Logs", "Haul logs", "Bring three logs to the mill.", 40);
        Board = Attach(*NewObject("Board"), new CObjectComponent_MissionBoard(Named("board")));
        Player = NewObject("Player");
    }
    // Writes the mission as a small Lua script whose functions return the list text, the summary
    // and the reward, then adds it as pending. The texts go into single-quoted Lua strings, so
    // they must hold no single quote or line break.
    void AddMission(const char* name, const char* shortSummary, const char* summary, int reward)
    {
        // Paths are looked up in lower case.
        std::string file = std::string("resources/missions/") + name + ".lua";
        // The mission keeps the name "Lake" while its file becomes resources/missions/lake.lua.
        // The lambda takes an unsigned char because tolower is undefined for negative values.
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
        Folder.WriteFile(file, std::string("function GetShortSummary(name) return '") + shortSummary +
                                   "' end\nfunction GetSummary(name) return '" + summary +
                                   "' end\nfunction GetRewardCurrency(name) return " + std::to_string(reward) +
                                   " end\n");
        CaptureStdoutOf([&] { Missions->AddPendingMission(new CGameMission(CString(name), CFile(CString(file.c_str())))); });
    }
    // Uses the board once and returns the screen this made, found as the one mission board not
    // handed out before. A fresh screen may still be waiting as the pending one of its entry, so
    // both places are searched. The result is null when nothing new was opened.
    CUIMissionBoardScreen* Open()
    {
        CaptureStdoutOf([&] { Board->BeginInteraction(Player); });
        CUIMissionBoardScreen* newest = nullptr;
        for (const CUIManager::CScreenData& entry : CGameFramework::StaticGetUIManager()->GetScreens())
            for (CUIScreen* screen : {entry.Screen.Get(), entry.Pending.Get()})
                if (auto* board = dynamic_cast<CUIMissionBoardScreen*>(screen))
                    if (std::find(Opened.begin(), Opened.end(), board) == Opened.end())
                        newest = board;
        Opened.push_back(newest);
        return newest;
    }
    // Calls the screen's handler directly, without any input. The assertion leaves only this
    // helper, so the calling test runs on after a failure here.
    static void Press(CUIMissionBoardScreen& screen, CUITextButton* button)
    {
        ASSERT_NE(button, nullptr);
        CaptureStdoutOf([&] { screen.OnButtonPress(*button); });
    }
    // Gives each row as its text and the index found through its ID. IDs count from 1, so row 0 is
    // looked up as ID 1 and reads "Race to the lake:0 ". A row that is not a text button shows as
    // "?".
    static std::string ListTexts(const CUIMissionBoardScreen& screen)
    {
        std::string texts;
        const CListBoxWidget& list = *screen.GetMissionList();
        for (unsigned int i = 0; i < list.GetNumItems(); ++i)
        {
            auto* button = dynamic_cast<CUITextButton*>(list.GetItem(i));
            texts += std::string(button ? button->GetText().c_str() : "?") + ":" +
                     std::to_string(list.GetItemIndexFromID(i + 1)) + " ";
        }
        return texts;
    }
    // A pause request is identified by the address of whoever made it. Counting, rather than just
    // finding, would also show a screen that had asked twice.
    size_t PauseRequestsOf(const CUIMissionBoardScreen* screen) const
    {
        return static_cast<size_t>(std::count(Game->PauseRequests.begin(), Game->PauseRequests.end(),
                                              static_cast<void*>(const_cast<CUIMissionBoardScreen*>(screen))));
    }

    CGameComponent_MissionManager* Missions = nullptr;
    CObjectComponent_MissionBoard* Board = nullptr;
    CWorldObject* Player = nullptr;
    std::vector<CUIMissionBoardScreen*> Opened;
};
} // namespace

TEST_F(MissionBoardTest, EachUseOpensANewPausingScreenListingThePendingMissions)
{
    EXPECT_EQ(Board->GetInteractionDescription(nullptr), CString("View Mission Board"));
    CUIMissionBoardScreen* first = Open();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidgetName(), CString("TestScreen"));
    EXPECT_TRUE(Game->IsPaused());
    // A mission without a short summary is listed under its name.
    EXPECT_EQ(ListTexts(*first), "Race to the lake:0 Owls:1 Haul logs:2 ");
    // The first mission is selected as soon as the screen opens, so the summary and payment are
    // filled in before anything is pressed.
    EXPECT_EQ(first->GetMissionList()->GetSelectedIndex(), 0);
    EXPECT_EQ(Text(first->GetSummaryText()), "Reach the lake before dusk.");
    EXPECT_EQ(Text(first->GetPaymentText()), "Payment:250");
    // Pressing a row changes the texts at once: index 1 is Owls, with its reward of 75.
    CaptureStdoutOf([&] { first->GetMissionList()->PressItem(1); });
    EXPECT_EQ(Text(first->GetSummaryText()), "Count the owls of the pines.");
    EXPECT_EQ(Text(first->GetPaymentText()), "Payment:75");

    // A second use without leaving: a second screen and a second request.
    CUIMissionBoardScreen* second = Open();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(Game->PauseRequests.size(), 2u);
    EXPECT_EQ(PauseRequestsOf(first), 1u);
    EXPECT_EQ(PauseRequestsOf(second), 1u);

    // Leaving the first screen takes back only its own request. The second one's is still there,
    // so the game stays paused.
    Press(*first, first->GetExitButton());
    EXPECT_EQ(PauseRequestsOf(first), 0u);
    EXPECT_TRUE(Game->IsPaused());
    // Closed some other way, the screen takes its request with it all the same.
    CaptureStdoutOf([&] { second->OnClose(); });
    EXPECT_FALSE(Game->IsPaused());
}

// Accepting takes two steps: the button only asks, and the mission moves from pending to active
// when the callback gets a yes.
TEST_F(MissionBoardTest, AcceptingAsksYesOrNoAndYesTakesTheSelectedMissionOnKeepingTheTexts)
{
    CUIMissionBoardScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    // Without the player information system the accept button does nothing.
    Press(*screen, screen->GetAcceptButton());
    EXPECT_EQ(Missions->GetPendingMissions().size(), 3u);

    // Added only now, so that the first press above had no information system to ask with.
    auto* information = new CRecordingInformation;
    Game->AddGameComponent(*information, CGameComponent::eScopeGame);
    // Selects Logs, the last row, so the mission taken on is not just the one selected by default,
    // and its removal leaves the selected index past the end.
    CaptureStdoutOf([&] { screen->GetMissionList()->PressItem(2); });
    Press(*screen, screen->GetAcceptButton());
    EXPECT_EQ(information->Asked, "Do you want to accept this mission?|Yes|No");
    // A no changes neither list. The question is used up, so the button has to be pressed again
    // for the yes.
    CaptureStdoutOf([&] { information->Answer(false); });
    EXPECT_EQ(Missions->GetPendingMissions().size(), 3u);
    EXPECT_TRUE(Missions->GetActiveMissions().empty());

    Press(*screen, screen->GetAcceptButton());
    CaptureStdoutOf([&] { information->Answer(true); });
    EXPECT_TRUE(Missions->IsMissionActive("Logs"));
    // The selection is clamped to the shortened list; the texts still show the mission taken on.
    EXPECT_EQ(ListTexts(*screen), "Race to the lake:0 Owls:1 ");
    EXPECT_EQ(screen->GetMissionList()->GetSelectedIndex(), 1);
    EXPECT_EQ(Text(screen->GetSummaryText()), "Bring three logs to the mill.");
    EXPECT_EQ(Text(screen->GetPaymentText()), "Payment:40");

    // Each round takes on the selected row and the selection moves down with the list: first Owls
    // at index 1, then Lake at index 0.
    for (int i = 0; i < 2; ++i)
    {
        Press(*screen, screen->GetAcceptButton());
        CaptureStdoutOf([&] { information->Answer(true); });
    }
    EXPECT_EQ(Missions->GetActiveMissions().size(), 3u);
    EXPECT_EQ(screen->GetMissionList()->GetNumItems(), 0u);
    // An empty list still reports index 0, so the index alone does not prove that there is a
    // mission to accept.
    EXPECT_EQ(screen->GetMissionList()->GetSelectedIndex(), 0);
    // The texts still show Logs, which was the last row pressed. Taking on the other two did not
    // touch them.
    EXPECT_EQ(Text(screen->GetSummaryText()), "Bring three logs to the mill.");
    // An answer that comes once the screen is gone finds nothing to act on.
    AddMission("Late", "Late", "Too late.", 1);
    Press(*screen, screen->GetAcceptButton());
    Press(*screen, screen->GetExitButton());
    // The updates let the closed screen go before the answer arrives.
    CaptureStdoutOf([&] { Game->Update(0.5f); Game->Update(0.5f); });
    CaptureStdoutOf([&] { information->Answer(true); });
    // The late yes has taken nothing on: the mission is still pending, and the answer has not
    // paused the game again.
    EXPECT_TRUE(Missions->IsMissionPending("Late"));
    EXPECT_FALSE(Game->IsPaused());
}

// Runs without the fixture, so there is no mission manager or board behind the screen. It comes
// from the class's factory, the way a screen is made by class alone, and therefore has no name.
TEST(UIMissionBoardScreen, WithoutAMissionManagerTheFactorysScreenOpensEmptyAndAcceptsNothing)
{
    CTempWorkingFolder folder;
    CSmartPointer<CObjectBase> made;
    CaptureStdoutOf([&] { made = Class_CUIMissionBoardScreen.GetFactory()(); });
    auto* screen = dynamic_cast<CUIMissionBoardScreen*>(made.Get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Class_CUIMissionBoardScreen.GetParent(), &Class_CUIScreen);
    EXPECT_EQ(screen->GetWidgetName(), CString(""));
    // The child widgets are built by the screen itself, so they are there even with no mission to
    // show.
    for (const char* name : {"MissionSummary", "MissionPayment", "MainInventoryList", "AcceptButton", "ExitButton"})
        EXPECT_NE(screen->GetChildByName(CString(name), true, false), nullptr) << name;
    EXPECT_EQ(screen->GetMissionList()->GetNumItems(), 0u);
    EXPECT_EQ(Text(screen->GetPaymentText()), "");
    // There is no row to accept here, and the press has to pass without one.
    screen->OnButtonPress(*screen->GetAcceptButton());
    // A yes without a screen behind it has to be ignored, so the callback must check its user data
    // before using it.
    CUIMissionBoardScreen::ActivateSelectedMissionCallback(true, nullptr);
    // The screen is released before the resources are deleted, because its widgets can still hold
    // materials.
    CaptureStdoutOf([&] { made = nullptr; CResourceObject::ResourceManager.DeleteResources(); });
}

// The screen is drawn in its target units: its layout, down to Accept and Exit at the bottom, lies inside them.
TEST(UIMissionBoardScreen, TheLayoutLiesInsideTheScreensTargetArea)
{
    CTempWorkingFolder folder;
    CSmartPointer<CUIMissionBoardScreen> screen;
    CaptureStdoutOf([&] { screen = new CUIMissionBoardScreen(CString("TestScreen")); });
    const C2DVector target = screen->GetTargetResolution();
    // The screen's extent equals its target resolution, so the positions and sizes below can be
    // compared with the target directly.
    EXPECT_EQ(screen->GetExtent().X, target.X);
    EXPECT_EQ(screen->GetExtent().Y, target.Y);
    // The casts give the three widgets one common type, which the braced list needs.
    for (const CUIWidget* widget : {static_cast<const CUIWidget*>(screen->GetAcceptButton()),
                                    static_cast<const CUIWidget*>(screen->GetExitButton()),
                                    static_cast<const CUIWidget*>(screen->GetMissionList())})
    {
        ASSERT_NE(widget, nullptr);
        C2DVector at = widget->GetPosition();
        // A position is relative to the parent, so those of the parents are added up to, but not
        // including, the screen. A button at (10, 20) in a panel at (100, 50) lies at (110, 70).
        for (const CUIWidget* up = widget->GetParent(); up && up != screen.Get(); up = up->GetParent())
            at = at + up->GetPosition();
        EXPECT_GT(widget->GetExtent().X, 0.0f) << widget->GetWidgetName().c_str();
        EXPECT_GE(at.X, 0.0f) << widget->GetWidgetName().c_str();
        EXPECT_LE(at.X + widget->GetExtent().X, target.X) << widget->GetWidgetName().c_str();
        // The lower edge counts, not just the position: a button that starts inside but reaches
        // below the target height fails.
        EXPECT_LE(at.Y + widget->GetExtent().Y, target.Y) << widget->GetWidgetName().c_str();
    }
    CaptureStdoutOf([&] { screen = nullptr; CResourceObject::ResourceManager.DeleteResources(); });
}

// The board stands on a dark, nearly opaque panel (the UI's panel material where the game has it), so its light texts
// read over any scene.
TEST(UIMissionBoardScreen, TheBoardDrawsOnADarkPanelThatReadsOnAnyScene)
{
    CTempWorkingFolder folder;
    CSmartPointer<CUIMissionBoardScreen> screen;
    CaptureStdoutOf([&] { screen = new CUIMissionBoardScreen(CString("TestScreen")); });
    const CUIWidget* panel = screen->GetPanel();
    ASSERT_NE(panel, nullptr);
    // The temporary folder holds no game files, so this is the case where the panel has to find a
    // material without them.
    EXPECT_NE(panel->GetMaterial(), nullptr);
    EXPECT_GE(panel->GetColor().a, 0.85f);
    // The three channels together stay below 0.6, an average under 0.2. A grey of 0.25 would sum
    // to 0.75 and fail.
    EXPECT_LT(panel->GetColor().r + panel->GetColor().g + panel->GetColor().b, 0.6f);
    CaptureStdoutOf([&] { screen = nullptr; CResourceObject::ResourceManager.DeleteResources(); });
}
