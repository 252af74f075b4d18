// The result screen's rows: for every place of the standings the race publishes the place, the driver (the local
// player's name marked), the race time and the best lap, and keeps them up to date as the others come in.

#include "racing/RaceSupport.h"

#include <string>

namespace
{
class RaceResultTest : public OvalRaceTest
{
protected:
    // Drives the racer round the gates it heads for, spending the given time before each.
    void Lap(CObjectComponent_CheckpointRacer& car, float seconds)
    {
        for (int gate = 0; gate < 3; ++gate)
        {
            CaptureStdoutOf([&] { car.Update(seconds / 3.0f); });
            Drive(car, 1);
        }
    }
    static std::string Row(unsigned int place)
    {
        const std::string row = "game.race.standings." + std::to_string(place) + ".";
        return Text((row + "place").c_str()) + " | " + Text((row + "label").c_str()) + " | " +
               Text((row + "time").c_str()) + " | " + Text((row + "bestlap").c_str());
    }
};
} // namespace

TEST_F(RaceResultTest, EveryPlaceListsItsDriverRaceTimeAndBestLapAndThePlayerIsMarked)
{
    MakeScreens();
    Oval(2);
    CObjectComponent_CheckpointRacer* mine = Car("Me", Human);
    CObjectComponent_CheckpointRacer* ada = Car("Ada");
    MakeLocal(*mine);
    Begin();
    // Both leave the grid through gate 0; Ada laps in 3 s, then 2 s, and finishes first.
    Drive(*ada, 1);
    Drive(*mine, 1);
    Lap(*ada, 3.0f);
    Lap(*ada, 2.0f);
    ASSERT_EQ(ada->GetFinishingPlace(), 0);
    EXPECT_FLOAT_EQ(ada->GetBestLapTime(), 2.0f);
    EXPECT_EQ(Row(0), "1st | Ada | 0:05.000 | 0:02.000");
    EXPECT_EQ(Row(1), "2nd | [cffd24aff]> Me[c] | racing | -");

    // The touch screen's power-up list is up while the player races.
    CSmartPointer<CUIScreen> touch(new CUIScreen(Class_CUIScreen.GetUniqueObjectName()));
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    CaptureStdoutOf([&] { ui->ShowScreen(*touch, CString(CObjectComponent_CheckpointRacer::TouchScreenTag), 10, false); });

    // The player comes in later: the rows follow, a minute and more reading as minutes.
    Lap(*mine, 61.5f);
    Lap(*mine, 4.25f);
    ASSERT_EQ(mine->GetFinishingPlace(), 1);
    // Nothing of the race's controls stands over the result.
    const EWidgetTransitionState touchState = touch->GetTransitionState();
    EXPECT_TRUE(touchState == EWidgetTransitionState_TransitioningOut || touchState == EWidgetTransitionState_Closed)
        << touchState;
    EXPECT_EQ(Row(0), "1st | Ada | 0:05.000 | 0:02.000");
    EXPECT_EQ(Row(1), "2nd | [cffd24aff]> Me[c] | 1:05.750 | 0:04.250");
}
