// The ad manager's script functions and what they make the ads layer keep.

#include "framework/components/GameComponents/GameComponent_AdManager.h"

#include "components/GameComponents/LuaOfComponents.h"
#include "Platform/Platform_Blackberry/ClientAds.h"
#include "framework/game/GameFramework.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets a new game with the component added at game scope. The shown state belongs to the
// static ads layer and not to the game, so a new game does not reset it.
class AdManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([&] { Game = NewTestFramework(); });
        Ads = new CGameComponent_AdManager(CIndexedString("Ads", CIndexedString::NoNumber));
        Game->AddGameComponent(*Ads, CGameComponent::eScopeGame);
    }
    void TearDown() override
    {
        // Without this, ads shown by one test would still be shown when the next one starts.
        CClientAds::ShowAds(false);
        CaptureStdoutOf([&] { delete Game; });
    }

    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    CGameComponent_AdManager* Ads = nullptr;
};
} // namespace

// A wrong call is more than an error message: it also hides ads that were showing. The script
// therefore turns them on before each bad call, or the checks for hidden ads would prove nothing.
TEST_F(AdManagerTest, ShowAdsTakesOneBooleanAndAnythingElseHidesThemWithTheHostsMessage)
{
    CLuaOfComponents lua({Ads}, "function On() ShowAds(true) return AreAdsShown() end\n"
                                "function Missing() ShowAds() end\n"
                                "function Number() ShowAds(1) end\n"
                                "function Results() return ShowAds(true) == nil and SetAdAlignment() == nil "
                                "and ShowInterstitialAd(true) == nil end\n");
    ASSERT_TRUE(lua.Opened);
    EXPECT_TRUE(lua.CallBool("On"));
    EXPECT_TRUE(CClientAds::AreAdsShown());

    EXPECT_NE(lua.Call("Missing").find("lua error - argument index out of bounds"), std::string::npos);
    EXPECT_FALSE(CClientAds::AreAdsShown());

    // The call without an argument has just hidden the ads, so they are shown again before the
    // number is tried.
    CClientAds::ShowAds(true);
    EXPECT_NE(lua.Call("Number").find("Lua error retrieving 'bool' parameter at index 0"), std::string::npos);
    EXPECT_FALSE(CClientAds::AreAdsShown());

    EXPECT_TRUE(lua.CallBool("Results"));
}

// The loose component just lends its functions to the script and is not added to a game.
TEST_F(AdManagerTest, FunctionsDoNothingWithoutTheComponentInTheGame)
{
    CGameComponent_AdManager loose(CIndexedString("Loose", CIndexedString::NoNumber));
    CaptureStdoutOf([&] { delete Game; });
    // TearDown deletes this pointer again, which does nothing once it is null.
    Game = nullptr;
    CLuaOfComponents lua({&loose}, "function On() ShowAds(true) end\n");
    lua.Call("On");
    EXPECT_FALSE(CClientAds::AreAdsShown());
}
