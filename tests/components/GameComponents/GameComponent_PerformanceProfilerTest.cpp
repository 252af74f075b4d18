// The profiler's display: one row per scope-name address on the screen shown under "profilerscreen", the game time
// beside the list, and the ways profiling is switched on and off, also from scripts.

#include "framework/components/GameComponents/GameComponent_PerformanceProfiler.h"

#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextWidget.h"
#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/game/AppScriptRegisterer.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/GraphicsObject_DebugText.h"
#include "support/LogLines.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Counts every text it is given, copies included.
class CCountingText : public CUITextWidget
{
public:
    explicit CCountingText(const char* name) : CUITextWidget(CIndexedString(name, CIndexedString::NoNumber)) {}
    // Rows are copies of the default item, so a clone has to be a CCountingText again; a plain
    // text widget in its place would take its texts without moving Sets.
    CUIWidget* CloneWidget() const override { return new CCountingText(*this); }
    void SetText(const CString& text) override
    {
        ++Sets;
        CUITextWidget::SetText(text);
    }
    // Shared by all instances, so the texts of every row add up in one number. The value would
    // carry over from test to test, which is why SetUp puts it back to zero.
    static inline int Sets = 0;
};

// Two timing sites with one text, and a third.
const CString SiteA("Test::Scope");
// Equal text in a second object: the two sites must stay apart by address, giving two rows that
// both read "Test::Scope". Merging this with SiteA would leave the first test with one row.
const CString SiteB("Test::Scope");
const CString SiteC("Test::Other");

class ProfilerDisplayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([&] {
            Game = NewTestFramework();
            DebugText.reset(new CGraphicsObject_DebugText());
        });
        // The renderer pointer is static and only borrows what DebugText owns, so it has to be set
        // for each test and cleared again in TearDown.
        CDebugRender::DefaultTextRenderer = DebugText.get();
        Profiler = Game->Profiler.Get();
        CCountingText::Sets = 0;
    }
    void TearDown() override
    {
        // Cleared before DebugText goes, so that the static pointer is not left pointing at a
        // destroyed object while the game is deleted.
        CDebugRender::DefaultTextRenderer = nullptr;
        CaptureStdoutOf([&] {
            DebugText.reset();
            delete Game;
        });
    }

    // A screen holding, one level down, a list "Results" whose rows copy an item of two text widgets.
    CUIScreen* MakeScreen(bool defaultItem = true)
    {
        auto* screen = new CUIScreen(Named("ProfilerScreen"));
        auto* panel = new CUIWidget(Named("Panel"));
        screen->AddChild(panel, -1);
        List = new CListBoxWidget(Named("Results"));
        List->SetWidgetName("Results");
        // The width of 0.6 comes back as the width of each row in the first test.
        List->SetExtent(C2DVector(0.6f, 0.9f));
        panel->AddChild(List, -1);
        if (defaultItem)
        {
            auto* item = new CUIWidget(Named("Row"));
            // The order of the two children matters: Text and Rows read the name as child 0 and
            // the figures as child 1.
            item->AddChild(new CCountingText("Name"), -1);
            item->AddChild(new CCountingText("Figures"), -1);
            List->SetDefaultItem(item);
        }
        return screen;
    }
    // The screen is shown first because enabling is what picks up the screen under
    // "profilerscreen". In the other order Update stays idle, as a later test shows.
    void ShowAndEnable(CUIScreen* screen)
    {
        Game->UIManager->ShowScreen(*screen, "profilerscreen", -1, false);
        Profiler->EnableProfiling(true);
    }

    CString Text(unsigned int row, unsigned int child) const
    {
        // The row and child must exist. A child that is not a text widget makes the reference cast
        // throw, which fails the test.
        return dynamic_cast<CUITextWidget&>(*List->GetItemFromID(row)->GetChild(child)).GetText();
    }
    // Each row as "name|figures", in row order.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (unsigned int i = 0; i < List->GetNumItems(); ++i)
            rows.push_back(std::string(Text(i, 0).c_str()) + "|" + Text(i, 1).c_str());
        return rows;
    }

    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    CGameComponent_PerformanceProfiler* Profiler = nullptr;
    std::unique_ptr<CGraphicsObject_DebugText> DebugText;
    CListBoxWidget* List = nullptr;
};
} // namespace

TEST_F(ProfilerDisplayTest, EachNameAddressGetsARowWhoseTextsAreSetOnlyWhenTheyChange)
{
    ShowAndEnable(MakeScreen());
    // SiteA gets two spans, 1500 - 0 and 11 - 10, together 1501, shown as count 2 and 1.501 after
    // division by 1000. SiteB's single span from 5 to 5 lasts nothing and shows as 1 and 0.000.
    Profiler->AddProfileTimingEntry(SiteA, 0, 1500);
    Profiler->AddProfileTimingEntry(SiteA, 10, 11);
    Profiler->AddProfileTimingEntry(SiteB, 5, 5);
    Game->GameTime = 1.5;
    Profiler->Update(0.02f);

    std::vector<std::string> rows = Rows();
    // The test leaves the order of these two rows open; sorting makes the comparison independent
    // of it.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"Test::Scope|  1 0.000", "Test::Scope|  2 1.501"}));
    for (unsigned int i = 0; i < 2; ++i)
    {
        const CUIWidget* row = List->GetItemFromID(i);
        // The given name is the row's object name; its widget name stays the model row's.
        EXPECT_EQ(row->GetName().GetString(), "profileitem");
        EXPECT_EQ(row->GetWidgetName(), "Row");
        EXPECT_EQ(dynamic_cast<const CUITextWidget&>(*row->GetChild(1)).GetFontStyle(), "system");
        EXPECT_FLOAT_EQ(row->GetExtent().X, 0.6f);
        EXPECT_FLOAT_EQ(row->GetExtent().Y, 12.0f);
    }
    // An update that shows the timings also empties them, so each update's figures cover only what
    // was added since the one before.
    EXPECT_TRUE(Profiler->GetTimings(SiteA).empty());
    EXPECT_TRUE(Profiler->IsEnabled());

    ASSERT_EQ(DebugText->GetScreenTextObjects().size(), 1u);
    const CGraphicsObject_DebugText::CTextObject& time = DebugText->GetScreenTextObjects()[0];
    EXPECT_EQ(time.Text, "Game Time: 1.50");
    EXPECT_FLOAT_EQ(time.Position.X, 0.2f);
    EXPECT_FLOAT_EQ(time.Position.Y, 0.24f);
    EXPECT_FLOAT_EQ(time.ScaleX, 1.0f);
    EXPECT_TRUE(time.Color == CColor(0.3f, 1.0f, 0.3f, 1.0f));

    // The same figures again set nothing; a quiet update sets the figures only; a new scope adds a row below.
    EXPECT_EQ(CCountingText::Sets, 4);
    // Two rows with two texts each made 4 sets. The same spans give the same strings, so the count
    // stays at 4; the update without entries then changes both rows' figures but no name, 4 + 2 =
    // 6.
    Profiler->AddProfileTimingEntry(SiteA, 0, 1500);
    Profiler->AddProfileTimingEntry(SiteA, 10, 11);
    Profiler->AddProfileTimingEntry(SiteB, 5, 5);
    Profiler->Update(0.02f);
    EXPECT_EQ(CCountingText::Sets, 4);
    Profiler->Update(0.02f);
    EXPECT_EQ(CCountingText::Sets, 6);
    Profiler->AddProfileTimingEntry(SiteC, 0, 2000);
    Profiler->Update(0.02f);
    ASSERT_EQ(List->GetNumItems(), 3u);
    EXPECT_EQ(Text(2, 0), "Test::Other");
    EXPECT_EQ(Text(2, 1), "  1 2.000");
    // The time moves down with the list: 0.24 with two rows, 0.26 with three. The last text object
    // is the one from the latest update.
    EXPECT_FLOAT_EQ(DebugText->GetScreenTextObjects().back().Position.Y, 0.26f);
}

TEST_F(ProfilerDisplayTest, AScreenWithoutItsListSwitchesProfilingOffUntilEnabledAgain)
{
    // The name is there, but not on a list.
    auto* screen = new CUIScreen(Named("Broken"));
    screen->AddChild(new CUIWidget(Named("Results")), -1);
    ShowAndEnable(screen);
    // Enabling does accept this screen, so the switching off below comes from Update failing to
    // find the list in it.
    ASSERT_EQ(Profiler->GetScreen(), screen);

    Profiler->Update(0.02f);
    EXPECT_FALSE(Profiler->IsEnabled());
    {
        // The inner braces end the timer's scope before the entries are counted; a timer still
        // running would prove nothing.
        SCOPE_TIMER(L"Test::WhileOff");
    }
    EXPECT_EQ(Profiler->GetNumProfileEntries(), 0u);
    EXPECT_TRUE(DebugText->GetScreenTextObjects().empty());

    // Enabling works again although the screen still lacks its list, since the list is not looked
    // for until an update.
    Profiler->EnableProfiling(true);
    EXPECT_TRUE(Profiler->IsEnabled());
    Profiler->EnableProfiling(false);
    EXPECT_EQ(Profiler->GetScreen(), nullptr);
}

TEST_F(ProfilerDisplayTest, AListWithoutADefaultItemShowsNoRowsButIsEmptiedAlike)
{
    ShowAndEnable(MakeScreen(false));
    Profiler->AddProfileTimingEntry(SiteA, 0, 10);
    Profiler->Update(0.02f);
    EXPECT_EQ(List->GetNumItems(), 0u);
    EXPECT_TRUE(Profiler->GetTimings(SiteA).empty());
    // The game time is drawn even when no row can be made.
    EXPECT_EQ(DebugText->GetScreenTextObjects().size(), 1u);
}

TEST_F(ProfilerDisplayTest, EnabledBeforeTheScreenIsShownTheUpdateStaysIdleUntilEnabledAgain)
{
    Profiler->EnableProfiling(true);
    CUIScreen* screen = MakeScreen();
    Game->UIManager->ShowScreen(*screen, "profilerscreen", -1, false);
    Profiler->AddProfileTimingEntry(SiteA, 0, 10);
    Profiler->Update(0.02f);
    EXPECT_TRUE(Profiler->IsEnabled());
    // The idle update leaves the entry in the table, unlike one that has a screen to show it on.
    EXPECT_EQ(Profiler->GetTimings(SiteA).size(), 1u);
    EXPECT_EQ(List->GetNumItems(), 0u);
    EXPECT_TRUE(DebugText->GetScreenTextObjects().empty());

    // This second call finds the screen and starts with an empty table, so the entry added above
    // is lost and a new one is needed.
    Profiler->EnableProfiling(true);
    EXPECT_EQ(Profiler->GetNumProfileEntries(), 0u);
    Profiler->AddProfileTimingEntry(SiteA, 0, 10);
    Profiler->Update(0.02f);
    EXPECT_EQ(Rows(), std::vector<std::string>{"Test::Scope|  1 0.010"});
}

TEST_F(ProfilerDisplayTest, EnablingAgainEmptiesTheTableAndOldRowsKeepTheirTexts)
{
    ShowAndEnable(MakeScreen());
    Profiler->AddProfileTimingEntry(SiteA, 0, 3000);
    Profiler->Update(0.02f);
    // Enabling empties the table but not the list. SiteA's next entry therefore gets a second row,
    // while the first keeps its 3.000 because nothing updates it any more.
    Profiler->EnableProfiling(true);
    EXPECT_EQ(Profiler->GetNumProfileEntries(), 0u);
    Profiler->AddProfileTimingEntry(SiteA, 0, 1000);
    Profiler->Update(0.02f);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Test::Scope|  1 3.000", "Test::Scope|  1 1.000"}));
}

TEST_F(ProfilerDisplayTest, ScriptsSwitchProfilingAndAMissingArgumentSwitchesItOff)
{
    CResourceObject_Script resource("profiler.lua");
    std::string text = "function On() EnableProfiler(true) end\nfunction Off() EnableProfiler() end\n";
    resource.SetText(&text[0], static_cast<unsigned int>(text.size()), false);
    CScript script;
    CAppScriptRegisterer registerer(Game);
    ASSERT_TRUE(script.Open(&registerer, nullptr, resource, "profiler.lua"));

    // Switched on first, so that the call without an argument has something to switch off.
    script.CallVoidFunction("On", CManagedPropertyArray());
    EXPECT_TRUE(Profiler->IsEnabled());
    CLogLines log;
    // The missing argument is logged as an error but does not stop the call, which goes on with
    // false.
    CaptureStdoutOf([&] { script.CallVoidFunction("Off", CManagedPropertyArray()); });
    EXPECT_TRUE(log.Contains("lua error - argument index out of bounds\n")) << log.Text;
    EXPECT_FALSE(Profiler->IsEnabled());
}
