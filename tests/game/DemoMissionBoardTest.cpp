// The mission-board run headless from a copy of the demo's resources with its own event script (missionboard.events):
// the player walks into the clearing's board, whose screen lists the two missions the level script posted; the script
// picks the second, takes it on through the yes/no question, leaves the board and walks to the campfire, which
// completes it. A probe watches the board's screen from inside the frames.
#include "Components/ObjectComponent_MissionBoard.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UITextButton.h"
#include "framework/UI/UITextWidget.h"
#include "framework/components/GameComponents/GameComponent_MissionManager.h"
#include "framework/game/GameFramework.h"
#include "support/ProbedDemoRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
struct SBoardSeen
{
    // The board's screens, each seen by the name it was shown under, and whether the game was paused under them.
    std::set<const CUIMissionBoardScreen*> Screens;
    std::set<std::string> ScreenNames;
    bool PausedUnderTheBoard = false;
    bool PausedAfterTheBoard = false;
    // Every list of mission buttons the board showed, in order of change, and every summary and payment text.
    std::vector<std::vector<std::string>> Lists;
    std::set<std::string> Summaries;
    std::set<std::string> Payments;
};
SBoardSeen BoardSeen;

std::string Text(const CUIWidget* widget)
{
    if (const auto* button = dynamic_cast<const CUITextButton*>(widget))
        return button->GetText().c_str();
    if (const auto* text = dynamic_cast<const CUITextWidget*>(widget))
        return text->GetText().c_str();
    return std::string();
}

class CBoardProbe : public CGameComponent
{
public:
    CBoardProbe() : CGameComponent(CIndexedString(CString("BoardProbe"), CIndexedString::NoNumber)) {}
    // The board pauses the game: the probe goes on watching.
    bool UpdateWhenPaused() const override { return true; }
    void Update(float) override
    {
        CGameFramework* game = CGameFramework::Game.Get();
        CUIManager* ui = CGameFramework::StaticGetUIManager();
        if (!game || !ui)
            return;
        const CUIMissionBoardScreen* board = nullptr;
        for (const CUIManager::CScreenData& entry : ui->GetScreens())
            if (auto* screen = dynamic_cast<const CUIMissionBoardScreen*>(entry.Screen.Get()))
                if (!entry.Closed)
                    board = screen;
        if (!board)
        {
            BoardSeen.PausedAfterTheBoard = BoardSeen.PausedAfterTheBoard || (!BoardSeen.Screens.empty() && game->IsPaused());
            return;
        }
        BoardSeen.Screens.insert(board);
        BoardSeen.ScreenNames.insert(board->GetName().GetString().c_str());
        BoardSeen.PausedUnderTheBoard = BoardSeen.PausedUnderTheBoard || game->IsPaused();
        std::vector<std::string> items;
        if (const CListBoxWidget* list = board->GetMissionList())
            for (unsigned int i = 0; i < list->GetNumItems(); ++i)
                items.push_back(Text(list->GetItem(i)));
        if (BoardSeen.Lists.empty() || BoardSeen.Lists.back() != items)
            BoardSeen.Lists.push_back(items);
        BoardSeen.Summaries.insert(Text(board->GetSummaryText()));
        BoardSeen.Payments.insert(Text(board->GetPaymentText()));
    }
};
} // namespace

TEST(DemoMissionBoard, TheBoardListsTheClearingsMissionsAndTheOneTakenIsDoneAtTheCampfire)
{
    namespace fs = std::filesystem;
    CTempWorkingFolder folder;
    BoardSeen = SBoardSeen();
    std::string log;
    const int result = RunProbedDemo<CBoardProbe>(folder, "resources/hollowpinestorm/missionboard.events", log);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(log.find("LUAERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("XML Error"), std::string::npos) << log;

    // Walking into the board showed one new screen of its own and paused the game under it; leaving let play go on.
    EXPECT_NE(log.find("missionboard: CWorldObject reads the board"), std::string::npos) << log;
    EXPECT_EQ(BoardSeen.Screens.size(), 1u);
    EXPECT_TRUE(BoardSeen.PausedUnderTheBoard);
    EXPECT_FALSE(BoardSeen.PausedAfterTheBoard);

    // The two posted missions, by their short summaries (the lookout the game script started is not among them); the
    // mission taken left the list.
    ASSERT_EQ(BoardSeen.Lists.size(), 2u);
    EXPECT_EQ(BoardSeen.Lists[0], (std::vector<std::string>{"Check the cabin", "Tend the campfire"}));
    EXPECT_EQ(BoardSeen.Lists[1], (std::vector<std::string>{"Check the cabin"}));
    EXPECT_EQ(BoardSeen.Summaries, (std::set<std::string>{"Look in on the ranger's cabin and see that its stove is lit.",
                                                       "Stoke the campfire before the storm breaks."}));
    EXPECT_EQ(BoardSeen.Payments, (std::set<std::string>{"Payment:100", "Payment:250"}));

    // Taken through the question, done at the campfire and paid.
    const size_t asked = log.find("Do you want to accept this mission?");
    const size_t begun = log.find("hollowpinestorm: mission campfire begins");
    const size_t done = log.find("hollowpinestorm: mission campfire complete, 250 paid");
    ASSERT_NE(asked, std::string::npos) << log;
    EXPECT_LT(asked, begun);
    EXPECT_LT(begun, done);
    EXPECT_NE(done, std::string::npos) << log;
    EXPECT_EQ(log.find("mission cabin begins"), std::string::npos);
    for (const char* frame : {"missionboard-00-board.png", "missionboard-01-question.png", "missionboard-02-campfire.png"})
        EXPECT_TRUE(fs::exists(fs::path(folder.Path()) / "frames" / frame)) << frame;
}
