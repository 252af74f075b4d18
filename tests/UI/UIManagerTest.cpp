// Screens shown under tags in sort order, and widget trees: lookups by name and copies.

#include "framework/UI/UIManager.h"

#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/UIMaterial.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextWidget.h"
#include "framework/UI/UIWidgetComponent_Blink.h"
#include "framework/graphics/GraphicsObject_PrimitiveListBase.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/SceneGraph.h"
#include "support/AllocationCounter.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "UI/UIScriptTestSupport.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The caller gets a bare pointer and no owner. Several tests pass it straight to ShowScreen and
// never delete it, leaving the manager's hold to keep it alive; a test that needs the screen after
// it has closed puts it in a CSmartPointer first.
CUIScreen* NewScreen(const char* name)
{
    return new CUIScreen(Named(name));
}
} // namespace

TEST(UIManager, ScreensAreShownByTagInSortOrder)
{
    CUIManager ui(Named("UIManager"));
    CUIScreen* title = NewScreen("Title");
    ui.ShowScreen(*title, "title", 5, false);
    EXPECT_EQ(ui.GetTopScreen(), title);

    // A negative order is 100: above 5, and below a later 100.
    CUIScreen* hud = NewScreen("Hud");
    ui.ShowScreen(*hud, "hud", -1, false);
    EXPECT_EQ(ui.GetTopScreen(), hud);
    CUIScreen* overlay = NewScreen("Overlay");
    ui.ShowScreen(*overlay, "overlay", 100, false);
    EXPECT_EQ(ui.GetTopScreen(), overlay);
    CUIScreen* below = NewScreen("Below");
    // Order 50 goes under the two entries at 100, so the top does not change. The empty tag also
    // makes this the first untagged entry, which the GetScreen("") lookup further down depends on.
    ui.ShowScreen(*below, "", 50, false);
    EXPECT_EQ(ui.GetTopScreen(), overlay);

    // A tag already listed keeps its screen (another waits as its pending screen); the empty tag finds the first
    // untagged entry.
    CUIScreen* other = NewScreen("Other");
    ui.ShowScreen(*other, "title", 200, false);
    // Had either repeated show applied its order of 200, "title" would now outrank the overlay at
    // 100. The top screen staying the overlay shows that the entry kept both its screen and its
    // place.
    ui.ShowScreen(*title, "title", 200, false);
    EXPECT_EQ(ui.GetScreen("title"), title);
    EXPECT_EQ(ui.GetTopScreen(), overlay);
    EXPECT_EQ(ui.GetScreen("hud"), hud);
    EXPECT_EQ(ui.GetScreen(""), below);
    EXPECT_EQ(ui.GetScreen("missing"), nullptr);
    CUIScreen* second = NewScreen("Second");
    // A second show under the empty tag does not wait the way the second "title" did: it gets its
    // own entry at 300 and becomes the top screen.
    ui.ShowScreen(*second, "", 300, false);
    EXPECT_EQ(ui.GetTopScreen(), second);
}

// The tree ends up as screen -> Front (child 0) and panel (child 1), panel -> Results, with one
// item of ID 7 in the list. The lookups and the checks on the copy rely on these positions.
TEST(UIWidget, ChildrenAreFoundByNameAndCopiedWithTheirTree)
{
    CUIScreen screen(Named("Screen"));
    auto* panel = new CUIWidget(Named("Panel"));
    screen.AddChild(panel, -1);
    auto* list = new CListBoxWidget(Named("Results"));
    list->SetWidgetName("Results");
    // Disabled so that the last argument of GetChildByName makes a difference: the same recursive
    // search finds the list when it is false and returns null when it is true.
    list->SetEnabled(false);
    panel->AddChild(list, -1);
    auto* label = new CUITextWidget(Named("Label"));
    label->SetText("row");
    list->SetDefaultItem(label);
    // The item is made from the default item set above, which is why it is named "Label" as well.
    // Passing true puts it in the list and 7 is its ID; the later call with false returns an item
    // that is in no list.
    list->CreateDefaultItem("first", true, 7);
    // Index 0 inserts before the panel, whereas -1 appends. The screen then has two children, so
    // GetChild(2) is past the end and gives null.
    screen.AddChild(new CUIWidget(Named("Front")), 0);

    EXPECT_EQ(screen.GetChild(0)->GetWidgetName(), "Front");
    EXPECT_EQ(screen.GetChild(2), nullptr);
    // The list is a grandchild of the screen. Without the second argument the search stops at the
    // screen's own children and misses it.
    EXPECT_EQ(screen.GetChildByName("Results", false, false), nullptr);
    EXPECT_EQ(screen.GetChildByName("Results", true, false), list);
    EXPECT_EQ(screen.GetChildByName("Results", true, true), nullptr);

    std::unique_ptr<CUIWidget> copy(screen.CloneWidget());
    auto* copiedList = dynamic_cast<CListBoxWidget*>(copy->GetChildByName("Results", true, false));
    ASSERT_NE(copiedList, nullptr);
    EXPECT_NE(copiedList, list);
    // Parent links must lead into the copied tree. A copy that kept the original's pointer would
    // name the old panel here and dangle once the original screen was gone.
    EXPECT_EQ(copiedList->GetParent(), copy->GetChild(1));
    ASSERT_NE(copiedList->GetItemFromID(7), nullptr);
    EXPECT_NE(copiedList->GetItemFromID(7), list->GetItemFromID(7));
    EXPECT_EQ(copiedList->GetItemFromID(7)->GetWidgetName(), "Label");
    // The default item has to be copied along with the list, otherwise the copy could make no new
    // rows. The text "row" proves that the new item came from the copied template.
    auto* copiedLabel = dynamic_cast<CUITextWidget*>(copiedList->CreateDefaultItem("second", false, 0));
    ASSERT_NE(copiedLabel, nullptr);
    EXPECT_EQ(copiedLabel->GetText(), "row");
    // Made with false, so no list owns the item and the test must free it. The count of 1 below
    // confirms that it never joined the list.
    delete copiedLabel;
    EXPECT_EQ(copiedList->GetNumItems(), 1u);
}

// [SECTION] Screen list and frame

namespace
{
// Counts its updates and the closes it hears of.
class CCountingScreen : public CUIScreen
{
public:
    explicit CCountingScreen(const char* name) : CUIScreen(CString(name)) {}
    // The base call still runs after the count, here and in OnClosed, so the screen goes through
    // the same updates and close as a plain CUIScreen.
    void Update(float dt) override
    {
        ++Updates;
        CUIScreen::Update(dt);
    }
    void OnClosed() override
    {
        ++Closes;
        CUIScreen::OnClosed();
    }
    int Updates = 0;
    int Closes = 0;
};

class CShownListener : public CUIEventListener
{
public:
    void OnUIScreenShown(CUIScreen* screen, const CString& tag) override
    {
        // Each announcement becomes "name tag", for example "a menu", so one vector comparison
        // checks the screens, their tags and their order. A null screen is recorded with an empty
        // name.
        Heard.push_back(std::string(screen ? screen->GetWidgetName().c_str() : "") + " " + tag.c_str());
    }
    std::vector<std::string> Heard;
};

class UIManagerFrame : public testing::Test
{
protected:
    void SetUp() override { CaptureStdoutOf([&] { UI.reset(new CUIManager(Named("UIManager"))); }); }
    void TearDown() override
    {
        // The manager is destroyed here, inside the capture, and so before the fixture's members
        // go. Screens held by a test's own smart pointers have already been released by then, as
        // those are locals of the test body.
        CaptureStdoutOf([&] { UI.reset(); });
    }
    void Update(float dt)
    {
        CaptureStdoutOf([&] { UI->Update(dt); });
    }
    // The shaders the fade's material is made with.
    void WriteFadeShaders()
    {
        const char* const shader = "<object class=\"CResourceObject_Shader\"><object class=\"CPixelShaderTechnique_"
                                   "Programmable\" name=\"Default\" Platform=\"opengl\" num_textures=\"1\"/></object>";
        // Both files must exist before the fade first needs its material, so the tests that fade
        // call this ahead of UI->Fade.
        Folder.WriteFile("resources/shaders/default_unlit_fogoff.shd", shader);
        Folder.WriteFile("resources/shaders/default_lit_fogoff.shd", shader);
    }

    // Declared before UI, so it is constructed first and destroyed last: the manager, made later
    // in SetUp, has the temporary folder for its whole life.
    CTempWorkingFolder Folder;
    std::unique_ptr<CUIManager> UI;
};
} // namespace

TEST_F(UIManagerFrame, EqualOrdersListOldestFirstAndTheNewestDrawsInTheTopSlice)
{
    auto* first = new CCountingScreen("first");
    auto* second = new CCountingScreen("second");
    auto* low = new CCountingScreen("low");
    // The -5 is stored as 100, which ties with the next screen. list[1].SortOrder checks the
    // stored value, and the tie is settled by age: the older entry stays first in the list.
    UI->ShowScreen(*first, "", -5, false);
    UI->ShowScreen(*second, "", 100, false);
    UI->ShowScreen(*low, "", 50, false);
    const std::vector<CUIManager::CScreenData>& list = UI->GetScreens();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Screen.Get(), low);
    EXPECT_EQ(list[1].Screen.Get(), first);
    EXPECT_EQ(list[1].SortOrder, 100);
    EXPECT_EQ(list[2].Screen.Get(), second);
    // The current screen is the front of the list, the entry with the lowest order, whereas
    // GetTopScreen returned the highest one in the tag test.
    EXPECT_EQ(UI->GetCurrentScreen(), low);
    Update(0.0f);
    // Listed from the top screen down, while the screen list runs from the bottom up. Each screen
    // gets a slice of Z 0.3 deep that touches its neighbour's, and the topmost has the lowest Z:
    // -0.6 to -0.3 for the newer of the two at 100.
    const float slices[3][2] = {{-0.6f, -0.3f}, {-0.3f, 0.0f}, {0.0f, 0.3f}};
    const CUIScreen* drawn[3] = {second, first, low};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(drawn[i]->GetPreviousRenderSettings().Box.Min.Z, slices[i][0], 1e-5f) << i;
        EXPECT_NEAR(drawn[i]->GetPreviousRenderSettings().Box.Max.Z, slices[i][1], 1e-5f) << i;
    }
}

TEST_F(UIManagerFrame, AScreenShownUnderABusyTagWaitsUntilTheFirstHasClosed)
{
    CShownListener listener;
    UI->RegisterUIEventListener(listener);
    // Held here: the manager lets go of each screen as it leaves the list.
    CSmartPointer<CCountingScreen> a = new CCountingScreen("a");
    CSmartPointer<CCountingScreen> b = new CCountingScreen("b");
    UI->ShowScreen(*a, "menu", -1, false);
    Update(0.1f);
    // The tag is taken, so B becomes the pending screen of A's entry. Until A has closed, B adds
    // no entry, is not announced and gets no updates, as the checks up to b->Updates show.
    UI->ShowScreen(*b, "menu", -1, false);
    ASSERT_EQ(UI->GetScreens().size(), 1u);
    EXPECT_EQ(UI->GetScreen("menu"), a.Get());
    EXPECT_EQ(listener.Heard, (std::vector<std::string>{"a menu"}));
    Update(0.1f);
    EXPECT_EQ(b->Updates, 0);

    UI->CloseScreen(*a);
    Update(0.1f);
    // In the frame A reaches closed, B takes its entry, is updated once and announced.
    EXPECT_EQ(a->Closes, 1);
    ASSERT_EQ(UI->GetScreens().size(), 1u);
    EXPECT_EQ(UI->GetScreen("menu"), b.Get());
    EXPECT_EQ(b->Updates, 1);
    EXPECT_EQ(listener.Heard, (std::vector<std::string>{"a menu", "b menu"}));

    // Closing without a pending screen leaves the list in that frame.
    UI->CloseScreen(*b);
    Update(0.1f);
    EXPECT_EQ(UI->GetScreen("menu"), nullptr);
    EXPECT_TRUE(UI->GetScreens().empty());
    // The listener is a local registered by reference, while the manager lives on until TearDown.
    // Without this call the manager would keep a reference to a destroyed object.
    UI->UnregisterUIEventListener(listener);
}

TEST_F(UIManagerFrame, AHiddenScreenComesBackInPlaceAndCloseRetiresIt)
{
    CShownListener listener;
    UI->RegisterUIEventListener(listener);
    CSmartPointer<CCountingScreen> screen = new CCountingScreen("pause");
    UI->ShowScreen(*screen, "pause", -1, false);
    // Hiding keeps the entry in the list, unlike closing. After one update it is marked HiddenOut,
    // and a later show under the same tag can pick it up again.
    UI->HideScreen(*screen);
    Update(0.1f);
    ASSERT_EQ(UI->GetScreens().size(), 1u);
    EXPECT_TRUE(UI->GetScreens()[0].HiddenOut);
    // Hidden out: still updated.
    EXPECT_EQ(screen->Updates, 1);
    // Hidden is cleared by the show itself, with no update in between. The listener still has the
    // one entry from the first show, so bringing back a hidden screen is not announced a second
    // time.
    UI->ShowScreen(*screen, "pause", -1, false);
    EXPECT_FALSE(UI->GetScreens()[0].Hidden);
    EXPECT_EQ(listener.Heard.size(), 1u);
    UI->HideScreen(*screen);
    Update(0.1f);
    // Closing must also work from the hidden state: one update later the entry is gone and
    // OnClosed has run exactly once.
    UI->CloseScreen(*screen);
    Update(0.1f);
    EXPECT_TRUE(UI->GetScreens().empty());
    EXPECT_EQ(screen->Closes, 1);
    UI->UnregisterUIEventListener(listener);
}

// A screen its owner keeps for the next showing (a race's banners) draws nothing once it has closed or hidden out:
// its widgets' quads leave the UI's scene graph with it, and come back when it is shown again.
TEST_F(UIManagerFrame, AClosedOrHiddenScreenLeavesTheSceneGraphUntilShownAgain)
{
    CSmartPointer<CCountingScreen> banner = new CCountingScreen("banner");
    auto* text = new CUITextWidget(Named("Text"));
    banner->AddChild(text, -1);
    // One word for each primitive list, so a failure tells which one stayed behind: "- text" would
    // mean that the screen left the graph without its child.
    const auto drawn = [&] {
        return std::string(banner->GetPrimitiveList()->GetSceneGraph() ? "screen" : "-") + " " +
               (text->GetPrimitiveList()->GetSceneGraph() ? "text" : "-");
    };
    // The close pass runs first and the hide pass last, so the loop ends with the entry still
    // listed but hidden. The show after the loop therefore tests the return from hiding, and its
    // lists are back in the graph before any update.
    for (const bool hide : {false, true})
    {
        UI->ShowScreen(*banner, "banner", -1, false);
        Update(0.1f);
        EXPECT_EQ(drawn(), "screen text") << hide;
        if (hide)
            UI->HideScreen(*banner);
        else
            UI->CloseScreen(*banner);
        Update(0.1f);
        EXPECT_EQ(drawn(), "- -") << hide;
    }
    UI->ShowScreen(*banner, "banner", -1, false);
    EXPECT_EQ(drawn(), "screen text") << "a hidden screen shown again";
    UI->CloseScreen(*banner);
    Update(0.1f);
    EXPECT_TRUE(UI->GetScreens().empty());
    EXPECT_EQ(drawn(), "- -");
}

TEST_F(UIManagerFrame, AFadeOverNoTimeDrawsAFullWindowQuadFromTheNextUpdate)
{
    WriteFadeShaders();
    CGraphicsObject_PrimitiveListBase* list = UI->GetUIPrimitiveList();
    ASSERT_NE(list, nullptr);
    // Sums the vertices over all batches of the UI's list, at four to a quad, so the result does
    // not depend on which material's batch the fade uses.
    auto quadVertices = [&] {
        size_t count = 0;
        for (const auto& batch : list->GetPrimitiveLists())
            count += batch.second->QuadVertices.GetSize();
        return count;
    };
    Update(0.1f);
    EXPECT_EQ(quadVertices(), 0u);
    // With no duration the colour is reached inside the call, as the alpha check before the update
    // shows, but the quad is not written until the next Update.
    UI->Fade(CColor(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(UI->GetFadeColor().a, 1.0f);
    Update(0.1f);
    ASSERT_EQ(quadVertices(), 4u);
    const auto& batch = *list->GetPrimitiveLists().begin()->second;
    const auto vertex = batch.QuadVertices.Begin();
    // -0.99 is lower than the -0.6 at which the top slice began in the slice test, so the fade
    // lies in front of those screens.
    EXPECT_FLOAT_EQ(static_cast<C3DVector>(vertex.Position()).Z, -0.99f);

    // Fading out over a second: half way at half a second, and no quad once alpha is 0.
    list->ClearAllBuffers();
    UI->Fade(CColor(0.0f, 0.0f, 0.0f, 0.0f), 1.0f);
    Update(0.5f);
    EXPECT_NEAR(UI->GetFadeColor().a, 0.5f, 1e-5f);
    // Update adds to the list without emptying it, so the quad of the half-faded frame must go
    // before the count. The next step brings the total to 1.1 s, past the one-second fade, and
    // alpha stops at 0 instead of going below.
    list->ClearAllBuffers();
    Update(0.6f);
    EXPECT_FLOAT_EQ(UI->GetFadeColor().a, 0.0f);
    EXPECT_EQ(quadVertices(), 0u);
}

TEST_F(UIManagerFrame, AFrameTakesNoHeapBlockWhileAFadeRuns)
{
    WriteFadeShaders();
    CGraphicsObject_PrimitiveListBase* list = UI->GetUIPrimitiveList();
    ASSERT_NE(list, nullptr);
    // A widget with a component: walking the components once copied their list every frame.
    CUIScreen* hud = NewScreen("hud");
    auto* label = new CUITextWidget(Named("label"));
    label->AddComponent(*new CUIWidgetComponent_Blink());
    hud->AddChild(label, -1);
    UI->ShowScreen(*hud, "hud", -1, false);
    UI->Fade(CColor(0.0f, 0.0f, 0.0f, 1.0f), 10.0f);
    // The first frames make the fade's material and batch.
    for (int i = 0; i < 2; ++i)
    {
        Update(0.1f);
        list->ClearAllBuffers();
    }
    const size_t before = AllocationCounter::Count();
    for (int i = 0; i < 50; ++i)
    {
        // Called directly and not through the fixture's Update, so the stdout capture stays out of
        // the count.
        UI->Update(0.1f);
        // As the renderer empties the list once drawn.
        list->ClearAllBuffers();
    }
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
    // The loops add up to 52 steps of 0.1 s, or 5.2 s of a 10 s fade, so alpha should be near
    // 0.52. The bounds prove that the fade was still running during every counted frame.
    EXPECT_GT(UI->GetFadeColor().a, 0.4f);
    EXPECT_LT(UI->GetFadeColor().a, 1.0f);
}

// A banner flashed again and again: its screen, shown and closed by the manager, keeps what it drew with (the
// scene atoms of its widgets' lists), walks its trees in place and expands its text into room it already has, so a
// warm show and close take no block.
TEST_F(UIManagerFrame, ShowingAndClosingAScreenAgainTakesNoHeapBlock)
{
    WriteFadeShaders();
    // 16 by 16 pixels of 4 bytes are 1024 bytes, the size PF_RGBA8888 needs for the 16 x 16 level
    // below.
    static unsigned char texels[16 * 16 * 4];
    CSmartPointer<CResourceObject_Texture> texture = new CResourceObject_Texture(CString("banner.png"));
    CImageData level(sizeof(texels), texels);
    texture->SetImageData(level, 16, 16, PF_RGBA8888, false);
    CSmartPointer<CUIMaterial> material = new CUIMaterial();
    material->SetTexture(texture.Get(), 0, 0);

    // The smart pointer keeps the screen alive after the manager lets go of it, so each flash
    // shows the same object with the buffers it has already grown.
    const CSmartPointer<CUIScreen> screen(NewScreen("banner"));
    auto* panel = new CUIWidget(Named("panel"));
    panel->SetMaterial(material.Get());
    panel->SetBounds(10.0f, 10.0f, 200.0f, 40.0f);
    panel->AddComponent(*new CUIWidgetComponent_Blink());
    screen->AddChild(panel, -1);
    auto* text = new CUITextWidget(Named("text"));
    // Longer than a string holds inside itself.
    text->SetText("[c66ddffff]Checkpoint[c] passed, well done");
    panel->AddChild(text, -1);

    CSceneGraph* graph = UI->GetUISceneGraph();
    ASSERT_NE(graph, nullptr);
    const auto frames = [&] {
        for (int i = 0; i < 3; ++i)
        {
            UI->Update(0.1f);
            // As a render of the UI's graph does.
            graph->UpdateSceneGraphElements();
        }
    };
    const auto flash = [&] {
        UI->ShowScreen(*screen, "banner", -1, false);
        // What the manager does at every show when there is a window.
        screen->SetRenderResolution(C2DVector(480.0f, 320.0f));
        frames();
        // These checks prove that the screen really enters and leaves the graph; a flash that did
        // nothing would also take no block. They run inside the counted stretch, so they must not
        // allocate either when they pass.
        EXPECT_TRUE(graph->IsGraphicsObjectAttached(*panel->GetPrimitiveList()));
        UI->CloseScreen(*screen);
        frames();
        EXPECT_FALSE(graph->IsGraphicsObjectAttached(*panel->GetPrimitiveList()));
        EXPECT_EQ(UI->GetScreen("banner"), nullptr);
    };
    // Two warm-up flashes let the lists, scene atoms and text buffers reach their size. Anything
    // allocated in the three flashes after the count is then a cost of every repeat.
    for (int i = 0; i < 2; ++i)
        flash();
    const size_t before = AllocationCounter::Count();
    for (int i = 0; i < 3; ++i)
        flash();
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
}

TEST_F(UIManagerFrame, OnlyAWindowChangeOfAtLeastAFractionOfAPixelClearsTheFontCache)
{
    // The first size differs from what the manager starts with, so it counts as a change. Each
    // accepted size is remembered: 1025 returns true once and false when repeated.
    EXPECT_TRUE(UI->NoteWindowSize(C2DVector(1024.0f, 600.0f)));
    EXPECT_FALSE(UI->NoteWindowSize(C2DVector(1024.00005f, 600.0f)));
    EXPECT_TRUE(UI->NoteWindowSize(C2DVector(1025.0f, 600.0f)));
    EXPECT_FALSE(UI->NoteWindowSize(C2DVector(1025.0f, 600.0f)));
}

// [SECTION] Removed widgets

namespace
{
using UIManagerRemovedWidgets = UIScriptFixture;

// Counts the weak pointers that still lead to a widget. Each sits in its own unique_ptr, so its
// address stays the same when the vector grows and moves its elements.
size_t Alive(const std::vector<std::unique_ptr<CWeakPointer<CUIWidget>>>& watched)
{
    size_t alive = 0;
    for (const auto& widget : watched)
        alive += widget->Get() ? 1 : 0;
    return alive;
}
} // namespace

TEST_F(UIManagerRemovedWidgets, AScreenAndAPopupShownAndClosedAThousandTimesLeaveNothingBehind)
{
    Folder.WriteFile("resources/ui/dialog.obx", "<object class='CUIScreen' WidgetName='dialog'/>");
    Folder.WriteFile("resources/ui/popup.obx", "<object class='CUITextWidget' WidgetName='popup'/>");
    CUIScreen* hud = ShowScreen("resources/ui/hud.obx", "<object class='CUIScreen' WidgetName='hud'/>", "hud");
    ASSERT_NE(hud, nullptr);
    // The script reaches the HUD through this global when it creates the popups, so it must be set
    // before the loop runs.
    Script->SetGlobal("Hud", hud);
    std::vector<std::unique_ptr<CWeakPointer<CUIWidget>>> made;
    size_t mostAlive = 0;
    size_t notMade = 0;
    CaptureStdoutOf(
        [&]
        {
            for (int i = 0; i < 1000; ++i)
            {
                Run("Dialog = UIShowScreen('resources/ui/dialog.obx', 'dialog') "
                    "Popup = Hud:CreateChildWidget('popup', 'resources/ui/popup.obx')");
                // Watched straight after creation, before any update. Each pass adds the dialog
                // and then the popup, which makes 2000 entries after 1000 passes and explains the
                // size() - 2 and back() used below.
                made.emplace_back(new CWeakPointer<CUIWidget>(UI->GetScreen("dialog")));
                made.emplace_back(new CWeakPointer<CUIWidget>(hud->GetChildByName(CString("popup"), false, false)));
                notMade += (made[made.size() - 2]->Get() ? 0 : 1) + (made.back()->Get() ? 0 : 1);
                UI->Update(0.1f);
                // The popup leaves the HUD at the HUD's next update; the dialog leaves the list once closed.
                Run("Popup:RemoveWidgetFromParent() Dialog:CloseWidget() Popup = nil Dialog = nil");
                UI->Update(0.1f);
                UI->Update(0.1f);
                // Sampled at the end of each pass, so the peak may include the pair just closed
                // but no more. A leak of one widget per pass would push it past 2 by the third
                // pass.
                mostAlive = std::max(mostAlive, Alive(made));
            }
            UI->Update(0.1f);
        });
    ASSERT_EQ(made.size(), 2000u);
    EXPECT_EQ(notMade, 0u);
    EXPECT_LE(mostAlive, 2u);
    EXPECT_EQ(Alive(made), 0u);
    EXPECT_EQ(UI->GetNumKeptRemovedWidgets(), 0u);
    EXPECT_EQ(hud->GetNumChildren(), 0u);
}

TEST_F(UIManagerRemovedWidgets, ARemovedWidgetLivesOutItsFrameAndIsFreedAfterUnlessAddedAgainOrOwned)
{
    CUIScreen* hud = ShowScreen("resources/ui/hud.obx", "<object class='CUIScreen' WidgetName='hud'/>", "hud");
    ASSERT_NE(hud, nullptr);
    auto* shelf = new CUIWidget(Named("shelf"));
    hud->AddChild(shelf, -1);
    CUIWidget* dropped = new CUIWidget(Named("dropped"));
    CUIWidget* moved = new CUIWidget(Named("moved"));
    CUIWidget* owned = new CUIWidget(Named("owned"));
    // A child of the dropped widget goes with it.
    CUIWidget* inner = new CUIWidget(Named("inner"));
    dropped->AddChild(inner, -1);
    for (CUIWidget* widget : {dropped, moved, owned})
        hud->AddChild(widget, -1);
    // Taken while all four widgets are certainly alive. Once the update has freed two of them
    // their raw pointers dangle, and these are the safe way to ask what became of them.
    CWeakPointer<CUIWidget> watchDropped(dropped), watchMoved(moved), watchOwned(owned), watchInner(inner);
    for (CUIWidget* widget : {dropped, moved, owned})
        hud->RemoveChild(*widget, true);
    // The three widgets now part ways: one is left alone, one gets a new parent and one gets an
    // outside owner. All three still count as kept, because the manager does not sort them out
    // until its next update; the inner widget is not counted separately.
    shelf->AddChild(moved, -1);
    CSmartPointer<CUIWidget> owner(owned);
    // Still in their frame: whatever removed them may still be using them.
    EXPECT_TRUE(watchDropped && watchMoved && watchOwned);
    EXPECT_EQ(UI->GetNumKeptRemovedWidgets(), 3u);

    CaptureStdoutOf([&] { UI->Update(0.1f); });
    EXPECT_EQ(watchDropped.Get(), nullptr);
    EXPECT_EQ(watchInner.Get(), nullptr);
    EXPECT_EQ(watchMoved.Get(), moved);
    EXPECT_EQ(moved->GetParent(), shelf);
    EXPECT_EQ(watchOwned.Get(), owned);
    // The one still kept is the owned widget. The dropped one was freed with its child, and the
    // moved one has a parent again, so the manager has let go of it without freeing it.
    EXPECT_EQ(UI->GetNumKeptRemovedWidgets(), 1u);

    // The owner frees it; the manager only forgets it.
    owner = nullptr;
    EXPECT_EQ(watchOwned.Get(), nullptr);
    // The widget is already gone, yet its entry stays until this update clears it out. The moved
    // widget must survive this pass as well.
    CaptureStdoutOf([&] { UI->Update(0.1f); });
    EXPECT_EQ(UI->GetNumKeptRemovedWidgets(), 0u);
    EXPECT_EQ(watchMoved.Get(), moved);
}
