// Race modes and power-ups by name, the race settings in data files, and which settings the race takes.

#include "racing/RaceSupport.h"
#include "support/LogLines.h"

#include <vector>

// A name must match from end to end, with only case ignored: "TIMETRIAL" is found, but the
// trailing space in "arcade " makes it an unknown text. Unknown and empty texts raise no error;
// they give the enum's last value, Elimination for modes and Mine for power-ups.
TEST(RaceNames, ModesAndPowerupsReadWithoutCaseOverTheWholeTextAndOtherTextsAreTheLastValue)
{
    const struct
    {
        const char* Text;
        ERaceMode Mode;
    } modes[] = {{"arcade", ERaceMode_Arcade},         {"Arcade", ERaceMode_Arcade},
                 {"TIMETRIAL", ERaceMode_TimeTrial},   {"multi", ERaceMode_Multi},
                 {"elimination", ERaceMode_Elimination}, {"arcade ", ERaceMode_Elimination},
                 {"", ERaceMode_Elimination},          {"sprint", ERaceMode_Elimination}};
    for (const auto& c : modes)
        EXPECT_EQ(CEnumClass_ERaceMode::GetEnumFromString(CString(c.Text)), c.Mode) << "'" << c.Text << "'";
    // Wide strings go through an overload of their own, which has to ignore case in the same way.
    EXPECT_EQ(CEnumClass_ERaceMode::GetEnumFromString(CWString(L"TimeTrial")), ERaceMode_TimeTrial);
    // Each mode's own name must read back as that mode, so a value added to the enum is covered
    // here as long as NumValues counts it.
    for (unsigned int v = 0; v < CEnumClass_ERaceMode::NumValues; ++v)
        EXPECT_EQ(CEnumClass_ERaceMode::GetEnumFromString(CEnumClass_ERaceMode::GetString(static_cast<ERaceMode>(v))),
                  static_cast<ERaceMode>(v));

    const struct
    {
        const char* Text;
        ERaceGamePowerup Powerup;
    } powerups[] = {{"turbo", ERaceGamePowerup_Turbo}, {"TURBO", ERaceGamePowerup_Turbo},
                    {"Turbo ", ERaceGamePowerup_Mine}, {"", ERaceGamePowerup_Mine},
                    {"rocket", ERaceGamePowerup_Mine}};
    for (const auto& c : powerups)
        EXPECT_EQ(CEnumClass_ERaceGamePowerup::GetEnumFromString(CString(c.Text)), c.Powerup) << "'" << c.Text << "'";
    EXPECT_EQ(CEnumClass_ERaceGamePowerup::GetString(ERaceGamePowerup_Turbo), "Turbo");
    EXPECT_EQ(CEnumClass_ERaceGamePowerup::GetString(ERaceGamePowerup_Mine), "Mine");
}

using RaceSettingsTest = RaceTest;

TEST_F(RaceSettingsTest, ReadsItsAttributesAndDriverNamesAndWritesThemBack)
{
    CObjectComponent_CheckpointRaceSettings settings(Named("settings"));
    // The entry set beforehand must be gone after the read: the names in the file replace the list
    // and are not appended to it.
    settings.AIRacer = {"left over"};
    CaptureStdoutOf([&] {
        // The second AIRacer has no name and still takes a place in the list as an empty string,
        // while the Other element is skipped. The result is "Ada", "", "Bo", in file order.
        settings.ReadFromXML(*Parse("<object class='CObjectComponent_CheckpointRaceSettings' FirstCheckpointID='2' "
                                    "NumLaps='3' AutoStart='true' AISpeedMultiplier='0.75'>"
                                    "<AIRacer name='Ada'/><AIRacer/><Other name='x'/><AIRacer name='Bo'/></object>"));
    });
    EXPECT_EQ(settings.FirstCheckpointID, 2);
    EXPECT_EQ(settings.NumLaps, 3);
    EXPECT_TRUE(settings.AutoStart);
    EXPECT_FLOAT_EQ(settings.AISpeedMultiplier, 0.75f);
    // Missing attributes keep their values.
    EXPECT_EQ(settings.MaxRealPlayers, 4);
    EXPECT_EQ(settings.TotalRacers, 4);
    EXPECT_EQ(settings.AIRacer, (std::vector<CString>{"Ada", "", "Bo"}));

    // Both values differ from the default of 4, so the copy can get them only from the written
    // element. Six real players against five racers in total also shows that reading does not fit
    // one to the other.
    settings.MaxRealPlayers = 6;
    settings.TotalRacers = 5;
    CXmlElement written(CString("object"));
    settings.WriteToXML(written, true);
    CObjectComponent_CheckpointRaceSettings copy(Named("copy"));
    CaptureStdoutOf([&] { copy.ReadFromXML(written); });
    EXPECT_EQ(copy.FirstCheckpointID, 2);
    EXPECT_EQ(copy.NumLaps, 3);
    EXPECT_EQ(copy.MaxRealPlayers, 6);
    EXPECT_EQ(copy.TotalRacers, 5);
    EXPECT_TRUE(copy.AutoStart);
    EXPECT_FLOAT_EQ(copy.AISpeedMultiplier, 0.75f);
    EXPECT_EQ(copy.AIRacer, settings.AIRacer);
    // Neither, being on no object, became the race's.
    EXPECT_EQ(Race->GetRaceSettings(), nullptr);
}

TEST_F(RaceSettingsTest, AnAISpeedMultiplierThatIsNoFiniteNumberIsRefusedAndTheLastOneStays)
{
    // The first three are not finite to begin with. 1e300 is finite as a double but far above the
    // largest float, about 3.4e38, so it has to be refused as well.
    for (const char* value : {"nan", "inf", "-inf", "1e300"})
    {
        SCOPED_TRACE(value);
        CObjectComponent_CheckpointRaceSettings settings(Named("settings"));
        // This value is not the default pace of 1, so finding it afterwards shows that the refused
        // read left the field alone and did not reset it. The warning quotes the kept value too.
        settings.AISpeedMultiplier = 0.75f;
        CLogLines log;
        CaptureStdoutOf([&] {
            settings.ReadFromXML(*Parse(std::string("<object AISpeedMultiplier='") + value + "'/>"));
        });
        EXPECT_FLOAT_EQ(settings.AISpeedMultiplier, 0.75f);
        EXPECT_TRUE(log.Contains("WARNING: CObjectComponent_CheckpointRaceSettings: AISpeedMultiplier ")) << log.Text;
        EXPECT_TRUE(log.Contains("is not a number the race can use; it stays 0.75.")) << log.Text;
    }
}

// The race holds one settings component at a time, and a later registration replaces the earlier
// one without removing it from the world.
TEST_F(RaceSettingsTest, TheLastRegisteredIsTheRacesAndLeavingTheWorldClearsOnlyItsOwn)
{
    CObjectComponent_CheckpointRaceSettings* first = Settings(0, 1);
    EXPECT_EQ(Race->GetRaceSettings(), first);
    CObjectComponent_CheckpointRaceSettings* second = Settings(0, 2);
    EXPECT_EQ(Race->GetRaceSettings(), second);

    // The first settings were already replaced, so their leaving must not touch the race's
    // pointer, which by now refers to the second.
    CaptureStdoutOf([&] { TheWorld->RemoveObject(*first->GetOwner(), true, false); });
    EXPECT_EQ(Race->GetRaceSettings(), second);
    // When the current settings leave, the pointer has to become null, or the race would keep
    // referring to a component that is no longer in the world.
    CaptureStdoutOf([&] { TheWorld->RemoveObject(*second->GetOwner(), true, false); });
    EXPECT_EQ(Race->GetRaceSettings(), nullptr);
}
