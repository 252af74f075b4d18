// The UI manager's element of the game description: default font and size, font styles by name, the button sound and
// the viewport layout screen, completed by the built-in "system" style and the default layout.

#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/core/ResourceManager.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_ScalableFont.h"
#include "framework/io/XmlElement.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class UIManagerSettings : public testing::Test
{
protected:
    void SetUp() override
    {
        Folder.WriteFile("resources/basic/ui/defaultviewportlayout.obx",
                         "<object class=\"CUIScreen\" WidgetName=\"layout\"/>");
        // The game's own manager, with the file readers the framework registers.
        CaptureStdoutOf([&] { NewTestFramework(); });
        UI = CGameFramework::StaticGetUIManager();
    }
    void TearDown() override
    {
        CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
    }
    void Configure(const std::string& xml)
    {
        const std::unique_ptr<CXmlElement> element = ParseXml(xml);
        ASSERT_NE(element, nullptr);
        Log = CaptureStdoutOf([&] {
            UI->ReadFromXML(*element);
            UI->PostGmlSerialize();
        });
    }

    CTempWorkingFolder Folder;
    CUIManager* UI = nullptr;
    std::string Log;
};
} // namespace

TEST_F(UIManagerSettings, AnEmptyElementLeavesTheDefaultsAndShowsTheDefaultLayout)
{
    Configure("<GameComponent class=\"CUIManager\"/>");
    EXPECT_EQ(UI->GetDefaultFont(), nullptr);
    EXPECT_EQ(UI->GetDefaultFontSize(), 12);
    EXPECT_EQ(UI->GetDefaultButtonSound(), nullptr);
    ASSERT_EQ(UI->GetNumFontStyles(), 1u);
    const CFontStyleInfo* system = UI->GetFontStyle("system");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->Size, 10);
    EXPECT_EQ(system->Units, EUIUnits_px);
    EXPECT_FALSE(system->DropShadow);
    CUIScreen* layout = UI->GetScreen("viewportlayout");
    ASSERT_NE(layout, nullptr) << Log;
    EXPECT_EQ(layout->GetWidgetName(), "layout");
    EXPECT_EQ(UI->GetScreenSortOrder(layout), 100);
}

TEST_F(UIManagerSettings, StylesAreFoundByNameFirstComeAndADefaultFontWithoutSizeHasSizeZero)
{
    CSmartPointer<CResourceObject_ScalableFont> font = new CResourceObject_ScalableFont(CString("fonts/sans.ttf"));
    CResourceObject::ResourceManager.RegisterResource(*font);
    Configure("<GameComponent class=\"CUIManager\">"
              "<DefaultFont resource=\"resources/fonts/sans.ttf\"/>"
              "<FontStyle name=\"title\" resource=\"resources/fonts/sans.ttf\" size=\"24\" drop_shadow=\"true\"/>"
              "<FontStyle name=\"title\" size=\"8\" units=\"furlongs\"/>"
              "<fontstyle name=\"system\" size=\"14\"/>"
              "</GameComponent>");
    EXPECT_EQ(UI->GetDefaultFont(), font.Get());
    EXPECT_EQ(UI->GetDefaultFontSize(), 0);
    ASSERT_EQ(UI->GetNumFontStyles(), 4u);
    const CFontStyleInfo* title = UI->GetFontStyle("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Size, 24);
    EXPECT_TRUE(title->DropShadow);
    EXPECT_EQ(title->Font.Get(), font.Get());
    // The configured "system" comes before the built-in one.
    EXPECT_EQ(UI->GetFontStyle("system")->Size, 14);
    EXPECT_EQ(UI->GetFontStyle("Title"), nullptr);

    // A style holds its font: the font outlives every other holder while the manager lists the style.
    CWeakPointer<CResourceObject_ScalableFont> watched(font.Get());
    CResourceObject::ResourceManager.UnregisterResource(*font);
    font = nullptr;
    ASSERT_NE(watched.Get(), nullptr);
    UI->ClearFontCache();

    // Written and read again: the built-in style is written like the others and found first.
    CXmlElement written(CString("GameComponent"));
    UI->WriteToXML(written, true);
    CString text;
    written.writeToString(text, CString::EmptyString, CCryptoEncoder(), "UTF-8");
    Configure(text.c_str());
    EXPECT_EQ(UI->GetNumFontStyles(), 5u);
    EXPECT_EQ(UI->GetFontStyle("title")->Size, 24);

}

TEST_F(UIManagerSettings, AnUnknownUnitsNameReadsAsTheLastUnits)
{
    Configure("<GameComponent class=\"CUIManager\"><FontStyle name=\"odd\" units=\"furlongs\"/></GameComponent>");
    ASSERT_NE(UI->GetFontStyle("odd"), nullptr);
    EXPECT_EQ(UI->GetFontStyle("odd")->Units, EUIUnits_PercentPercent);
}
